#include "ui/StemsView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvalis {

namespace {

// Whole seconds, so that a holding voice's row changes once a second, not at every
// refresh.
QString Seconds(double seconds) {
  return QString::fromStdString(MinutesSeconds(static_cast<uint32_t>(std::max(seconds, 0.0))));
}

bool SameCells(const StemLane& a, const StemLane& b, int column) {
  switch (column) {
  case StemsModel::cState:
    return a.state == b.state;
  case StemsModel::cVolume:
    return std::lround(a.volume * 100) == std::lround(b.volume * 100);
  case StemsModel::cPass:
    return Seconds(a.passTime) == Seconds(b.passTime) &&
           Seconds(a.passLength) == Seconds(b.passLength);
  case StemsModel::cLoops:
    return a.loopPasses == b.loopPasses;
  default:
    return true; // a lane's stem, group and kind never change
  }
}

bool SameLane(const StemLane& a, const StemLane& b) {
  return a.voice != 0 ? a.voice == b.voice : b.voice == 0 && a.stem == b.stem;
}

// The volume column: a bar as wide as the volume, with its percentage.
class VolumeDelegate final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, QModelIndex());
    const double volume = index.data(Qt::UserRole).toDouble();
    QRect bar = option.rect.adjusted(2, 3, -2, -3);
    bar.setWidth(static_cast<int>(bar.width() * std::clamp(volume, 0.0, 1.0)));
    painter->fillRect(bar, option.palette.highlight());
    painter->setPen(option.palette.text().color());
    painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight,
                      index.data(Qt::DisplayRole).toString());
  }
};

} // namespace

void StemsModel::Update(const std::vector<StemLane>& lanes) {
  // Rows whose voice has ended leave, from the bottom up.
  for (size_t i = lanes_.size(); i-- > 0;) {
    const bool lives = std::any_of(lanes.begin(), lanes.end(),
                                   [&](const StemLane& lane) { return SameLane(lanes_[i], lane); });
    if (lives)
      continue;
    beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
    lanes_.erase(lanes_.begin() + static_cast<std::ptrdiff_t>(i));
    endRemoveRows();
  }
  for (const StemLane& lane : lanes) {
    auto it = std::find_if(lanes_.begin(), lanes_.end(),
                           [&](const StemLane& shown) { return SameLane(shown, lane); });
    if (it == lanes_.end()) {
      const int row = static_cast<int>(lanes_.size());
      beginInsertRows({}, row, row);
      lanes_.push_back(lane);
      endInsertRows();
      continue;
    }
    const int row = static_cast<int>(it - lanes_.begin());
    for (int column = 0; column < cColumns; ++column) {
      if (!SameCells(*it, lane, column)) {
        *it = lane;
        emit dataChanged(index(row, column), index(row, cColumns - 1));
        break;
      }
    }
    *it = lane;
  }
}

int StemsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lanes_.size());
}

int StemsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cColumns;
}

QVariant StemsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount())
    return {};
  const StemLane& lane = lanes_[static_cast<size_t>(index.row())];
  const bool missing = lane.state == LaneState::Missing;
  if (role == Qt::UserRole && index.column() == cVolume)
    return static_cast<double>(lane.volume);
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
    return {};
  switch (index.column()) {
  case cStem:
    return QString::fromStdString(lane.stem);
  case cGroup:
    return QString::fromStdString(lane.group);
  case cPlay:
    return missing ? QString() : lane.looped ? QString("loop") : QString("once");
  case cState:
    return QString(LaneStateText(lane.state));
  case cVolume:
    return missing ? QString() : QString("%1%").arg(std::lround(lane.volume * 100));
  case cPass:
    if (missing)
      return QString();
    return lane.passLength > 0 ? Seconds(lane.passTime) + " / " + Seconds(lane.passLength)
                               : Seconds(lane.passTime);
  case cLoops:
    return missing || !lane.looped ? QString() : QString::number(lane.loopPasses);
  default:
    return {};
  }
}

QVariant StemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* const kTitles[] = {"Stem",   "Group", "Play", "State",
                                        "Volume", "Pass",  "Loops"};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= cColumns)
    return {};
  return QString(kTitles[section]);
}

StemsWindow::StemsWindow(QWidget* parent, std::function<StemsSnapshot()> take)
    : QWidget(parent, Qt::Tool), take_(std::move(take)) {
  setWindowTitle("Stems");
  TrackLabel = new QLabel(this);
  StageLabel = new QLabel(this);
  Model = new StemsModel(this);
  Lanes = new QTableView(this);
  Lanes->setModel(Model);
  Lanes->setItemDelegateForColumn(StemsModel::cVolume, new VolumeDelegate(Lanes));
  Lanes->setSelectionBehavior(QAbstractItemView::SelectRows);
  Lanes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Lanes->verticalHeader()->hide();
  Lanes->horizontalHeader()->setStretchLastSection(true);
  Lanes->setAccessibleName("Stems playing");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TrackLabel);
  layout->addWidget(StageLabel);
  layout->addWidget(Lanes);
  resize(520, 360);
}

void StemsWindow::Refresh() {
  const StemsSnapshot snapshot = take_();
  const QString track =
      snapshot.row < 0
          ? QString("No track")
          : QString("%1 (row %2)").arg(QString::fromStdString(snapshot.track)).arg(snapshot.row);
  if (TrackLabel->text() != track)
    TrackLabel->setText(track);
  QString stage = StageText(snapshot.stage);
  if (snapshot.stage != StemsStage::Stopped)
    stage += ", " + QString::fromStdString(MinutesSeconds(snapshot.secondsLeft)) + " left";
  if (StageLabel->text() != stage)
    StageLabel->setText(stage);
  Model->Update(snapshot.lanes);
}

void StemsWindow::FrameShown() {
  if (!Watching())
    return;
  frameSkipped_ = !frameSkipped_;
  if (!frameSkipped_)
    Refresh();
}

bool StemsWindow::Watching() const {
  return isVisible();
}

void StemsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
}

void StemsWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted() && onClosed)
    onClosed();
}

} // namespace orvalis
