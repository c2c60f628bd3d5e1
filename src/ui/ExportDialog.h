#pragma once

#include <QDialog>
#include <QProgressDialog>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/Export.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace orvalis {

// File > Export...: what to export. The track is the selected row by its shown name; the
// length 1 minute to 24 hours (1 hour unless changed); the fade 0 (a cut) or more seconds;
// the performance number a new one each time the dialog opens, shown so that the same
// export can be made again; the format by the file's extension.
class ExportDialog : public QDialog {
  Q_OBJECT
public:
  ExportDialog(QWidget* parent, const std::vector<std::string>& names, int32_t row,
               bool autoAdvance, uint32_t seed);

  // What the fields ask for, with the data folder the music is read from.
  [[nodiscard]] render::ExportRequest Request(const std::string& dataFolder) const;

  QComboBox* TrackBox = nullptr;
  QSpinBox* LengthBox = nullptr; // minutes
  QCheckBox* AutoAdvanceBox = nullptr;
  QSpinBox* FadeBox = nullptr; // seconds
  QLineEdit* PerformanceEdit = nullptr;
  QLineEdit* FileEdit = nullptr;
  QPushButton* BrowseButton = nullptr;
  QDialogButtonBox* Buttons = nullptr;

  // The save dialog of Browse...; a test sets its own. Returns the name chosen, or empty.
  std::function<QString(QWidget* parent, const QString& start)> chooseFile;

  void accept() override;

private:
  std::vector<std::string> names_;
};

// The export running, as a progress dialog with the time left; Cancel stops it at once.
// When it has ended, `ended` gets the message to show (where the file is, or what failed)
// and whether it succeeded; a cancel ends it without a message.
class ExportProgress : public QProgressDialog {
  Q_OBJECT
public:
  ExportProgress(QWidget* parent, render::ExportRequest request,
                 std::function<void(const std::string& message, bool done)> ended);
  ~ExportProgress() override;

  [[nodiscard]] bool Running() const { return job_ != nullptr; }

private:
  void Poll();
  std::unique_ptr<render::ExportJob> job_;
  std::function<void(const std::string&, bool)> ended_;
  QTimer* poll_ = nullptr;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace orvalis
