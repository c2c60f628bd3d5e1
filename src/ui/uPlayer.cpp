#include "ui/uPlayer.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <cstring>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "engine/uVariables.h"
#include "player/MenuItems.h"
#include "player/Player.h"
#include "player/StemsSnapshot.h"
#include "player/TrackNames.h"
#include "ui/ExportDialog.h"
#include "ui/FrameTimer.h"
#include "ui/ProgramLook.h"
#include "ui/StemsView.h"

// The glyphs are compiled into this library; a static library must ask for them by name.
static void InitGlyphResources() {
  Q_INIT_RESOURCE(glyphs);
}

namespace orvalis {

namespace {

// The designed client area below the menu bar, in pixels at 96 dpi.
constexpr int kClientWidth = 217;
constexpr int kClientHeight = 451;
// The smallest client area: the buttons, the volume bar, the caption and four rows.
constexpr int kMinimumClientHeight = 128;

// Pixels of the caption box's width its frame and margins take from the text.
constexpr int kCaptionPadding = 8;

constexpr const char* kTitle = "Orvalis";
constexpr const char* kSilentTitle = "Orvalis (no sound device)";

// Rows of the track list are 13 pixels high.
class RowHeightDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(13);
    return size;
  }
};

// A black symbol on white, the white transparent; Qt greys it when the button is disabled.
QIcon Glyph(const char* resource) {
  QBitmap bitmap(resource);
  if (bitmap.isNull())
    return {};
  QPixmap pixmap(bitmap.size());
  pixmap.fill(Qt::black);
  pixmap.setMask(bitmap);
  return QIcon(pixmap);
}

// A volume bar whose wheel moves by one step a notch; Qt's own slider moves by several.
class VolumeSlider : public QSlider {
public:
  using QSlider::QSlider;

protected:
  void wheelEvent(QWheelEvent* event) override {
    const QPoint delta = event->angleDelta();
    wheel_ += (delta.y() != 0 ? delta.y() : delta.x()) * (event->inverted() ? -1 : 1);
    const int notches = wheel_ / QWheelEvent::DefaultDeltasPerStep;
    wheel_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
      setValue(value() + notches * singleStep());
    event->accept();
  }

private:
  int wheel_ = 0; // eighths of a degree not yet turned into a step
};

QString VolumeTip(int position) {
  return QString("Volume %1%").arg((position + 50) / 100);
}

QToolButton* MakeButton(QWidget* parent, const char* glyph, const QString& name,
                        const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoRaise(true);
  button->setIcon(Glyph(glyph));
  button->setIconSize(QSize(15, 16));
  return button;
}

// Virtual-key codes of the keys the track list reacts to; 0 for every other key.
uint16_t VirtualKey(int qtKey) {
  switch (qtKey) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return kKeyEnter;
  case Qt::Key_Space:
    return kKeySpace;
  case Qt::Key_Left:
    return kKeyLeft;
  case Qt::Key_Up:
    return kKeyUp;
  case Qt::Key_Right:
    return kKeyRight;
  case Qt::Key_Down:
    return kKeyDown;
  default:
    break;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
    return static_cast<uint16_t>(kKeyA + (qtKey - Qt::Key_A));
  return 0;
}

WindowPlace PlaceOf(const QWidget& window) {
  return {window.x(), window.y(), window.width(), window.height()};
}

// The usable areas of the screens there are now.
std::vector<WindowPlace> Screens() {
  std::vector<WindowPlace> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    screens.push_back({area.x(), area.y(), area.width(), area.height()});
  }
  return screens;
}

// Moves and sizes the window to `place` when a screen shows its title there.
bool PlaceOnScreen(QWidget& window, const std::optional<WindowPlace>& place) {
  if (!place || !ReachableOnScreens(*place, Screens()))
    return false;
  window.move(place->x, place->y);
  window.resize(place->width, place->height);
  return true;
}

} // namespace

TPlayerForm::TPlayerForm(Engine& engine, Player& player, TrackNames& names, Hooks hooks)
    : engine_(engine), player_(player), names_(names), hooks_(std::move(hooks)) {
  InitGlyphResources();
  BuildControls();
  WireEvents();
  LayOutControls();
}

TPlayerForm::~TPlayerForm() {
  player_.onRepaint = nullptr;
  player_.onFramesResumed = nullptr;
}

void TPlayerForm::BuildControls() {
  auto* client = new QWidget(this);
  setCentralWidget(client);
  PlayButton = MakeButton(client, ":/glyphs/play.xbm", "PlayButton", "Play");
  PauseButton = MakeButton(client, ":/glyphs/pause.xbm", "PauseButton", "Pause");
  StopButton = MakeButton(client, ":/glyphs/stop.xbm", "StopButton", "Stop");
  TrackList = new QListWidget(client);
  TrackList->setObjectName("TrackList");
  NowPlayingLabel = new QLineEdit(client);
  NowPlayingLabel->setObjectName("NowPlayingLabel");
  VolumeBar = new VolumeSlider(Qt::Horizontal, client);
  VolumeBar->setObjectName("VolumeBar");
  VolumeBar->setAccessibleName("Volume");
  Timer = new FrameTimer([this] { EngineTick(); }, this);

  // The menus from the one list both windows build theirs from, each item under its name.
  QAction** const named[miItems] = {&ExportItem,    &QuitItem,           &AutoAdvanceItem,
                                    &ShowStemsItem, &NewPerformanceItem, &AboutItem,
                                    &RenameItem,    &RestoreNameItem};
  QMenu** const menus[] = {&FileMenu, &OptionsMenu, &HelpMenu};
  size_t menuCount = 0;
  QMenu* menu = nullptr;
  const char* title = nullptr;
  for (const MenuItem& item : MainMenuItems()) {
    if (title == nullptr || std::strcmp(title, item.menu) != 0) {
      title = item.menu;
      menu = menuBar()->addMenu(title);
      if (menuCount < std::size(menus))
        *menus[menuCount] = menu;
      ++menuCount;
    }
    if (item.separatorBefore)
      menu->addSeparator();
    *named[item.id] = menu->addAction(item.text);
    (*named[item.id])->setCheckable(item.checkable);
    if (item.ctrlKey != 0) // the menu shows it
      (*named[item.id])->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(item.ctrlKey)));
  }
  StemsView = new StemsWindow(this, [this] { return TakeStemsSnapshot(engine_, player_); });
  TrackMenu = new QMenu(this);
  for (const MenuItem& item : TrackMenuItems())
    *named[item.id] = TrackMenu->addAction(item.text);
}

void TPlayerForm::WireEvents() {
  connect(PlayButton, &QToolButton::clicked, this, [this] {
    player_.PlayButtonClick();
    Refresh();
  });
  connect(PauseButton, &QToolButton::clicked, this, [this] {
    player_.PauseButtonClick();
    Refresh();
  });
  connect(StopButton, &QToolButton::clicked, this, [this] {
    player_.StopButtonClick();
    Refresh();
  });
  connect(VolumeBar, &QSlider::valueChanged, this, [this](int position) {
    VolumeBar->setToolTip(VolumeTip(position));
    player_.VolumeBarChange(position);
    emit StateShown();
  });
  connect(ExportItem, &QAction::triggered, this, &TPlayerForm::ExportItemClick);
  connect(QuitItem, &QAction::triggered, this, [this] {
    SaveView();
    if (hooks_.quit)
      hooks_.quit();
  });
  connect(AboutItem, &QAction::triggered, this, [this] {
    if (hooks_.showAbout)
      hooks_.showAbout();
  });
  AutoAdvanceItem->setChecked(player_.AutoAdvanceChecked()); // off, or as remembered
  connect(AutoAdvanceItem, &QAction::triggered, this,
          [this](bool checked) { player_.AutoAdvanceItemClick(checked); });
  connect(NewPerformanceItem, &QAction::triggered, this, [this](bool checked) {
    if (!hooks_.saveNewPerformance)
      return;
    if (const Status saved = hooks_.saveNewPerformance(checked); !saved)
      ShowError(saved.Error());
  });
  connect(ShowStemsItem, &QAction::triggered, this, &TPlayerForm::ShowStemsItemClick);
  StemsView->onClosed = [this] { ShowStemsItemClick(false); };
  connect(RenameItem, &QAction::triggered, this, &TPlayerForm::RenameItemClick);
  connect(RestoreNameItem, &QAction::triggered, this, [this] {
    try {
      names_.Restore();
    } catch (const std::exception& e) {
      ShowError(e.what());
    }
    Refresh();
  });
  // Keys the player leaves to the list (Page Up, Home, ...) move its selection itself. Only
  // a change of the selection counts: the row Qt makes current when the list takes the
  // focus is not selected.
  connect(TrackList, &QListWidget::itemSelectionChanged, this, [this] {
    if (!showingSelection_)
      player_.SelectRow(ShownSelection());
  });
  TrackList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(TrackList, &QWidget::customContextMenuRequested, this, &TPlayerForm::ShowTrackMenu);
  centralWidget()->installEventFilter(this);
  TrackList->installEventFilter(this);
  TrackList->viewport()->installEventFilter(this);
  player_.onRepaint = [this] {
    Refresh();
    repaint();
  };
  player_.onFramesResumed = [this] { RunFrameTimer(); };
}

void TPlayerForm::LayOutControls() {
  setWindowTitle(kTitle);
  setWindowIcon(ProgramIcon());
  setFont(ProgramFont());
  PlayButton->setGeometry(8, 8, 25, 25);
  PauseButton->setGeometry(37, 8, 23, 25);
  StopButton->setGeometry(68, 8, 25, 25);
  VolumeBar->setGeometry(99, 8, 110, 25);
  VolumeBar->setRange(0, kVolumeBarMax);
  VolumeBar->setSingleStep(kVolumeStep);
  VolumeBar->setPageStep(kVolumePage);
  VolumeBar->setTickPosition(QSlider::NoTicks);
  // Full, or as the player remembers it; passes through the volume handler, as every change
  // does.
  VolumeBar->setValue(player_.VolumePosition());
  NowPlayingLabel->setGeometry(8, 39, 201, 21);
  NowPlayingLabel->setReadOnly(true);
  NowPlayingLabel->setFocusPolicy(Qt::ClickFocus); // not a tab stop
  TrackList->setGeometry(8, 66, 201, 377);
  TrackList->setSelectionMode(QAbstractItemView::SingleSelection);
  TrackList->setSortingEnabled(false);
  TrackList->setItemDelegate(new RowHeightDelegate(TrackList));
  TrackList->setUniformItemSizes(true);
  TrackList->viewport()->setMouseTracking(true);
  for (const std::string& name : player_.TrackNames())
    TrackList->addItem(QString::fromStdString(name));
  PauseButton->setCheckable(true); // shows pressed while paused
  setTabOrder(TrackList, VolumeBar);
  setMinimumSize(kClientWidth, kMinimumClientHeight + menuBar()->sizeHint().height());
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  move(184, 128);
  Refresh();
}

void TPlayerForm::FormCreate() {
  Timer->SetEnabled(true);
  Refresh(); // Pause and Stop greyed
  if (hooks_.soundDevice)
    ShowSoundDevice();
  TrackList->setFocus();
  activateWindow();
}

void TPlayerForm::SoundDeviceChanged() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (hooks_.soundDevice)
          ShowSoundDevice();
      },
      Qt::QueuedConnection);
}

// The title says so while the music plays on no device, and the terminal once each time
// the device goes.
void TPlayerForm::ShowSoundDevice() {
  const bool onDevice = hooks_.soundDevice();
  if (onDevice == onSoundDevice_)
    return;
  onSoundDevice_ = onDevice;
  setWindowTitle(onDevice ? kTitle : kSilentTitle);
  if (!onDevice)
    std::cerr << "orvalis: no sound device: the music goes on silently\n";
}

// The track list and the caption keep their distance to the right edge, the list also to
// the bottom; the buttons and the volume bar keep their places.
void TPlayerForm::FollowAnchors() {
  const QSize client = centralWidget()->size();
  const int right = kClientWidth - (8 + 201);
  const int bottom = kClientHeight - (66 + 377);
  NowPlayingLabel->setGeometry(8, 39, std::max(0, client.width() - 8 - right), 21);
  TrackList->setGeometry(8, 66, std::max(0, client.width() - 8 - right),
                         std::max(0, client.height() - 66 - bottom));
  ShowCaption();
}

// The caption from its start: a name too long for the box ends in an ellipsis, and its
// tooltip gives the whole name.
void TPlayerForm::ShowCaption() {
  const QString caption = QString::fromStdString(shownCaption_);
  const int room = NowPlayingLabel->contentsRect().width() - kCaptionPadding;
  const QString shown = NowPlayingLabel->fontMetrics().elidedText(caption, Qt::ElideRight, room);
  NowPlayingLabel->setText(shown);
  NowPlayingLabel->setCursorPosition(0);
  NowPlayingLabel->setToolTip(shown == caption ? QString() : caption);
}

void TPlayerForm::closeEvent(QCloseEvent* event) {
  player_.StopButtonClick();
  Refresh();
  try {
    if (hooks_.closing)
      hooks_.closing();
  } catch (const std::exception& e) {
    ShowError(e.what());
    event->ignore();
    return;
  }
  SaveView();
  Timer->SetEnabled(false);
  event->accept();
}

void TPlayerForm::RestoreView(const ViewState& view) {
  view_ = view;
  PlaceOnScreen(*this, view.window);
  stemsPlaced_ = PlaceOnScreen(*StemsView, view.stemsWindow);
}

ViewState TPlayerForm::TakeView() const {
  ViewState view = view_;
  TakeViewState(player_, view);
  view.window = PlaceOf(*this);
  view.stemsShown = ShowStemsItem->isChecked();
  if (stemsPlaced_)
    view.stemsWindow = PlaceOf(*StemsView);
  return view;
}

void TPlayerForm::SaveView() {
  if (!hooks_.saveView)
    return;
  if (const Status saved = hooks_.saveView(TakeView()); !saved)
    std::cerr << "orvalis: " << saved.Error() << "\n";
}

// The engine never renames a track, so a frame shows only the transport's state.
void TPlayerForm::EngineTick() {
  player_.Frame();
  RefreshTransport();
  StemsView->FrameShown();
}

void TPlayerForm::ShowStems(bool shown) {
  ShowStemsItem->setChecked(shown);
  if (shown && !StemsView->isVisible()) {
    // Where it was last, else beside the main window; the window manager has the last word.
    if (!stemsPlaced_)
      StemsView->move(frameGeometry().topRight() + QPoint(8, 0));
    stemsPlaced_ = true;
    StemsView->show();
  } else if (!shown) {
    StemsView->hide();
  }
  RefreshTransport();
}

void TPlayerForm::ShowStemsItemClick(bool checked) {
  ShowStems(checked);
  if (!hooks_.saveShowStems)
    return;
  if (const Status saved = hooks_.saveShowStems(checked); !saved)
    ShowError(saved.Error());
}

void TPlayerForm::Refresh() {
  const auto& names = player_.TrackNames();
  for (int row = 0; row < TrackList->count() && row < static_cast<int>(names.size()); ++row) {
    const QString name = QString::fromStdString(names[static_cast<size_t>(row)]);
    if (TrackList->item(row)->text() != name)
      TrackList->item(row)->setText(name);
  }
  RefreshTransport();
  // A pause stops the frames: the view shows it at once.
  if (StemsView->Watching())
    StemsView->Refresh();
}

int TPlayerForm::ShownSelection() const {
  const QList<QListWidgetItem*> selected = TrackList->selectedItems();
  return selected.isEmpty() ? -1 : TrackList->row(selected.first());
}

void TPlayerForm::RefreshTransport() {
  const int selected = player_.SelectedRow();
  if (selected != ShownSelection()) {
    showingSelection_ = true;
    if (selected < 0) {
      TrackList->clearSelection();
      TrackList->setCurrentRow(-1);
    } else {
      TrackList->setCurrentRow(selected);
    }
    showingSelection_ = false;
  }
  if (player_.NowPlayingText() != shownCaption_) {
    shownCaption_ = player_.NowPlayingText();
    ShowCaption();
  }
  PauseButton->setEnabled(player_.PauseEnabled());
  PauseButton->setChecked(player_.Paused());
  StopButton->setEnabled(player_.StopEnabled());
  RunFrameTimer();
  if (VolumeBar->value() != player_.VolumePosition()) {
    // The player has the new volume already; the bar only shows it.
    const QSignalBlocker quiet(VolumeBar);
    VolumeBar->setValue(player_.VolumePosition());
    VolumeBar->setToolTip(VolumeTip(player_.VolumePosition()));
  }
  emit StateShown();
}

// While the stems view is open its frames go on: a missing stem shows for a second.
void TPlayerForm::RunFrameTimer() {
  Timer->SetEnabled(player_.FramesWanted() ||
                    (player_.FrameTimerEnabled() && StemsView->Watching()));
}

int TPlayerForm::RowAt(const QPoint& position) const {
  const QModelIndex index = TrackList->indexAt(position);
  return index.isValid() ? index.row() : -1;
}

bool TPlayerForm::ListKeyDown(int qtKey) {
  uint16_t key = VirtualKey(qtKey);
  if (key == 0)
    return false;
  player_.FormKeyDown(key);
  Refresh();
  return key == 0;
}

// The list's keys, presses and pointer moves go to the player first; what the player
// consumes never reaches the list's own navigation or type-ahead.
bool TPlayerForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize)
    FollowAnchors();
  if (watched == TrackList && event->type() == QEvent::KeyPress)
    return ListKeyDown(static_cast<QKeyEvent*>(event)->key());
  if (watched != TrackList->viewport())
    return QMainWindow::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick: {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    names_.MouseDown(RowAt(mouse->position().toPoint()));
    if (event->type() == QEvent::MouseButtonDblClick)
      player_.TrackListDblClick();
    TrackList->setFocus();
    Refresh();
    return true;
  }
  case QEvent::MouseButtonRelease:
    return true;
  case QEvent::MouseMove: {
    const int row = RowAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (auto hint = names_.MouseMove(row)) {
      QToolTip::hideText();
      for (int i = 0; i < TrackList->count(); ++i)
        TrackList->item(i)->setToolTip(i == row ? QString::fromStdString(*hint) : QString());
    }
    return false;
  }
  default:
    return QMainWindow::eventFilter(watched, event);
  }
}

void TPlayerForm::ShowTrackMenu(const QPoint& position) {
  if (!names_.PopupAllowed())
    return;
  names_.MenuPopup();
  RestoreNameItem->setVisible(names_.RestoreVisible());
  TrackMenu->exec(TrackList->viewport()->mapToGlobal(position));
}

void TPlayerForm::RenameItemClick() {
  const auto start = names_.RenameStart();
  if (!start)
    return;
  bool ok = false;
  const QString text =
      QInputDialog::getText(this, "Rename", "Please enter the new name for this song",
                            QLineEdit::Normal, QString::fromStdString(*start), &ok);
  try {
    names_.Rename(ok ? text.toStdString() : *start);
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  Refresh();
}

// The dialog asks what to export; the export then runs beside the music, which plays on,
// with its progress in a dialog of its own.
void TPlayerForm::ExportItemClick() {
  if (ExportBox || ExportRun)
    return;
  ExportBox = new ExportDialog(this, player_.TrackNames(), player_.SelectedRow(),
                               player_.AutoAdvanceChecked(), render::NewPerformanceNumber());
  connect(ExportBox, &QDialog::finished, this, [this](int result) {
    ExportDialog* box = std::exchange(ExportBox, nullptr);
    box->deleteLater();
    if (result != QDialog::Accepted)
      return;
    ExportItem->setEnabled(false);
    ExportRun = new ExportProgress(
        this, box->Request(engine_.DataFolder), [this](const std::string& message, bool done) {
          std::exchange(ExportRun, nullptr)->deleteLater();
          ExportItem->setEnabled(true);
          if (message.empty())
            return;
          if (!done)
            ShowError(message);
          else if (hooks_.showExported)
            hooks_.showExported(message);
          else
            QMessageBox::information(this, "Export", QString::fromStdString(message));
        });
    ExportRun->show();
  });
  ExportBox->open();
}

void TPlayerForm::ShowError(const std::string& message) {
  if (hooks_.showError)
    hooks_.showError(message);
  else
    QMessageBox::warning(this, "Orvalis", QString::fromStdString(message));
}

} // namespace orvalis
