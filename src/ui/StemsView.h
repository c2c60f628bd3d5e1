#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>

#include "player/StemsSnapshot.h"
#include "player/StemsTable.h"

class QLabel;
class QTableView;

namespace orvalis {

// The lanes of a snapshot as a table: one row per live voice, in the order the voices were
// made, with the script's group of each stem beside its name. Update keeps a row in its place while
// its voice lives: ended voices' rows are removed, new ones are added at the bottom, and only the
// cells that changed are reported.
class StemsModel final : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column {
    cStem = scStem,
    cGroup = scGroup,
    cPlay = scPlay,
    cState = scState,
    cVolume = scVolume,
    cPass = scPass,
    cLoops = scLoops,
    cColumns = scColumns
  };

  using QAbstractTableModel::QAbstractTableModel;
  void Update(const std::vector<StemLane>& lanes);
  const std::vector<StemLane>& Lanes() const { return lanes_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::vector<StemLane> lanes_;
};

// The stems view: a tool window beside the main one showing what plays, taken from the
// engine at every second frame of the main window (30 times a second) and only while the
// window is visible. It has no timer of its own, so it never wakes the program.
class StemsWindow final : public QWidget {
  Q_OBJECT
public:
  StemsWindow(QWidget* parent, std::function<StemsSnapshot()> take);

  // Takes a snapshot and shows it.
  void Refresh();
  // Called at each frame of the main window.
  void FrameShown();
  // True while the view takes snapshots.
  bool Watching() const;

  QLabel* TrackLabel = nullptr;
  QLabel* StageLabel = nullptr;
  QLabel* PerformanceLabel = nullptr;
  QTableView* Lanes = nullptr;
  StemsModel* Model = nullptr;

  // Called when the user closes the window by its own close box.
  std::function<void()> onClosed;

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  std::function<StemsSnapshot()> take_;
  StemsRefresh refresh_;
};

} // namespace orvalis
