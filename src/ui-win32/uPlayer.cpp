#include "ui-win32/uPlayer.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "player/MenuItems.h"
#include "player/Player.h"
#include "player/StemsSnapshot.h"
#include "player/TrackNames.h"
#include "ui-win32/DpiScale.h"
#include "ui-win32/ErrorBox.h"
#include "ui-win32/ExportBox.h"
#include "ui-win32/FrameTimer.h"
#include "ui-win32/InputBox.h"
#include "ui-win32/ResourceIds.h"
#include "ui-win32/StemsView.h"
#include "ui-win32/ThumbBar.h"
#include "ui-win32/WideText.h"
#include "ui-win32/WindowClass.h"
#include "ui-win32/WindowPlaces.h"

namespace orvalis {

namespace {

// The designed client area below the menu bar, in pixels at 96 dpi, and its place.
constexpr int kClientWidth = 217;
constexpr int kClientHeight = 451;
// The smallest client area: the buttons, the volume bar, the caption and four whole rows of
// 13 pixels inside the list's sunken edge (2 pixels a side), with the margin below.
constexpr int kMinimumClientHeight = 66 + 2 * 2 + 4 * 13 + 8;
constexpr int kLeft = 184;
constexpr int kTop = 128;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

constexpr const wchar_t* kTitle = L"Orvalis";
constexpr const wchar_t* kSilentTitle = L"Orvalis (no sound device)";

constexpr UINT_PTR kListSubclass = 1;
constexpr UINT_PTR kButtonSubclass = 2;
constexpr UINT_PTR kVolumeSubclass = 3;

// Where each control sits in the designed client area; the caption and the list keep their
// distance to the right edge, the list also to the bottom.
constexpr SIZE kDesigned{kClientWidth, kClientHeight};
constexpr Placement kPlacements[] = {
    {IDC_PLAY_BUTTON, 8, 8, 25, 25},         {IDC_PAUSE_BUTTON, 37, 8, 23, 25},
    {IDC_STOP_BUTTON, 68, 8, 25, 25},        {IDC_VOLUME_BAR, 99, 8, 110, 25},
    {IDC_NOW_PLAYING, 8, 39, 201, 21, true}, {IDC_TRACK_LIST, 8, 66, 201, 377, true, true},
};
constexpr int kRowHeight = 13;

// The transport glyphs at 1, 1.5 and 2 times their designed size.
constexpr int kGlyphIds[3][3] = {
    {IDB_PLAY_GLYPH, IDB_PAUSE_GLYPH, IDB_STOP_GLYPH},
    {IDB_PLAY_GLYPH_150, IDB_PAUSE_GLYPH_150, IDB_STOP_GLYPH_150},
    {IDB_PLAY_GLYPH_200, IDB_PAUSE_GLYPH_200, IDB_STOP_GLYPH_200},
};

// A black-on-white glyph drawn in one colour, its white transparent: where the bitmap is
// black the brush is painted, elsewhere the button's face stays.
void DrawGlyph(HDC dc, HBITMAP glyph, int x, int y, int width, int height, int colour) {
  HDC memory = CreateCompatibleDC(dc);
  const HGDIOBJ oldBitmap = SelectObject(memory, glyph);
  const HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(colour));
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  constexpr DWORD kPaintWhereSourceIsBlack = 0x00B8074A; // (P & ~S) | (D & S)
  BitBlt(dc, x, y, width, height, memory, 0, 0, kPaintWhereSourceIsBlack);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  SelectObject(dc, oldBrush);
  SelectObject(memory, oldBitmap);
  DeleteDC(memory);
}

constexpr const char* kMainWindowName = "the main window"; // in errors

// The text `tip` shows for `control`, a tool that `owner` added to it.
void SetTipText(HWND tip, HWND owner, HWND control, const std::wstring& text) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The keyboard's media keys, as the window's commands (WM_APPCOMMAND, when it has the focus)
// and as hot keys of the whole session (WM_HOTKEY, when another window has it): what they do
// on every desktop. Play and Pause on their own keys have no hot key.
struct MediaKey {
  short appCommand;
  int hotKey; // 0: none
  UINT virtualKey;
  void (MediaControls::*act)();
};
constexpr MediaKey kMediaKeys[] = {
    {APPCOMMAND_MEDIA_PLAY_PAUSE, IDH_MEDIA_PLAY_PAUSE, VK_MEDIA_PLAY_PAUSE,
     &MediaControls::PlayPause},
    {APPCOMMAND_MEDIA_STOP, IDH_MEDIA_STOP, VK_MEDIA_STOP, &MediaControls::Stop},
    {APPCOMMAND_MEDIA_NEXTTRACK, IDH_MEDIA_NEXT, VK_MEDIA_NEXT_TRACK, &MediaControls::Next},
    {APPCOMMAND_MEDIA_PREVIOUSTRACK, IDH_MEDIA_PREVIOUS, VK_MEDIA_PREV_TRACK,
     &MediaControls::Previous},
    {APPCOMMAND_MEDIA_PLAY, 0, 0, &MediaControls::Play},
    {APPCOMMAND_MEDIA_PAUSE, 0, 0, &MediaControls::Pause},
};

// The command of each item of the menus' list.
constexpr int kMenuCommands[miItems] = {
    IDM_EXPORT,          IDM_QUIT,  IDM_AUTO_ADVANCE, IDM_SHOW_STEMS,
    IDM_NEW_PERFORMANCE, IDM_ABOUT, IDM_RENAME,       IDM_RESTORE_NAME};

// Virtual-key codes the player looks at; every other key is the list's own.
bool PlayerKey(WPARAM key) {
  return key == kKeyEnter || key == kKeySpace || (key >= kKeyLeft && key <= kKeyDown) ||
         (key >= kKeyA && key <= kKeyZ);
}

} // namespace

TPlayerForm::TPlayerForm(HINSTANCE instance, Engine& engine, Player& player, TrackNames& names,
                         Hooks hooks)
    : instance_(instance), engine_(engine), player_(player), names_(names),
      hooks_(std::move(hooks)), media_(player) {
  RegisterWindowClass(instance, ORVALIS_WINDOW_CLASS, WindowProc);
  window_ = CreateWindowExW(0, ORVALIS_WINDOW_CLASS, L"", kStyle, kLeft, kTop, kClientWidth,
                            kClientHeight, nullptr, nullptr, instance, this);
  if (window_ == nullptr)
    throw std::runtime_error("The main window cannot be created.");
  thumbBar_ = std::make_unique<ThumbBar>(instance, window_);
  BuildControls();
  WireEvents();
  LayOutControls();
}

TPlayerForm::~TPlayerForm() {
  player_.onRepaint = nullptr;
  player_.onFramesResumed = nullptr;
  timer_.reset();
  if (IsWindow(window_))
    DestroyWindow(window_);
  if (Accelerators != nullptr)
    DestroyAcceleratorTable(Accelerators);
  for (HBITMAP glyph : glyphs_)
    if (glyph != nullptr)
      DeleteObject(glyph);
  for (HICON icon : icons_)
    if (icon != nullptr)
      DestroyIcon(icon);
  if (font_ != nullptr)
    DeleteObject(font_);
}

void TPlayerForm::BuildControls() {
  constexpr DWORD kToolButton = BS_OWNERDRAW;
  PlayButton =
      MakeControl(window_, instance_, WC_BUTTONW, kToolButton, 0, IDC_PLAY_BUTTON, kMainWindowName);
  PauseButton = MakeControl(window_, instance_, WC_BUTTONW, kToolButton, 0, IDC_PAUSE_BUTTON,
                            kMainWindowName);
  StopButton =
      MakeControl(window_, instance_, WC_BUTTONW, kToolButton, 0, IDC_STOP_BUTTON, kMainWindowName);
  // A button's text is what screen readers say for it; an owner-drawn one never shows it.
  SetWindowTextW(PlayButton, L"Play");
  SetWindowTextW(PauseButton, L"Pause");
  SetWindowTextW(StopButton, L"Stop");
  TrackList =
      MakeControl(window_, instance_, WC_LISTBOXW,
                  WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS,
                  WS_EX_CLIENTEDGE, IDC_TRACK_LIST, kMainWindowName);
  NowPlayingLabel = MakeControl(window_, instance_, WC_EDITW, ES_READONLY | ES_AUTOHSCROLL,
                                WS_EX_CLIENTEDGE, IDC_NOW_PLAYING, kMainWindowName);
  VolumeBar = MakeControl(window_, instance_, TRACKBAR_CLASSW,
                          WS_TABSTOP | TBS_HORZ | TBS_NOTICKS | TBS_BOTH, 0, IDC_VOLUME_BAR,
                          kMainWindowName);
  accessibleNames_.Name(VolumeBar, L"Volume"); // a track bar has no text of its own
  for (HWND* tip : {&hint_, &volumeTip_})
    *tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);

  // The menus from the one list both windows build theirs from.
  MainMenu = CreateMenu();
  std::vector<ACCEL> keys;
  HMENU menu = nullptr;
  const char* title = nullptr;
  for (const MenuItem& item : MainMenuItems()) {
    if (title == nullptr || std::strcmp(title, item.menu) != 0) {
      title = item.menu;
      menu = CreatePopupMenu();
      AppendMenuW(MainMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), Widen(title).c_str());
    }
    if (item.separatorBefore)
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    std::string text = item.text;
    if (item.ctrlKey != 0) {
      text += std::string("\tCtrl+") + item.ctrlKey;
      keys.push_back({FCONTROL | FVIRTKEY, static_cast<WORD>(item.ctrlKey),
                      static_cast<WORD>(kMenuCommands[item.id])});
    }
    AppendMenuW(menu, MF_STRING | (item.checkable ? MF_UNCHECKED : 0u),
                static_cast<UINT_PTR>(kMenuCommands[item.id]), Widen(text).c_str());
  }
  Accelerators = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

void TPlayerForm::WireEvents() {
  // The list's tooltip follows the pointer through its own subclass of the list, which
  // runs after ours: a hint prepared on a move is shown for that same move.
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(TrackList);
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(hint_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  tool.uId = reinterpret_cast<UINT_PTR>(VolumeBar); // says the volume, kept by VolumeMoved
  SendMessageW(volumeTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // The buttons, the menus and the volume bar report to WindowProc; the list's keys, presses
  // and pointer moves are taken before the list's own handling.
  SetWindowSubclass(TrackList, ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(this));
  for (HWND button : {PlayButton, PauseButton, StopButton})
    SetWindowSubclass(button, KeepFocusProc, kButtonSubclass, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(VolumeBar, KeepFocusProc, kVolumeSubclass, reinterpret_cast<DWORD_PTR>(this));
  player_.onRepaint = [this] {
    Refresh();
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  };
  player_.onFramesResumed = [this] { RunFrameTimer(); };
}

void TPlayerForm::LayOutControls() {
  SetWindowTextW(window_, kTitle);
  SetMenu(window_, MainMenu);
  // The window's place and size are designed at 96 dpi too: laid out at the dpi of the
  // monitor the designed place lies on.
  dpi_ = WindowDpi(window_);
  const SIZE frame = FrameSize(kDesigned, kStyle, 0, true, dpi_);
  SetWindowPos(window_, nullptr, Scaled(kLeft, dpi_), Scaled(kTop, dpi_), frame.cx, frame.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar that wraps takes more height than one line: give it back to the client.
  RECT client;
  GetClientRect(window_, &client);
  const SIZE wanted{Scaled(kClientWidth, dpi_), Scaled(kClientHeight, dpi_)};
  if (client.bottom != wanted.cy || client.right != wanted.cx)
    SetWindowPos(window_, nullptr, 0, 0, frame.cx + wanted.cx - client.right,
                 frame.cy + wanted.cy - client.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  ApplyDpi();

  SendMessageW(VolumeBar, TBM_SETRANGEMIN, FALSE, 0);
  SendMessageW(VolumeBar, TBM_SETRANGEMAX, FALSE, kVolumeBarMax);
  SendMessageW(VolumeBar, TBM_SETLINESIZE, 0, kVolumeStep);
  SendMessageW(VolumeBar, TBM_SETPAGESIZE, 0, kVolumePage);
  // Full, or as the player remembers it. A position set by code passes through the volume
  // handler, as every change does.
  SendMessageW(VolumeBar, TBM_SETPOS, TRUE, player_.VolumePosition());
  VolumeMoved();
  CheckMenuItem(MainMenu, IDM_AUTO_ADVANCE,
                MF_BYCOMMAND | (player_.AutoAdvanceChecked() ? MF_CHECKED : MF_UNCHECKED));

  SendMessageW(TrackList, WM_SETREDRAW, FALSE, 0);
  SendMessageW(TrackList, LB_RESETCONTENT, 0, 0);
  shownNames_ = player_.TrackNames();
  for (const std::string& name : shownNames_)
    SendMessageW(TrackList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(name).c_str()));
  SendMessageW(TrackList, WM_SETREDRAW, TRUE, 0);
  stems_ = std::make_unique<StemsWindow>(instance_, window_,
                                         [this] { return TakeStemsSnapshot(engine_, player_); });
  stems_->onClosed = [this] { ShowStemsItemClick(false); };
  RefreshTransport();
}

void TPlayerForm::FormCreate() {
  timer_ = std::make_unique<FrameTimer>(window_, WM_ORVALIS_FRAME);
  timer_->SetEnabled(true);
  Refresh(); // Pause and Stop greyed
  ShowSoundDevice();
  // Another program may hold a media key already: then that key is its own.
  for (const MediaKey& key : kMediaKeys)
    if (key.hotKey != 0)
      RegisterHotKey(window_, key.hotKey, MOD_NOREPEAT, key.virtualKey);
  SetForegroundWindow(window_);
  SetFocus(TrackList);
}

// The title says so while the music plays on no device.
void TPlayerForm::ShowSoundDevice() {
  if (!hooks_.soundDevice)
    return;
  const bool onDevice = hooks_.soundDevice();
  if (onDevice == onSoundDevice_)
    return;
  onSoundDevice_ = onDevice;
  SetWindowTextW(window_, onDevice ? kTitle : kSilentTitle);
}

// The font, the glyphs, the program's icon and the row height at the window's dpi, and every
// control in its place.
void TPlayerForm::ApplyDpi() {
  const HFONT font = ProgramFont(dpi_);
  for (HWND control :
       {PlayButton, PauseButton, StopButton, TrackList, NowPlayingLabel, VolumeBar, hint_})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (font_ != nullptr)
    DeleteObject(font_);
  font_ = font;

  for (int i = 0; i < 3; ++i) { // a glyph that cannot be loaded leaves its button without one
    if (glyphs_[i] != nullptr)
      DeleteObject(glyphs_[i]);
    glyphs_[i] = static_cast<HBITMAP>(
        LoadImageW(instance_, MAKEINTRESOURCEW(kGlyphIds[PictureScaleIndex(dpi_)][i]), IMAGE_BITMAP,
                   0, 0, LR_MONOCHROME));
  }

  // The caption's and the taskbar's icon, of the sizes the system shows at 96 dpi scaled.
  constexpr struct {
    WPARAM kind;
    int size;
  } kIcons[] = {{ICON_SMALL, 16}, {ICON_BIG, 32}};
  for (int i = 0; i < 2; ++i) {
    const int size = Scaled(kIcons[i].size, dpi_);
    const auto icon = static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(IDI_ORVALIS), IMAGE_ICON, size, size, 0));
    SendMessageW(window_, WM_SETICON, kIcons[i].kind, reinterpret_cast<LPARAM>(icon));
    if (icons_[i] != nullptr)
      DestroyIcon(icons_[i]);
    icons_[i] = icon;
  }

  SendMessageW(TrackList, LB_SETITEMHEIGHT, 0, Scaled(kRowHeight, dpi_));
  FollowAnchors();
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TPlayerForm::FollowAnchors() {
  if (TrackList == nullptr)
    return;
  PlaceControls(window_, kPlacements, kDesigned, dpi_, true);
}

LRESULT CALLBACK TPlayerForm::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<TPlayerForm*>(create->lpCreateParams)->window_ = window;
  }
  auto* self = reinterpret_cast<TPlayerForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr)
    return DefWindowProcW(window, message, w, l);
  return Guarded<LRESULT>(window, 0, [&] {
    return self->ShowingState([&] { return self->OnMessage(message, w, l); });
  });
}

LRESULT TPlayerForm::OnMessage(UINT message, WPARAM w, LPARAM l) {
  if (thumbBar_ && message == thumbBar_->ButtonCreatedMessage()) {
    thumbBar_->ButtonCreated(media_.State());
    return 0;
  }
  switch (message) {
  case WM_ORVALIS_FRAME:
    if (timer_ && timer_->TakeEvent())
      EngineTick();
    return 0;
  case WM_ORVALIS_EXPORT_ENDED:
    ExportEnded();
    return 0;
  case WM_ORVALIS_FRAME_COUNT:
    return timer_ ? static_cast<LRESULT>(timer_->Events()) : 0;
  case WM_COMMAND:
    OnCommand(LOWORD(w), HIWORD(w));
    return 0;
  case WM_HSCROLL:
    if (reinterpret_cast<HWND>(l) == VolumeBar)
      VolumeMoved();
    return 0;
  case WM_DRAWITEM:
    DrawToolButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
    return TRUE;
  case WM_SIZE:
    FollowAnchors();
    return 0;
  case WM_GETMINMAXINFO: {
    const SIZE frame = FrameSize(SIZE{kClientWidth, kMinimumClientHeight}, kStyle, 0, true, dpi_);
    auto* limits = reinterpret_cast<MINMAXINFO*>(l);
    limits->ptMinTrackSize = POINT{frame.cx, frame.cy};
    return 0;
  }
  case WM_ORVALIS_SOUND_DEVICE:
    ShowSoundDevice();
    return 0;
  case WM_APPCOMMAND:
    if (!MediaCommand(GET_APPCOMMAND_LPARAM(l), 0))
      break;
    return TRUE;
  case WM_HOTKEY:
    MediaCommand(0, static_cast<int>(w));
    return 0;
  case WM_DPICHANGED: { // moved to a monitor of another scale: the size it suggests, relaid
    dpi_ = HIWORD(w);
    const RECT* suggested = reinterpret_cast<const RECT*>(l);
    SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyDpi();
    return 0;
  }
  case WM_SETFOCUS:
    if (TrackList != nullptr)
      SetFocus(TrackList);
    return 0;
  case WM_KEYDOWN: {
    if (!PlayerKey(w))
      break;
    uint16_t key = static_cast<uint16_t>(w);
    player_.FormKeyDown(key);
    Refresh();
    return 0;
  }
  case WM_CLOSE:
    FormClose();
    return 0;
  case WM_QUERYENDSESSION:
    return TRUE;
  case WM_ENDSESSION:
    // The system may end the program as soon as this returns: no later chance to save.
    if (w != FALSE)
      SaveView();
    return 0;
  case WM_DESTROY:
    for (const MediaKey& key : kMediaKeys)
      if (key.hotKey != 0)
        UnregisterHotKey(window_, key.hotKey);
    PostQuitMessage(0);
    return 0;
  default:
    break;
  }
  return DefWindowProcW(window_, message, w, l);
}

void TPlayerForm::OnCommand(int id, int notification) {
  switch (id) {
  case IDC_PLAY_BUTTON:
    player_.PlayButtonClick();
    break;
  case IDC_PAUSE_BUTTON:
    player_.PauseButtonClick();
    break;
  case IDC_STOP_BUTTON:
    player_.StopButtonClick();
    break;
  case IDC_TRACK_LIST:
    // Keys the player leaves to the list (Page Up, Home, ...) move its selection itself.
    if (notification == LBN_SELCHANGE)
      player_.SelectRow(static_cast<int32_t>(SendMessageW(TrackList, LB_GETCURSEL, 0, 0)));
    return;
  case IDM_QUIT:
    SaveView();
    if (hooks_.quit)
      hooks_.quit();
    return;
  case IDM_EXPORT:
    ExportItemClick();
    return;
  case IDM_ABOUT:
    if (hooks_.showAbout)
      hooks_.showAbout();
    return;
  case IDM_AUTO_ADVANCE: {
    // The item shows its new check mark before the handler runs.
    const bool checked = (GetMenuState(MainMenu, IDM_AUTO_ADVANCE, MF_BYCOMMAND) & MF_CHECKED) == 0;
    CheckMenuItem(MainMenu, IDM_AUTO_ADVANCE, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    player_.AutoAdvanceItemClick(checked);
    return;
  }
  case IDM_SHOW_STEMS:
    // The item shows its new check mark before the handler runs.
    ShowStemsItemClick((GetMenuState(MainMenu, IDM_SHOW_STEMS, MF_BYCOMMAND) & MF_CHECKED) == 0);
    return;
  case IDM_NEW_PERFORMANCE: {
    const bool on = (GetMenuState(MainMenu, IDM_NEW_PERFORMANCE, MF_BYCOMMAND) & MF_CHECKED) == 0;
    ShowNewPerformance(on);
    if (hooks_.saveNewPerformance)
      if (const Status saved = hooks_.saveNewPerformance(on); !saved)
        ApplicationException(window_, saved.Error());
    return;
  }
  case IDM_THUMB_PREVIOUS:
    media_.Previous();
    break;
  case IDM_THUMB_PLAY_PAUSE:
    media_.PlayPause();
    break;
  case IDM_THUMB_NEXT:
    media_.Next();
    break;
  case IDM_RENAME:
  case IDM_RESTORE_NAME:
    // A name that cannot be saved is taken back; the list shows the one the file holds.
    try {
      if (id == IDM_RENAME)
        RenameItemClick();
      else
        names_.Restore();
    } catch (const std::exception& e) {
      ApplicationException(window_, e.what());
    }
    break;
  default:
    return;
  }
  Refresh();
}

// A flat tool button: the face, sunken while pressed, and the glyph centred on it, greyed
// (embossed) while the button is disabled.
void TPlayerForm::DrawToolButton(const DRAWITEMSTRUCT& item) {
  RECT area = item.rcItem;
  FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  if (pressed)
    DrawEdge(item.hDC, &area, BDR_SUNKENOUTER, BF_RECT);
  const int index = item.hwndItem == PlayButton ? 0 : item.hwndItem == PauseButton ? 1 : 2;
  BITMAP glyph{};
  if (glyphs_[index] == nullptr || GetObjectW(glyphs_[index], sizeof glyph, &glyph) == 0)
    return;
  const int shift = Scaled(1, dpi_); // of a pressed glyph, and of a greyed glyph's light copy
  const int x = area.left + (area.right - area.left - glyph.bmWidth) / 2 + (pressed ? shift : 0);
  const int y = area.top + (area.bottom - area.top - glyph.bmHeight) / 2 + (pressed ? shift : 0);
  if ((item.itemState & ODS_DISABLED) != 0) {
    DrawGlyph(item.hDC, glyphs_[index], x + shift, y + shift, glyph.bmWidth, glyph.bmHeight,
              COLOR_3DHILIGHT);
    DrawGlyph(item.hDC, glyphs_[index], x, y, glyph.bmWidth, glyph.bmHeight, COLOR_3DSHADOW);
    return;
  }
  DrawGlyph(item.hDC, glyphs_[index], x, y, glyph.bmWidth, glyph.bmHeight, COLOR_BTNTEXT);
}

// Stop, then the closing hook writes the names and shuts the audio down; a failed write
// keeps the window open, with playback stopped, so the program stays usable.
void TPlayerForm::FormClose() {
  player_.StopButtonClick();
  Refresh();
  if (hooks_.closing)
    hooks_.closing(); // an error is shown by the handler, and the close abandoned
  SaveView();
  timer_.reset();
  DestroyWindow(window_);
}

void TPlayerForm::RestoreView(const ViewState& view) {
  view_ = view;
  RestorePlace(window_, view.window, WindowFrame{kStyle, 0, true}, dpi_);
  stems_->RestorePlace(view.stemsWindow);
}

ViewState TPlayerForm::TakeView() const {
  ViewState view = view_;
  TakeViewState(player_, view);
  view.stemsShown = (GetMenuState(MainMenu, IDM_SHOW_STEMS, MF_BYCOMMAND) & MF_CHECKED) != 0;
  if (std::optional<WindowPlace> place = PlaceOf(window_, WindowFrame{kStyle, 0, true}, dpi_))
    view.window = place;
  if (std::optional<WindowPlace> place = stems_->Place())
    view.stemsWindow = place;
  return view;
}

void TPlayerForm::SaveView() {
  if (!hooks_.saveView)
    return;
  if (const Status saved = hooks_.saveView(TakeView()); !saved)
    ApplicationException(window_, saved.Error());
}

// The engine never renames a track, so a frame shows only the transport's state.
void TPlayerForm::EngineTick() {
  player_.Frame();
  RefreshTransport();
  stems_->FrameShown();
}

void TPlayerForm::ShowStems(bool shown) {
  CheckMenuItem(MainMenu, IDM_SHOW_STEMS, MF_BYCOMMAND | (shown ? MF_CHECKED : MF_UNCHECKED));
  stems_->Show(shown);
}

void TPlayerForm::ShowStemsItemClick(bool checked) {
  ShowStems(checked);
  if (!hooks_.saveShowStems)
    return;
  if (const Status saved = hooks_.saveShowStems(checked); !saved)
    ApplicationException(window_, saved.Error());
}

void TPlayerForm::Refresh() {
  const std::vector<std::string>& names = player_.TrackNames();
  for (size_t row = 0; row < names.size() && row < shownNames_.size(); ++row) {
    if (names[row] == shownNames_[row])
      continue;
    shownNames_[row] = names[row];
    SendMessageW(TrackList, LB_DELETESTRING, row, 0);
    SendMessageW(TrackList, LB_INSERTSTRING, row,
                 reinterpret_cast<LPARAM>(Widen(names[row]).c_str()));
  }
  RefreshTransport();
  // A pause stops the frames: the view shows it at once.
  if (stems_ && stems_->Watching())
    stems_->Refresh();
}

void TPlayerForm::RefreshTransport() {
  const int32_t selected = player_.SelectedRow();
  if (SendMessageW(TrackList, LB_GETCURSEL, 0, 0) != selected)
    SendMessageW(TrackList, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  if (player_.NowPlayingText() != shownCaption_) {
    shownCaption_ = player_.NowPlayingText();
    SetWindowTextW(NowPlayingLabel, Widen(shownCaption_).c_str());
  }
  EnableWindow(PauseButton, player_.PauseEnabled());
  EnableWindow(StopButton, player_.StopEnabled());
  RunFrameTimer();
  if ((media_.TakeChanges() & (mcStatus | mcCanGoNext | mcCanGoPrevious)) != 0)
    thumbBar_->Show(media_.State());
}

void TPlayerForm::RunFrameTimer() {
  if (timer_)
    timer_->SetEnabled(player_.FramesWanted());
}

// A media key, by its command or its hot key; false when it is none of them.
bool TPlayerForm::MediaCommand(short appCommand, int hotKey) {
  for (const MediaKey& key : kMediaKeys) {
    if ((appCommand != 0 && key.appCommand == appCommand) ||
        (hotKey != 0 && key.hotKey == hotKey)) {
      (media_.*key.act)();
      Refresh();
      return true;
    }
  }
  return false;
}

int TPlayerForm::RowAt(LPARAM where) const {
  const LRESULT hit = SendMessageW(TrackList, LB_ITEMFROMPOINT, 0, where);
  if (HIWORD(hit) != 0)
    return -1;
  return LOWORD(hit);
}

LRESULT CALLBACK TPlayerForm::ListProc(HWND list, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                                       DWORD_PTR self) {
  auto* form = reinterpret_cast<TPlayerForm*>(self);
  return Guarded<LRESULT>(list, 0, [&] {
    return form->ShowingState([&] { return form->OnListMessage(message, w, l); });
  });
}

// The list's keys, presses and pointer moves go to the player first; what the player
// consumes never reaches the list's own navigation or type-ahead.
LRESULT TPlayerForm::OnListMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
  case WM_KEYDOWN: {
    if (w == VK_TAB) {
      SetFocus(VolumeBar);
      return 0;
    }
    swallowChar_ = false;
    if (!PlayerKey(w))
      break;
    uint16_t key = static_cast<uint16_t>(w);
    player_.FormKeyDown(key);
    Refresh();
    if (key != 0)
      break;
    swallowChar_ = w == kKeySpace || (w >= kKeyA && w <= kKeyZ);
    return 0;
  }
  case WM_CHAR:
    if (swallowChar_ || w == L'\t') {
      swallowChar_ = false;
      return 0;
    }
    break;
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
  case WM_RBUTTONDBLCLK:
  case WM_MBUTTONDBLCLK:
    SendMessageW(hint_, TTM_POP, 0, 0);
    names_.MouseDown(RowAt(l));
    SetFocus(TrackList);
    Refresh();
    return 0;
  case WM_LBUTTONDBLCLK:
    names_.MouseDown(RowAt(l));
    player_.TrackListDblClick();
    SetFocus(TrackList);
    Refresh();
    return 0;
  case WM_LBUTTONUP:
  case WM_MBUTTONUP:
    return 0;
  case WM_CONTEXTMENU:
    ShowTrackMenu(l);
    return 0;
  case WM_MOUSEWHEEL: { // the wheel turns what is under the pointer, the volume bar too
    const POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    if (WindowFromPoint(at) == VolumeBar && VolumeInput(message, w))
      return 0;
    break;
  }
  case WM_MOUSEMOVE:
    if (auto hint = names_.MouseMove(RowAt(l))) {
      SendMessageW(hint_, TTM_POP, 0, 0);
      if (!hint->empty()) {
        SetTipText(hint_, window_, TrackList, Widen(*hint));
      }
      SendMessageW(hint_, TTM_ACTIVATE, !hint->empty(), 0);
    }
    break;
  default:
    break;
  }
  return DefSubclassProc(TrackList, message, w, l);
}

// The volume bar's position reaches the player, and its tooltip, when it changed.
void TPlayerForm::VolumeMoved() {
  const int position = static_cast<int>(SendMessageW(VolumeBar, TBM_GETPOS, 0, 0));
  if (position == lastVolume_)
    return;
  lastVolume_ = position;
  player_.VolumeBarChange(position);
  SetTipText(volumeTip_, window_, VolumeBar,
             L"Volume " + std::to_wstring((position + 50) / 100) + L"%");
}

// Moves the volume bar by a number of steps (negative: down), as its own keys do.
void TPlayerForm::MoveVolume(int by) {
  const int position = static_cast<int>(SendMessageW(VolumeBar, TBM_GETPOS, 0, 0));
  SendMessageW(VolumeBar, TBM_SETPOS, TRUE, std::clamp(position + by, 0, kVolumeBarMax));
  VolumeMoved();
}

// The volume bar's keys and wheel as the Linux window has them: Up and Page Up raise it,
// Down and Page Down lower it, a wheel notch moves it one step.
bool TPlayerForm::VolumeInput(UINT message, WPARAM w) {
  if (message == WM_MOUSEWHEEL) {
    wheel_ += GET_WHEEL_DELTA_WPARAM(w);
    const int notches = wheel_ / WHEEL_DELTA;
    wheel_ -= notches * WHEEL_DELTA;
    MoveVolume(notches * kVolumeStep);
    return true;
  }
  if (message != WM_KEYDOWN)
    return false;
  constexpr struct {
    WPARAM key;
    int by;
  } kKeys[] = {{VK_UP, kVolumeStep},
               {VK_DOWN, -kVolumeStep},
               {VK_PRIOR, kVolumePage},
               {VK_NEXT, -kVolumePage}};
  for (const auto& key : kKeys)
    if (key.key == w) {
      MoveVolume(key.by);
      return true;
    }
  return false;
}

// The tool buttons never keep the focus; the volume bar passes Tab back to the list.
LRESULT CALLBACK TPlayerForm::KeepFocusProc(HWND control, UINT message, WPARAM w, LPARAM l,
                                            UINT_PTR id, DWORD_PTR self) {
  auto* form = reinterpret_cast<TPlayerForm*>(self);
  if (id == kVolumeSubclass &&
      Guarded<bool>(control, true, [&] { return form->VolumeInput(message, w); }))
    return 0;
  if (id == kButtonSubclass && message == WM_SETFOCUS) {
    const HWND previous = reinterpret_cast<HWND>(w);
    SetFocus(previous != nullptr && IsWindow(previous) ? previous : form->TrackList);
    return 0;
  }
  if (id == kVolumeSubclass && message == WM_KEYDOWN && w == VK_TAB) {
    SetFocus(form->TrackList);
    return 0;
  }
  if (id == kVolumeSubclass && message == WM_CHAR && w == L'\t')
    return 0;
  return DefSubclassProc(control, message, w, l);
}

void TPlayerForm::ShowTrackMenu(LPARAM where) {
  if (!names_.PopupAllowed())
    return;
  names_.MenuPopup();
  POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
  if (where == -1) { // the context-menu key: at the selected row
    RECT row{};
    const int32_t selected = player_.SelectedRow();
    if (selected >= 0)
      SendMessageW(TrackList, LB_GETITEMRECT, static_cast<WPARAM>(selected),
                   reinterpret_cast<LPARAM>(&row));
    at = POINT{row.left, row.bottom};
    ClientToScreen(TrackList, &at);
  }
  HMENU menu = CreatePopupMenu();
  for (const MenuItem& item : TrackMenuItems())
    if (item.id != miRestoreName || names_.RestoreVisible())
      AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(kMenuCommands[item.id]),
                  Widen(item.text).c_str());
  const int chosen = TrackPopupMenuEx(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                      at.y, window_, nullptr);
  DestroyMenu(menu);
  if (chosen != 0)
    OnCommand(chosen, 0);
}

// The box asks what to export; the export then runs beside the music, which plays on,
// with its progress in a box of its own and on the taskbar button.
void TPlayerForm::ShowNewPerformance(bool on) {
  CheckMenuItem(MainMenu, IDM_NEW_PERFORMANCE, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void TPlayerForm::ExportItemClick() {
  if (export_)
    return;
  const std::optional<render::ExportRequest> request =
      AskExport(instance_, window_, player_.TrackNames(), player_.SelectedRow(),
                player_.AutoAdvanceChecked(), render::NewPerformanceNumber(), player_.DataFolder());
  if (!request)
    return;
  EnableMenuItem(MainMenu, IDM_EXPORT, MF_BYCOMMAND | MF_GRAYED);
  export_ = std::make_unique<ExportProgress>(instance_, window_, WM_ORVALIS_EXPORT_ENDED, *request);
  export_->onProgress = [this](double fraction) {
    if (thumbBar_)
      thumbBar_->ShowExport(fraction, media_.State());
  };
}

void TPlayerForm::ExportEnded() {
  if (!export_)
    return;
  const ExportProgress::Result result = export_->Ended();
  export_.reset();
  EnableMenuItem(MainMenu, IDM_EXPORT, MF_BYCOMMAND | MF_ENABLED);
  if (thumbBar_)
    thumbBar_->ShowExport(std::nullopt, media_.State());
  if (result.message.empty())
    return;
  if (!result.done) {
    ApplicationException(window_, result.message);
    return;
  }
  MessageBoxW(window_, Widen(result.message).c_str(), L"Export finished",
              MB_OK | MB_ICONINFORMATION);
}

void TPlayerForm::RenameItemClick() {
  const auto start = names_.RenameStart();
  if (!start)
    return;
  const std::optional<std::string> text =
      InputBox(instance_, window_, "Rename", "Please enter the new name for this song", *start);
  names_.Rename(text ? *text : *start);
  // The row's hint is prepared again at the next pointer move.
}

} // namespace orvalis
