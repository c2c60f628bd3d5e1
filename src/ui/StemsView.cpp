/*
 * Shows the playing stems as a table under three lines of text. Each frame of the main window
 * reaches FrameShown, which lets Refresh run when the window is visible and a refresh is due.
 * Refresh takes a snapshot, sets the labels and passes the lanes to StemsModel::Update, which
 * turns the difference from its stored lanes into row signals. The view then asks data for cell
 * texts, and the volume column's delegate also reads the bare number under Qt::UserRole for its
 * bar.
 */
#include "ui/StemsView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvalis {

namespace {

// The volume column: a bar as wide as the volume, with its percentage.
class VolumeDelegate final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, QModelIndex());
    const double volume = index.data(Qt::UserRole).toDouble();
    QRect bar = option.rect.adjusted(2, 3, -2, -3);
    // The clamp keeps the bar inside the cell: a cell 100 pixels wide leaves 96 after the margins,
    // so 0.5 gives 48 pixels and 1.5 still gives 96.
    bar.setWidth(static_cast<int>(bar.width() * std::clamp(volume, 0.0, 1.0)));
    painter->fillRect(bar, option.palette.highlight());
    painter->setPen(option.palette.text().color());
    painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight,
                      index.data(Qt::DisplayRole).toString());
  }
};

} // namespace

void StemsModel::Update(const std::vector<StemLane>& lanes) {
  StemRowsUpdate update = UpdateStemRows(lanes_, lanes);
  // Each index is applied after the erasures before it, so the list must come in an order that
  // allows for them: rows 1 and 3 work as 3, 1, since erasing 3 leaves 1 in place.
  for (size_t row : update.removed) {
    beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
    lanes_.erase(lanes_.begin() + static_cast<std::ptrdiff_t>(row));
    endRemoveRows();
  }
  // The surviving rows are the first ones of the new list. They are overwritten before dataChanged
  // goes out, because the view may read them during the signal.
  std::copy(update.rows.begin(), update.rows.begin() + static_cast<std::ptrdiff_t>(update.kept),
            lanes_.begin());
  for (size_t row : update.changed)
    emit dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(row), cColumns - 1));
  if (update.rows.size() == update.kept)
    return;
  // The range is inclusive: with 3 rows kept out of 5 it is 3 to 4. With nothing to add it would
  // end before it starts, hence the return above.
  beginInsertRows({}, static_cast<int>(update.kept), static_cast<int>(update.rows.size()) - 1);
  lanes_ = std::move(update.rows);
  endInsertRows();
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
  if (role == Qt::UserRole && index.column() == cVolume)
    return static_cast<double>(lane.volume);
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
    return {};
  return QString::fromStdString(StemsCell(lane, index.column()));
}

QVariant StemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= cColumns)
    return {};
  return QString(StemsColumnTitle(section));
}

namespace {

// The longest text each column shows: a stem's name (LEOF_OS_MUSIC's zithers), a group, a
// way of playing, a state, a volume, a time into the pass, a count of passes.
const char* const kLongestTexts[StemsModel::cColumns] = {"LEOF_OS_MUSIC_zither3",
                                                         "interlude stems",
                                                         "once",
                                                         "fading out",
                                                         "100%",
                                                         "00:00 / 00:00",
                                                         "999"};
// Never narrower than the designed 520 pixels.
constexpr int kMinimumWidth = 520;

} // namespace

StemsWindow::StemsWindow(QWidget* parent, std::function<StemsSnapshot()> take)
    : QWidget(parent, Qt::Tool), take_(std::move(take)) {
  setWindowTitle("Stems");
  TrackLabel = new QLabel(this);
  StageLabel = new QLabel(this);
  PerformanceLabel = new QLabel(this);
  Model = new StemsModel(this);
  Lanes = new QTableView(this);
  Lanes->setModel(Model);
  // The view does not own its delegate; the parent given here deletes it.
  Lanes->setItemDelegateForColumn(StemsModel::cVolume, new VolumeDelegate(Lanes));
  Lanes->setSelectionBehavior(QAbstractItemView::SelectRows);
  Lanes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Lanes->verticalHeader()->hide();
  Lanes->horizontalHeader()->setStretchLastSection(true);
  Lanes->setAccessibleName("Stems playing");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TrackLabel);
  layout->addWidget(StageLabel);
  layout->addWidget(PerformanceLabel);
  layout->addWidget(Lanes);
  // Wide enough for every column at the desktop's font: each as wide as its title or the
  // longest text it shows, the stem names included.
  const QFontMetrics metrics = Lanes->fontMetrics();
  const int padding = 2 * metrics.averageCharWidth() + 8;
  int width = 0;
  for (int column = 0; column < StemsModel::cColumns; ++column) {
    const QString title = Model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The texts are looked up by column number, so their order must follow the Column enum.
    const int columnWidth = std::max(metrics.horizontalAdvance(kLongestTexts[column]),
                                     metrics.horizontalAdvance(title)) +
                            padding;
    Lanes->setColumnWidth(column, columnWidth);
    width += columnWidth;
  }
  const QMargins margins = layout->contentsMargins();
  // Frame, scroll bar and margins are added so that the columns still fit when the vertical scroll
  // bar shows.
  width += 2 * Lanes->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
           margins.left() + margins.right();
  resize(std::max(width, kMinimumWidth), 360);
}

void StemsWindow::Refresh() {
  // An empty take_ would throw here, so the constructor must be given a callable one.
  const StemsSnapshot snapshot = take_();
  const QString track = QString::fromStdString(StemsTrackLine(snapshot));
  if (TrackLabel->text() != track)
    TrackLabel->setText(track);
  const QString stage = QString::fromStdString(StemsStageLine(snapshot));
  if (StageLabel->text() != stage)
    StageLabel->setText(stage);
  const QString performance = QString("Performance %1").arg(snapshot.performance);
  if (PerformanceLabel->text() != performance)
    PerformanceLabel->setText(performance);
  Model->Update(snapshot.lanes);
}

void StemsWindow::FrameShown() {
  // Tested first, so frames that pass while the window is hidden never reach Due.
  if (!Watching())
    return;
  if (refresh_.Due())
    Refresh();
}

bool StemsWindow::Watching() const {
  // Qt also counts a minimised or covered window as visible, so snapshots go on then.
  return isVisible();
}

void StemsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Fills the window at once instead of leaving old contents until the next due frame.
  Refresh();
}

void StemsWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The base class has decided by now whether the close is accepted; a refused one is not
  // reported. Hiding the window with hide() does not come through here.
  if (event->isAccepted() && onClosed)
    onClosed();
}

} // namespace orvalis
