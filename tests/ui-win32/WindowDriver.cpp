// orvalis-window-driver: finds the running Orvalis window under Wine (or Windows), reads and
// drives its controls, and checks what it finds. One command per run; exit status 0 when
// the check holds, 1 when it fails (with a line saying what differs), 2 for a bad command.
//
//   wait                     the main window appears (within 120 s); prints the time taken
//   layout [DPI]             the window's place, client size and every control's rectangle,
//                            the designed ones scaled to DPI (default 96) within a pixel, the
//                            font's height and that no text is cut (measured in the program's
//                            font, made again here from its description), the glyphs' size
//   expect KEY=VALUE...      the state matches within 120 s (selected, caption, pause, stop,
//                            volume, focus, rowN, hint: the tooltip shown, left and top: the
//                            window's frame, stems-frame: the stems view's as X,Y,WxH); says
//                            what differs
//   state                    prints the state
//   click play|pause|stop    presses a button (BM_CLICK)
//   rowpoint N               prints the screen point in the middle of row N
//   volumepoint              prints the screen point in the middle of the volume bar
//   rename NAME              fills and confirms the open rename box (checks its texts)
//   about [DPI]              the About box is open: its layout at DPI as for layout, every
//                            line of its text and its buttons' captions uncut, a drawn
//                            picture; closes it
//   about-open               the About box opens
//   menu                     a popup menu opens
//   export-escape FILE       a day's export into FILE, begun from File > Export..., then
//                            Escape in its progress box: the box closes
//   frames                   prints the number of frame events run so far
//   appcommand play-pause|stop|next|previous
//                            a media key's command, sent to the track list as the system
//                            sends it to the window with the focus
//   thumb previous|play-pause|next
//                            a click on one of the taskbar's thumbnail buttons
//   stems shown TRACK|hidden the stems view is shown beside the main window with the track
//                            line TRACK and its rows (one per live voice, printed), or hidden
//   show-stems               chooses Options > Show stems (its menu command)
//   stems-layout [DPI]       the shown stems view's client size and controls, at DPI (96)
//   focus-elsewhere SECONDS  shows a window of the driver's own, titled "Elsewhere", in front
//                            with the focus, for that long: keys then go to another program
//   accessible               the names screen readers read for the tool buttons and the
//                            volume bar
//   smallest                 the window shrunk as far as it goes keeps every control usable
//   browse ok|cancel         the folder dialog is open, centred on the screen; presses OK
//                            or Cancel
//   dismiss TEXT             a message box of Orvalis opens, its text beginning with TEXT;
//                            closes it
//   no-game choose|demo|cancel
//                            the box saying no game was found opens with its texts whole and
//                            its buttons; presses Choose Folder..., Play Demo Stems or Cancel
//   minimise                 minimises the main window
//   front                    the main window is restored and in front (within 120 s)
//   windows                  prints the number of Orvalis main windows
//   close                    closes the main window as its close button does
//   program EXE VERSION      the program file's version resource names VERSION, and its icon
//                            (the first) holds pictures of 16 to 256 pixels
//   move X Y                 moves the main window's frame to X, Y
//   move-stems X Y W H       moves the stems view's frame to X, Y and makes it W by H
//   endsession               tells the main window the session ends (WM_QUERYENDSESSION,
//                            then WM_ENDSESSION), as logging off does

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <shobjidl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Patience.h"
#include "ui-win32/ResourceIds.h"

namespace {

using namespace std::chrono_literals;

using orvalis::testing::kPatience;

std::string Narrow(const std::wstring& text) {
  if (text.empty())
    return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

std::wstring Widen(const std::string& text) {
  if (text.empty())
    return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
  return out;
}

std::string Text(HWND window) {
  wchar_t buffer[4096] = {};
  SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
  return Narrow(buffer);
}

std::string RowText(HWND list, int row) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length == LB_ERR)
    return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return Narrow(text);
}

// By its class: the title changes while no sound device plays.
HWND MainWindow() {
  return FindWindowW(ORVALIS_WINDOW_CLASS, nullptr);
}

HWND Control(int id) {
  return GetDlgItem(MainWindow(), id);
}

// A control's rectangle in its parent's client coordinates.
RECT ClientRect(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

struct Expected {
  const char* name;
  int id;
  int left, top, width, height;
};

// The dpi the checks expect the windows to be laid out at.
int dpi = 96;

int Scaled(int designed) {
  return MulDiv(designed, dpi, 96);
}

bool Near(long have, int want) {
  return std::abs(have - want) <= 1;
}

int Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  return ok ? 0 : 1;
}

// A control's rectangle is the designed one scaled to the dpi, within a pixel.
int CheckRect(HWND control, const Expected& e) {
  const RECT r = ClientRect(control);
  const int left = Scaled(e.left), top = Scaled(e.top);
  const int width = Scaled(e.width), height = Scaled(e.height);
  char line[200];
  std::snprintf(line, sizeof line, "%s at %ld,%ld size %ldx%ld (want %d,%d %dx%d)", e.name, r.left,
                r.top, r.right - r.left, r.bottom - r.top, left, top, width, height);
  return Check(control != nullptr && Near(r.left, left) && Near(r.top, top) &&
                   Near(r.right - r.left, width) && Near(r.bottom - r.top, height),
               line);
}

// Whether a condition on what the screen shows comes true, looked at until it does (or the
// patience runs out), since a window paints in its own time.
template <typename Condition> bool Eventually(Condition condition) {
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until)
      return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// What a part of the screen shows, as pixels of a memory bitmap. (Under Wine a window's own
// device context of another process reads as CLR_INVALID: the screen's is read instead.)
class Capture {
public:
  Capture(HWND window, RECT area)
      : width_(area.right - area.left), height_(area.bottom - area.top) {
    POINT corner{area.left, area.top};
    ClientToScreen(window, &corner);
    HDC screen = GetDC(nullptr);
    memory_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, std::max(1, width_), std::max(1, height_));
    old_ = SelectObject(memory_, bitmap_);
    BitBlt(memory_, 0, 0, width_, height_, screen, corner.x, corner.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
  }
  // A picture drawn here: a text in a font, black on white.
  Capture(HFONT font, const std::wstring& text) : width_(1000), height_(200) {
    HDC screen = GetDC(nullptr);
    memory_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width_, height_);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(memory_, bitmap_);
    RECT all{0, 0, width_, height_};
    FillRect(memory_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const HGDIOBJ oldFont = SelectObject(memory_, font);
    SetTextColor(memory_, RGB(0, 0, 0));
    SetBkColor(memory_, RGB(255, 255, 255));
    TextOutW(memory_, 10, 10, text.c_str(), static_cast<int>(text.size()));
    SelectObject(memory_, oldFont);
  }
  ~Capture() {
    SelectObject(memory_, old_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  COLORREF At(int x, int y) const { return GetPixel(memory_, x, y); }
  // The smallest rectangle holding every pixel darker than half (empty when none is).
  RECT Ink() const {
    RECT ink{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const COLORREF c = At(x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 128)
          continue;
        ink =
            RECT{std::min(ink.left, static_cast<LONG>(x)), std::min(ink.top, static_cast<LONG>(y)),
                 std::max(ink.right, static_cast<LONG>(x + 1)),
                 std::max(ink.bottom, static_cast<LONG>(y + 1))};
      }
    return ink.right > ink.left ? ink : RECT{};
  }

private:
  int width_, height_;
  HDC memory_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

std::string Size(const RECT& r) {
  return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// The program's font at the dpi, as this driver makes it: Tahoma of 8 points.
class Measure {
public:
  Measure()
      : font_(CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, L"Tahoma")) {
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, font_);
    GetTextMetricsW(dc_, &metrics_);
  }
  ~Measure() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(font_);
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  long LineHeight() const { return metrics_.tmHeight; }
  // The width of a caption as drawn: without its access-key ampersands.
  long Width(const std::wstring& text) const {
    std::wstring shown;
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] != L'&' || (i + 1 < text.size() && text[++i] == L'&'))
        shown += text[i];
    SIZE size{};
    GetTextExtentPoint32W(dc_, shown.c_str(), static_cast<int>(shown.size()), &size);
    return size.cx;
  }
  // The height of a text wrapped at words to a width.
  long WrappedHeight(const std::wstring& text, long width) const {
    RECT area{0, 0, width, 0};
    DrawTextW(dc_, text.c_str(), -1, &area, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return area.bottom;
  }
  // A control shows a text in this font: the ink it draws there is as high as the ink of the
  // text drawn here, and as wide (within a pixel each way; an edit box, which places each
  // character at a whole pixel, within a pixel and a twentieth of the width).
  int CheckShown(HWND window, RECT area, const std::wstring& text, const std::string& name,
                 bool wholePixels = false) const {
    const RECT drawn = Capture(font_, text).Ink();
    const long width = drawn.right - drawn.left;
    const long slack = 1 + (wholePixels ? width / 20 : 0);
    RECT shown{};
    const bool same = Eventually([&] {
      shown = Capture(window, area).Ink();
      return std::abs(shown.right - shown.left - width) <= slack &&
             Near(shown.bottom - shown.top, drawn.bottom - drawn.top);
    });
    return Check(same, name + " shows \"" + Narrow(text) + "\" in Tahoma of " +
                           std::to_string(-MulDiv(8, dpi, 72)) + " pixels: ink " + Size(shown) +
                           " (want " + Size(drawn) + ")");
  }

private:
  HFONT font_;
  HDC dc_;
  HGDIOBJ old_;
  TEXTMETRICW metrics_{};
};

// A text fits the room it is given, across and down.
int CheckFits(const Measure& measure, const std::wstring& text, long across, long down,
              const std::string& what) {
  const long width = measure.Width(text);
  return Check(width <= across && measure.LineHeight() <= down,
               what + " \"" + Narrow(text) + "\" " + std::to_string(width) + "x" +
                   std::to_string(measure.LineHeight()) + " in " + std::to_string(across) + "x" +
                   std::to_string(down));
}

// The room for text inside an edit box: its client area less its margins.
long EditRoom(HWND edit) {
  RECT client;
  GetClientRect(edit, &client);
  const LRESULT margins = SendMessageW(edit, EM_GETMARGINS, 0, 0);
  return client.right - LOWORD(margins) - HIWORD(margins);
}

// The track names the list and the caption must show whole: the widest of the defaults.
constexpr const wchar_t* kWideNames[] = {L"MA_THEME_Full", L"LEOF_OS_MUSIC", L"NA_SCENE12",
                                         L"End Credits",   L"LEIS_MUSIC",    L"MENU"};

int Layout() {
  const HWND main = MainWindow();
  if (main == nullptr)
    return Check(false, "the main window is there");
  int failures = 0;
  RECT frame;
  GetWindowRect(main, &frame);
  RECT client;
  GetClientRect(main, &client);
  char line[200];
  std::snprintf(line, sizeof line, "window at %ld,%ld (want %d,%d)", frame.left, frame.top,
                Scaled(184), Scaled(128));
  failures += Check(Near(frame.left, Scaled(184)) && Near(frame.top, Scaled(128)), line);
  std::snprintf(line, sizeof line, "client %ldx%ld (want %dx%d)", client.right, client.bottom,
                Scaled(217), Scaled(451));
  failures += Check(Near(client.right, Scaled(217)) && Near(client.bottom, Scaled(451)), line);
  const Expected controls[] = {
      {"PlayButton", IDC_PLAY_BUTTON, 8, 8, 25, 25},
      {"PauseButton", IDC_PAUSE_BUTTON, 37, 8, 23, 25},
      {"StopButton", IDC_STOP_BUTTON, 68, 8, 25, 25},
      {"VolumeBar", IDC_VOLUME_BAR, 99, 8, 110, 25},
      {"NowPlayingLabel", IDC_NOW_PLAYING, 8, 39, 201, 21},
      {"TrackList", IDC_TRACK_LIST, 8, 66, 201, 377},
  };
  for (const Expected& e : controls)
    failures += CheckRect(GetDlgItem(main, e.id), e);
  const HWND list = GetDlgItem(main, IDC_TRACK_LIST);
  failures += Check(SendMessageW(list, LB_GETCOUNT, 0, 0) == 27, "27 rows");
  const int rowHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  failures +=
      Check(rowHeight == Scaled(13), "rows " + std::to_string(rowHeight) + " pixels high (want " +
                                         std::to_string(Scaled(13)) + ")");
  failures += Check(RowText(list, 0) == "MENU", "row 0 is MENU");
  const HWND volume = GetDlgItem(main, IDC_VOLUME_BAR);
  failures += Check(SendMessageW(volume, TBM_GETRANGEMIN, 0, 0) == 0 &&
                        SendMessageW(volume, TBM_GETRANGEMAX, 0, 0) == 10000 &&
                        SendMessageW(volume, TBM_GETPOS, 0, 0) == 10000,
                    "volume 0..10000 at 10000");

  // The list draws in the program's font at the dpi, and no text is cut: a row's text beside
  // the list's own few pixels of indent, the caption inside the edit box's margins.
  // Row 1, for row 0 starts selected and draws its text light on the highlight.
  const Measure font;
  RECT secondRow{};
  SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&secondRow));
  // (inside the row's focus rectangle)
  InflateRect(&secondRow, -1, -1);
  failures += font.CheckShown(list, secondRow, L"LEIS_SAAV1", "TrackList");
  RECT listClient;
  GetClientRect(list, &listClient);
  const HWND caption = GetDlgItem(main, IDC_NOW_PLAYING);
  RECT captionClient;
  GetClientRect(caption, &captionClient);
  for (const wchar_t* name : kWideNames) {
    failures += CheckFits(font, name, listClient.right - Scaled(4), rowHeight, "row");
    failures += CheckFits(font, name, EditRoom(caption), captionClient.bottom, "caption");
  }
  // The glyph of its size: 14 rows of ink at 1x, 20 at 1.5x, 26 at 2x.
  const HWND play = GetDlgItem(main, IDC_PLAY_BUTTON);
  RECT playArea;
  GetClientRect(play, &playArea);
  const int wantInk = dpi >= 192 ? 26 : dpi >= 144 ? 20 : 14;
  RECT ink{};
  const bool glyphSized = Eventually([&] {
    ink = Capture(play, playArea).Ink();
    return Near(ink.bottom - ink.top, wantInk);
  });
  failures += Check(glyphSized, "play glyph " + std::to_string(ink.bottom - ink.top) +
                                    " rows high (want " + std::to_string(wantInk) + ")");

  // Growing the window widens the caption and the list and lengthens the list by as much.
  const RECT captionBefore = ClientRect(caption);
  const RECT listBefore = ClientRect(list);
  const RECT volumeBefore = ClientRect(volume);
  SetWindowPos(main, nullptr, 0, 0, frame.right - frame.left + 40, frame.bottom - frame.top + 30,
               SWP_NOMOVE | SWP_NOZORDER);
  const RECT captionAfter = ClientRect(caption);
  const RECT listAfter = ClientRect(list);
  const RECT volumeAfter = ClientRect(volume);
  failures += Check(captionAfter.right == captionBefore.right + 40 &&
                        captionAfter.bottom == captionBefore.bottom,
                    "grown NowPlayingLabel 40 pixels wider: " + Size(captionBefore) + " to " +
                        Size(captionAfter));
  failures +=
      Check(listAfter.right == listBefore.right + 40 && listAfter.bottom == listBefore.bottom + 30,
            "grown TrackList 40 pixels wider and 30 longer");
  failures += Check(EqualRect(&volumeAfter, &volumeBefore) != FALSE, "grown VolumeBar stays");
  SetWindowPos(main, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
  return failures == 0 ? 0 : 1;
}

std::string Flag(bool on) {
  return std::string(1, on ? '1' : '0');
}

std::map<std::string, std::string> State() {
  std::map<std::string, std::string> state;
  const HWND main = MainWindow();
  if (main == nullptr)
    return state;
  const HWND list = GetDlgItem(main, IDC_TRACK_LIST);
  state["selected"] = std::to_string(SendMessageW(list, LB_GETCURSEL, 0, 0));
  state["caption"] = Text(GetDlgItem(main, IDC_NOW_PLAYING));
  state["title"] = Text(main);
  const HWND stems = FindWindowW(ORVALIS_STEMS_CLASS, nullptr);
  state["stems"] = Flag(IsWindowVisible(stems) != FALSE);
  RECT stemsFrame{};
  GetWindowRect(stems, &stemsFrame);
  state["stems-frame"] = std::to_string(stemsFrame.left) + "," + std::to_string(stemsFrame.top) +
                         "," + std::to_string(stemsFrame.right - stemsFrame.left) + "x" +
                         std::to_string(stemsFrame.bottom - stemsFrame.top);
  state["volume"] =
      std::to_string(SendMessageW(GetDlgItem(main, IDC_VOLUME_BAR), TBM_GETPOS, 0, 0));
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &gui)) {
    const HWND volume = GetDlgItem(main, IDC_VOLUME_BAR);
    state["focus"] = gui.hwndFocus == list ? "list" : gui.hwndFocus == volume ? "volume" : "other";
  }
  RECT frame{};
  GetWindowRect(main, &frame);
  state["left"] = std::to_string(frame.left);
  state["top"] = std::to_string(frame.top);
  state["pause"] = Flag(IsWindowEnabled(GetDlgItem(main, IDC_PAUSE_BUTTON)) != FALSE);
  state["stop"] = Flag(IsWindowEnabled(GetDlgItem(main, IDC_STOP_BUTTON)) != FALSE);
  const int rows = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row)
    state["row" + std::to_string(row)] = RowText(list, row);
  // The text of the list's tooltip while it is shown.
  HWND tip = nullptr;
  while ((tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) != nullptr)
    if (GetWindow(tip, GW_OWNER) == main && IsWindowVisible(tip))
      state["hint"] = Text(tip);
  return state;
}

void Print(const std::map<std::string, std::string>& state, bool rows) {
  for (const auto& [key, value] : state)
    if (rows || key.rfind("row", 0) != 0)
      std::printf("%s=%s\n", key.c_str(), value.c_str());
}

int Expect(const std::vector<std::string>& wanted) {
  std::map<std::string, std::string> state;
  const bool all = Eventually([&] {
    state = State();
    bool matches = true;
    for (const std::string& item : wanted) {
      const size_t equals = item.find('=');
      const std::string key = item.substr(0, equals);
      const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
      matches = matches && state.count(key) && state[key] == value;
    }
    return matches;
  });
  if (all) {
    std::string line;
    for (const std::string& item : wanted)
      line += item + " ";
    return Check(true, line);
  }
  for (const std::string& item : wanted) {
    const std::string key = item.substr(0, item.find('='));
    std::printf("FAIL want %s, have %s=%s\n", item.c_str(), key.c_str(), state[key].c_str());
  }
  return 1;
}

HWND WaitForWindow(const wchar_t* kind, const wchar_t* caption) {
  HWND found = nullptr;
  Eventually([&] { return (found = FindWindowW(kind, caption)) != nullptr; });
  return found;
}

// A shown box (a dialog) of that caption holding the control `id`, once it is open.
HWND WaitForBox(const wchar_t* caption, int id) {
  HWND found = nullptr;
  Eventually([&] {
    for (HWND box = nullptr; (box = FindWindowExW(nullptr, box, L"#32770", caption)) != nullptr;)
      if (IsWindowVisible(box) && GetDlgItem(box, id) != nullptr)
        found = box;
    return found != nullptr;
  });
  return found;
}

// The number of Orvalis main windows on the desktop.
int MainWindowCount() {
  int count = 0;
  EnumWindows(
      [](HWND window, LPARAM found) -> BOOL {
        wchar_t kind[64] = {};
        GetClassNameW(window, kind, 64);
        if (std::wstring(kind) == ORVALIS_WINDOW_CLASS)
          ++*reinterpret_cast<int*>(found);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

// The main window is restored and in front, once it gets there.
int InFront() {
  const bool front = Eventually([] {
    const HWND window = MainWindow();
    return window != nullptr && !IsIconic(window) && GetForegroundWindow() == window;
  });
  return front ? 0 : Check(false, "the main window is restored and in front");
}

// The shell's folder dialog of Orvalis: a dialog holding the title text, once it is open.
HWND FolderDialog() {
  struct Search {
    HWND found = nullptr;
  } search;
  Eventually([&] {
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          wchar_t kind[16] = {};
          GetClassNameW(window, kind, 16);
          if (std::wstring(kind) != L"#32770" || !IsWindowVisible(window))
            return TRUE;
          const HWND title = FindWindowExW(window, nullptr, L"Static",
                                           L"Please select the Myst III: Exile folder");
          if (title == nullptr)
            return TRUE;
          reinterpret_cast<Search*>(data)->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  return search.found;
}

// The folder dialog is open in the middle of the screen's work area (to 2 px); then its OK
// or Cancel button is pressed. (Wine's dialog takes neither a typed folder nor a start
// folder from its caller, so the edit box is not driven here.)
int Browse(bool ok) {
  const HWND box = FolderDialog();
  if (box == nullptr)
    return Check(false, "the folder dialog is open");
  RECT r{};
  GetWindowRect(box, &r);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  const long dx = (r.left - area.left) - (area.right - r.right);
  const long dy = (r.top - area.top) - (area.bottom - r.bottom);
  PostMessageW(box, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
  return Check(std::labs(dx) <= 4 && std::labs(dy) <= 4, "the folder dialog is centred (off by " +
                                                             std::to_string(dx / 2) + ", " +
                                                             std::to_string(dy / 2) + ")");
}

// A message box's text is its static control of id 0xFFFF.
constexpr int kMessageBoxText = 0xFFFF;

// A message box of Orvalis opens and its text begins with `start`; its OK button closes it.
int Dismiss(const std::string& start) {
  const HWND box = WaitForBox(L"Orvalis", kMessageBoxText);
  if (box == nullptr)
    return Check(false, "a message box is open");
  const std::string said = Text(GetDlgItem(box, kMessageBoxText));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return Check(said.rfind(start, 0) == 0,
               "the message box says \"" + start + "...\", not \"" + said + "\"");
}

// The no-game box is open, says so with its whole text in the room it has and its three
// buttons; then `button` (IDC_NOGAME_CHOOSE, IDC_NOGAME_DEMO or IDCANCEL) is pressed.
int NoGame(int button) {
  const HWND box = WaitForBox(L"Orvalis", IDC_NOGAME_DETAIL);
  if (box == nullptr)
    return Check(false, "the box saying no game was found is open");
  int failures = Check(Text(GetDlgItem(box, IDC_NOGAME_TEXT)) ==
                           "No Myst III: Exile was found on this computer.",
                       "the box's first line: " + Text(GetDlgItem(box, IDC_NOGAME_TEXT)));
  // The detail, wrapped in the program's font at its control's width, is not cut below.
  const HWND detail = GetDlgItem(box, IDC_NOGAME_DETAIL);
  RECT room{};
  GetClientRect(detail, &room);
  const std::wstring text = Widen(Text(detail));
  const long needed = Measure().WrappedHeight(text, room.right);
  failures += Check(text.find(L"demo stems") != std::wstring::npos && needed <= room.bottom,
                    "the box's detail fits: " + std::to_string(needed) + " of " +
                        std::to_string(room.bottom) + " pixels down");
  const std::pair<int, const char*> buttons[] = {{IDC_NOGAME_CHOOSE, "&Choose Folder..."},
                                                 {IDC_NOGAME_DEMO, "Play &Demo Stems"},
                                                 {IDCANCEL, "Cancel"}};
  for (const auto& [id, caption] : buttons)
    failures += Check(Text(GetDlgItem(box, id)) == caption,
                      std::string("a button ") + caption + ": " + Text(GetDlgItem(box, id)));
  PostMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
  return failures == 0 ? 0 : 1;
}

int Rename(const std::string& name) {
  const HWND box = WaitForWindow(L"#32770", L"Rename");
  if (box == nullptr)
    return Check(false, "the rename box is open");
  int failures = 0;
  failures +=
      Check(Text(GetDlgItem(box, IDC_INPUT_PROMPT)) == "Please enter the new name for this song",
            "rename prompt: " + Text(GetDlgItem(box, IDC_INPUT_PROMPT)));
  std::printf("rename box starts with \"%s\"\n", Text(GetDlgItem(box, IDC_INPUT_TEXT)).c_str());
  SendMessageW(GetDlgItem(box, IDC_INPUT_TEXT), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(Widen(name).c_str()));
  SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  return failures == 0 ? 0 : 1;
}

// File > Export...: the box's first fields, then a one-minute export of the selected track
// to `file`; waits for the box that says where the file is and closes it.
// Opens File > Export..., and returns the box once it shows with its fields filled.
HWND OpenExportBox() {
  PostMessageW(MainWindow(), WM_COMMAND, IDM_EXPORT, 0);
  const HWND box = WaitForWindow(L"#32770", L"Export");
  // The box exists before its fields are filled; it is shown once they are.
  if (box == nullptr || !Eventually([&] { return IsWindowVisible(box) != FALSE; }))
    return nullptr;
  return box;
}

// Starts an export of `minutes` into `file` from the open box.
void StartExport(HWND box, const wchar_t* minutes, const std::string& file) {
  SendMessageW(GetDlgItem(box, IDC_EXPORT_LENGTH), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(minutes));
  SendMessageW(GetDlgItem(box, IDC_EXPORT_FILE), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(Widen(file).c_str()));
  PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

int Export(const std::string& file) {
  const HWND box = OpenExportBox();
  if (box == nullptr)
    return Check(false, "the export box is open");
  int failures = 0;
  const auto text = [box](int id) { return Text(GetDlgItem(box, id)); };
  failures +=
      Check(text(IDC_EXPORT_LENGTH) == "60", "an hour to start with: " + text(IDC_EXPORT_LENGTH));
  failures += Check(text(IDC_EXPORT_FADE) == "10", "a fade of 10 s: " + text(IDC_EXPORT_FADE));
  failures +=
      Check(!text(IDC_EXPORT_SEED).empty(), "a performance number: " + text(IDC_EXPORT_SEED));
  std::printf("export box: track \"%s\", file %s\n", text(IDC_EXPORT_TRACK).c_str(),
              text(IDC_EXPORT_FILE).c_str());
  StartExport(box, L"1", file);
  const HWND done = WaitForWindow(L"#32770", L"Export finished");
  if (done == nullptr)
    return Check(false, "the export ends with a box that says where the file is");
  const std::string said = Text(GetDlgItem(done, 0xFFFF));
  failures += Check(said == "Exported to " + file, "the box says: " + said);
  PostMessageW(done, WM_COMMAND, IDOK, 0);
  return failures == 0 ? 0 : 1;
}

// A day's export, stopped from the keyboard: Escape in its progress box is Cancel.
int ExportEscape(const std::string& file) {
  const HWND box = OpenExportBox();
  if (box == nullptr)
    return Check(false, "the export box is open");
  StartExport(box, L"1440", file);
  const auto until = std::chrono::steady_clock::now() + kPatience;
  const HWND progress = WaitForBox(L"Export", IDC_EXPORT_BAR);
  if (progress == nullptr)
    return Check(false, "the export's progress box is open");
  PostMessageW(progress, WM_KEYDOWN, VK_ESCAPE, 0);
  while (IsWindow(progress) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(50ms);
  return Check(!IsWindow(progress), "Escape stops the export and closes its progress box");
}

int About() {
  const HWND box = WaitForWindow(L"#32770", L"About Orvalis");
  if (box == nullptr)
    return Check(false, "the About box is open");
  int failures = 0;
  RECT client;
  GetClientRect(box, &client);
  failures +=
      Check(Near(client.right, Scaled(543)) && Near(client.bottom, Scaled(250)),
            "About client " + std::to_string(client.right) + "x" + std::to_string(client.bottom) +
                " (want " + std::to_string(Scaled(543)) + "x" + std::to_string(Scaled(250)) + ")");
  const Expected controls[] = {
      {"AboutPicture", IDC_ABOUT_PICTURE, 8, 40, 148, 148},
      {"AboutText", IDC_ABOUT_TEXT, 166, 16, 367, 193},
      {"WebsiteButton", IDC_WEBSITE, 366, 215, 75, 25},
      {"OkButton", IDOK, 458, 215, 75, 25},
  };
  for (const Expected& e : controls)
    failures += CheckRect(GetDlgItem(box, e.id), e);
  const HWND edit = GetDlgItem(box, IDC_ABOUT_TEXT);
  const std::wstring text = Widen(Text(edit));
  int lines = 1;
  for (wchar_t c : text)
    lines += c == L'\n';
  failures += Check(lines == 65, "About text of " + std::to_string(lines) + " lines (want 65)");
  failures += Check(Text(GetDlgItem(box, IDC_WEBSITE)) == "&Website", "Website button");
  // Every library built into the program is credited with its licence, in brackets.
  for (const wchar_t* library :
       {L"libsndfile (", L"FLAC (", L"libogg and libvorbis (", L"Opus (", L"mpg123 (", L"LAME (",
        L"libsoxr (", L"SDL 2 (", L"libpng (", L"libjpeg-turbo (", L"zlib (",
        L"mingw-w64 runtime (", L"GCC runtime: libstdc++, libgcc ("})
    failures += Check(text.find(L"\n" + std::wstring(library)) != std::wstring::npos,
                      "the About text credits " + Narrow(library) + "...)");
  // The text is in the program's font at the dpi (its first line's ink, and its line
  // pitch), every line whole within the box, the captions within their buttons.
  const Measure font;
  const auto position = [&](int line) {
    const LRESULT at = SendMessageW(
        edit, EM_POSFROMCHAR, static_cast<WPARAM>(SendMessageW(edit, EM_LINEINDEX, line, 0)), 0);
    return POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  };
  // (its second line, away from the caret)
  const POINT second = position(1), third = position(2);
  RECT editClient;
  GetClientRect(edit, &editClient);
  const size_t secondStart = text.find(L'\n') + 1;
  failures += font.CheckShown(edit, RECT{0, second.y, editClient.right, third.y},
                              text.substr(secondStart, text.find(L'\r', secondStart) - secondStart),
                              "AboutText", true);
  failures += Check(third.y - second.y == font.LineHeight(),
                    "About lines " + std::to_string(third.y - second.y) + " pixels apart (want " +
                        std::to_string(font.LineHeight()) + ")");
  // Where the box itself puts the end of each line, within its margins.
  const LRESULT margins = SendMessageW(edit, EM_GETMARGINS, 0, 0);
  const long room = editClient.right - HIWORD(margins);
  const int count = static_cast<int>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
  int cut = 0;
  for (int line = 0; line < count; ++line) {
    const auto start = static_cast<WPARAM>(SendMessageW(edit, EM_LINEINDEX, line, 0));
    const auto length = static_cast<size_t>(SendMessageW(edit, EM_LINELENGTH, start, 0));
    if (length == 0)
      continue;
    const LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, start + length - 1, 0);
    const long end =
        static_cast<short>(LOWORD(at)) + font.Width(text.substr(start + length - 1, 1));
    if (end <= room)
      continue;
    cut += Check(false, "About line \"" + Narrow(text.substr(start, length)) + "\" ends at " +
                            std::to_string(end) + " of " + std::to_string(room));
  }
  failures += cut;
  if (cut == 0)
    Check(true, "every About line ends within " + std::to_string(room) + " pixels");
  for (int id : {IDC_WEBSITE, IDOK}) {
    const HWND button = GetDlgItem(box, id);
    RECT area;
    GetClientRect(button, &area);
    failures += CheckFits(font, Widen(Text(button)), area.right - Scaled(8),
                          area.bottom - Scaled(4), "button");
  }
  // The picture is drawn: the badge, of the size for the dpi, fills most of the control (a
  // third of it at 120 dpi, where the designed size is shown in a larger control), its
  // corners the dialog's face. Looked at until it is, since the box paints in its own time.
  const HWND picture = GetDlgItem(box, IDC_ABOUT_PICTURE);
  RECT area;
  GetClientRect(picture, &area);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  int drawn = 0, points = 0;
  const bool painted = Eventually([&] {
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const Capture shown(picture, area);
    drawn = points = 0;
    for (int y = 0; y < area.bottom; y += 4)
      for (int x = 0; x < area.right; x += 4, ++points)
        drawn += shown.At(x, y) != face;
    return drawn * 3 > points && drawn * 10 < points * 9;
  });
  failures += Check(painted, "picture drawn (" + std::to_string(drawn) + " of " +
                                 std::to_string(points) + " points)");
  SendMessageW(box, WM_CLOSE, 0, 0);
  failures += Check(IsWindowEnabled(MainWindow()) != FALSE || !IsWindow(box),
                    "the About box closes and the main window takes input again");
  return failures == 0 ? 0 : 1;
}

// The stems view laid out at the dpi: its designed client area and controls scaled.
int StemsLayout() {
  HWND view = nullptr;
  Eventually([&] {
    view = FindWindowW(ORVALIS_STEMS_CLASS, nullptr);
    return view != nullptr && IsWindowVisible(view);
  });
  if (view == nullptr || !IsWindowVisible(view))
    return Check(false, "the stems view is shown");
  RECT client;
  GetClientRect(view, &client);
  int failures = Check(Near(client.right, Scaled(504)) && Near(client.bottom, Scaled(320)),
                       "stems view client " + std::to_string(client.right) + "x" +
                           std::to_string(client.bottom) + " (want " + std::to_string(Scaled(504)) +
                           "x" + std::to_string(Scaled(320)) + ")");
  const Expected controls[] = {
      {"StemsTrack", IDC_STEMS_TRACK, 8, 8, 488, 16},
      {"StemsStage", IDC_STEMS_STAGE, 8, 24, 488, 16},
      {"StemsLanes", IDC_STEMS_LANES, 8, 44, 488, 268},
  };
  for (const Expected& e : controls)
    failures += CheckRect(GetDlgItem(view, e.id), e);
  return failures == 0 ? 0 : 1;
}

// A window of another program that has the focus: a key pressed now reaches Orvalis only
// through its hot keys.
int FocusElsewhere(int seconds) {
  WNDCLASSW kind{};
  kind.lpfnWndProc = DefWindowProcW;
  kind.hInstance = GetModuleHandleW(nullptr);
  kind.lpszClassName = L"OrvalisDriverElsewhere";
  RegisterClassW(&kind);
  const HWND window = CreateWindowExW(WS_EX_TOPMOST, kind.lpszClassName, L"Elsewhere",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                      nullptr, kind.hInstance, nullptr);
  if (window == nullptr)
    return Check(false, "the driver's window is made");
  SetForegroundWindow(window);
  SetFocus(window);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    std::this_thread::sleep_for(10ms);
  }
  DestroyWindow(window);
  return 0;
}

// A cell of a list view of another process: the item and its text live in that process.
std::string RemoteCell(HWND list, int row, int column) {
  DWORD process = 0;
  GetWindowThreadProcessId(list, &process);
  HANDLE other =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
  if (other == nullptr)
    return "(cannot open the process)";
  constexpr int kChars = 256;
  auto* remote = static_cast<char*>(VirtualAllocEx(
      other, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  std::string text = "(no memory in the process)";
  if (remote != nullptr) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
    item.cchTextMax = kChars;
    WriteProcessMemory(other, remote, &item, sizeof item, nullptr);
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(remote));
    wchar_t buffer[kChars] = {};
    ReadProcessMemory(other, remote + sizeof(LVITEMW), buffer, sizeof buffer, nullptr);
    buffer[kChars - 1] = L'\0';
    text = Narrow(buffer);
    VirtualFreeEx(other, remote, 0, MEM_RELEASE);
  }
  CloseHandle(other);
  return text;
}

// The stems view: shown beside the main window with the playing track, a row per live voice
// whose state is one the view knows; or hidden.
int Stems(bool shown, const std::string& track) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  HWND view = nullptr;
  for (;;) {
    view = FindWindowW(ORVALIS_STEMS_CLASS, nullptr);
    const bool visible = view != nullptr && IsWindowVisible(view);
    const bool ready =
        !visible || (Text(GetDlgItem(view, IDC_STEMS_TRACK)) == track &&
                     SendMessageW(GetDlgItem(view, IDC_STEMS_LANES), LVM_GETITEMCOUNT, 0, 0) > 0);
    if ((visible == shown && ready) || std::chrono::steady_clock::now() > until)
      break;
    std::this_thread::sleep_for(50ms);
  }
  if (!shown)
    return Check(view == nullptr || !IsWindowVisible(view), "the stems view is hidden");
  if (view == nullptr || !IsWindowVisible(view))
    return Check(false, "the stems view is shown");
  int failures = 0;
  RECT main;
  RECT frame;
  GetWindowRect(MainWindow(), &main);
  GetWindowRect(view, &frame);
  failures += Check(frame.left >= main.right && frame.top == main.top,
                    "the stems view beside the main window");
  const std::string shownTrack = Text(GetDlgItem(view, IDC_STEMS_TRACK));
  failures += Check(shownTrack == track, "track line " + shownTrack + " (want " + track + ")");
  std::printf("stage: %s\n", Text(GetDlgItem(view, IDC_STEMS_STAGE)).c_str());
  const HWND list = GetDlgItem(view, IDC_STEMS_LANES);
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  const std::string states[] = {"fading in", "holding", "fading out", "paused", "missing"};
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < 7; ++column)
      line += RemoteCell(list, row, column) + " | ";
    std::printf("row %d: %s\n", row, line.c_str());
    const std::string state = RemoteCell(list, row, 3);
    failures += Check(std::find(std::begin(states), std::end(states), state) != std::end(states),
                      "row " + std::to_string(row) + " in a known state: " + state);
  }
  failures += Check(rows > 0, std::to_string(rows) + " rows");
  return failures == 0 ? 0 : 1;
}

// What the accessibility layer (oleacc, as screen readers use it) names a control; nothing
// where it gives no object for the control (Wine 8 gives none: E_NOINTERFACE).
std::optional<std::string> AccessibleName(HWND control) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&object))) ||
      object == nullptr)
    return std::nullopt;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::string text;
  if (SUCCEEDED(object->get_accName(self, &name)) && name != nullptr)
    text = Narrow(name);
  SysFreeString(name);
  object->Release();
  return text;
}

// The names screen readers say for the tool buttons and the volume bar. Without the
// accessibility layer's objects, a button's name is still its text, which is checked; the
// volume bar's name is an annotation that only that layer reads.
int Accessible() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  struct Named {
    int id;
    const char* name;
    bool fromText;
  };
  const Named controls[] = {{IDC_PLAY_BUTTON, "Play", true},
                            {IDC_PAUSE_BUTTON, "Pause", true},
                            {IDC_STOP_BUTTON, "Stop", true},
                            {IDC_VOLUME_BAR, "Volume", false}};
  int failures = 0;
  for (const Named& c : controls) {
    const std::optional<std::string> name = AccessibleName(Control(c.id));
    if (name) {
      failures += Check(*name == c.name, "accessible name " + *name + " (want " + c.name + ")");
    } else if (c.fromText) {
      const std::string text = Text(Control(c.id));
      failures += Check(text == c.name, "button text " + text + " (want " + c.name + ")");
    } else {
      std::printf("skip %s: no accessible objects here\n", c.name);
    }
  }
  CoUninitialize();
  return failures == 0 ? 0 : 1;
}

// Shrunk as far as the window lets itself be: the buttons, the volume bar, the caption and
// four rows of the list stay whole.
int Smallest() {
  const HWND main = MainWindow();
  RECT frame;
  GetWindowRect(main, &frame);
  SetWindowPos(main, nullptr, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER);
  RECT client;
  GetClientRect(main, &client);
  int failures = 0;
  char line[200];
  std::snprintf(line, sizeof line, "smallest client %ldx%ld (want 217x130)", client.right,
                client.bottom);
  failures += Check(client.right == 217 && client.bottom == 130, line);
  const HWND list = Control(IDC_TRACK_LIST);
  RECT inside;
  GetClientRect(list, &inside);
  const LRESULT rows = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  failures += Check(rows > 0 && inside.bottom / rows >= 4,
                    "the list shows " + std::to_string(rows > 0 ? inside.bottom / rows : 0) +
                        " whole rows (want 4 or more)");
  failures += CheckRect(Control(IDC_VOLUME_BAR), {"smallest VolumeBar", 0, 99, 8, 110, 25});
  SetWindowPos(main, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
  return failures == 0 ? 0 : 1;
}

// The version resource and the icon of a program file, read as the shell reads them.
int Program(const std::wstring& path, const std::string& version) {
  int failures = 0;
  DWORD ignored = 0;
  std::vector<BYTE> info(GetFileVersionInfoSizeW(path.c_str(), &ignored));
  const bool read =
      !info.empty() &&
      GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()) != FALSE;
  failures += Check(read, "the program has a version resource");
  if (read) {
    for (const wchar_t* key : {L"\\StringFileInfo\\040904B0\\FileVersion",
                               L"\\StringFileInfo\\040904B0\\ProductVersion"}) {
      void* value = nullptr;
      UINT length = 0;
      const std::string text = VerQueryValueW(info.data(), key, &value, &length) && length > 0
                                   ? Narrow(static_cast<const wchar_t*>(value))
                                   : "";
      failures += Check(text == version, Narrow(key) + " " + text + " (want " + version + ")");
    }
    void* fixed = nullptr;
    UINT length = 0;
    int parts[3] = {};
    std::sscanf(version.c_str(), "%d.%d.%d", &parts[0], &parts[1], &parts[2]);
    const bool found = VerQueryValueW(info.data(), L"\\", &fixed, &length) && fixed != nullptr;
    const auto* numbers = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    failures += Check(found && HIWORD(numbers->dwFileVersionMS) == parts[0] &&
                          LOWORD(numbers->dwFileVersionMS) == parts[1] &&
                          HIWORD(numbers->dwFileVersionLS) == parts[2],
                      "the file's version numbers are " + version);
  }
  // The first icon's pictures, from the program's icon directory.
  const HMODULE program = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  std::vector<int> sizes;
  if (program != nullptr) {
    const HRSRC group = FindResourceW(program, MAKEINTRESOURCEW(IDI_ORVALIS), RT_GROUP_ICON);
    const HGLOBAL loaded = group != nullptr ? LoadResource(program, group) : nullptr;
    const auto* bytes =
        loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const DWORD size = group != nullptr ? SizeofResource(program, group) : 0;
    constexpr DWORD kHeader = 6, kEntry = 14;
    const DWORD count = bytes != nullptr && size >= kHeader ? bytes[4] | (bytes[5] << 8) : 0;
    for (DWORD i = 0; i < count && kHeader + (i + 1) * kEntry <= size; ++i) {
      const BYTE width = bytes[kHeader + i * kEntry];
      sizes.push_back(width == 0 ? 256 : width);
    }
    FreeLibrary(program);
  }
  std::string listed;
  for (int size : sizes)
    listed += std::to_string(size) + " ";
  const std::vector<int> wanted = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};
  failures += Check(sizes == wanted, "the icon's pictures: " + listed);
  return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return 2;
  const std::string command = argv[1];
  if (command == "wait") {
    const auto start = std::chrono::steady_clock::now();
    while (MainWindow() == nullptr || !IsWindowVisible(MainWindow())) {
      if (std::chrono::steady_clock::now() - start > kPatience)
        return Check(false, "the main window appears");
      std::this_thread::sleep_for(10ms);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::printf("window after %lld ms\n", static_cast<long long>(ms.count()));
    return 0;
  }
  // The driver sees the windows in their own pixels, at any dpi.
  SetProcessDPIAware();
  if (argc == 3 && (command == "layout" || command == "about" || command == "stems-layout"))
    dpi = std::atoi(argv[2]);
  if (command == "layout")
    return Layout();
  if (command == "state") {
    Print(State(), true);
    return 0;
  }
  if (command == "expect")
    return Expect(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "click" && argc == 3) {
    const std::string which = argv[2];
    const int id = which == "play"    ? IDC_PLAY_BUTTON
                   : which == "pause" ? IDC_PAUSE_BUTTON
                                      : IDC_STOP_BUTTON;
    PostMessageW(Control(id), BM_CLICK, 0, 0);
    return 0;
  }
  if (command == "rowpoint" && argc == 3) {
    RECT row{};
    const HWND list = Control(IDC_TRACK_LIST);
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(std::atoi(argv[2])),
                 reinterpret_cast<LPARAM>(&row));
    POINT middle{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ClientToScreen(list, &middle);
    std::printf("%ld %ld\n", middle.x, middle.y);
    return 0;
  }
  if (command == "volumepoint") {
    const HWND volume = Control(IDC_VOLUME_BAR);
    RECT area;
    GetClientRect(volume, &area);
    POINT middle{area.right / 2, area.bottom / 2};
    ClientToScreen(volume, &middle);
    std::printf("%ld %ld\n", middle.x, middle.y);
    return 0;
  }
  if (command == "rename" && argc == 3)
    return Rename(argv[2]);
  if (command == "export" && argc == 3)
    return Export(argv[2]);
  if (command == "export-escape" && argc == 3)
    return ExportEscape(argv[2]);
  if (command == "about")
    return About();
  if (command == "appcommand" && argc == 3) {
    const std::string which = argv[2];
    const short appCommand = which == "play-pause" ? APPCOMMAND_MEDIA_PLAY_PAUSE
                             : which == "stop"     ? APPCOMMAND_MEDIA_STOP
                             : which == "next"     ? APPCOMMAND_MEDIA_NEXTTRACK
                             : which == "previous" ? APPCOMMAND_MEDIA_PREVIOUSTRACK
                                                   : 0;
    if (appCommand == 0)
      return 2;
    const HWND list = Control(IDC_TRACK_LIST);
    SendMessageW(list, WM_APPCOMMAND, reinterpret_cast<WPARAM>(list),
                 MAKELPARAM(0, FAPPCOMMAND_KEY | appCommand));
    return 0;
  }
  if (command == "thumb" && argc == 3) {
    const std::string which = argv[2];
    const int id = which == "previous"     ? IDM_THUMB_PREVIOUS
                   : which == "play-pause" ? IDM_THUMB_PLAY_PAUSE
                   : which == "next"       ? IDM_THUMB_NEXT
                                           : 0;
    if (id == 0)
      return 2;
    PostMessageW(MainWindow(), WM_COMMAND, MAKEWPARAM(id, THBN_CLICKED), 0);
    return 0;
  }
  if (command == "accessible")
    return Accessible();
  if (command == "stems-layout")
    return StemsLayout();
  if (command == "show-stems") {
    PostMessageW(MainWindow(), WM_COMMAND, IDM_SHOW_STEMS, 0);
    return 0;
  }
  if (command == "focus-elsewhere" && argc == 3)
    return FocusElsewhere(std::atoi(argv[2]));
  if (command == "stems" && argc >= 3)
    return Stems(std::string(argv[2]) == "shown", argc > 3 ? argv[3] : "");
  if (command == "smallest")
    return Smallest();
  if (command == "about-open")
    return Check(WaitForWindow(L"#32770", L"About Orvalis") != nullptr, "the About box is open");
  if (command == "menu")
    return Check(WaitForWindow(L"#32768", nullptr) != nullptr, "a popup menu is open");
  if (command == "frames") {
    std::printf("%lld\n",
                static_cast<long long>(SendMessageW(MainWindow(), WM_ORVALIS_FRAME_COUNT, 0, 0)));
    return 0;
  }
  if (command == "browse" && argc == 3)
    return Browse(std::string(argv[2]) == "ok");
  if (command == "dismiss" && argc == 3)
    return Dismiss(argv[2]);
  if (command == "no-game" && argc == 3) {
    const std::string which = argv[2];
    return NoGame(which == "choose" ? IDC_NOGAME_CHOOSE
                  : which == "demo" ? IDC_NOGAME_DEMO
                                    : IDCANCEL);
  }
  if (command == "minimise") {
    ShowWindow(MainWindow(), SW_MINIMIZE);
    return Check(IsIconic(MainWindow()) != 0, "the main window is minimised");
  }
  if (command == "front")
    return InFront();
  if (command == "windows") {
    std::printf("%d\n", MainWindowCount());
    return 0;
  }
  if (command == "close") {
    PostMessageW(MainWindow(), WM_CLOSE, 0, 0);
    return 0;
  }
  if (command == "program" && argc == 4)
    return Program(Widen(argv[2]), argv[3]);
  if (command == "move" && argc == 4) {
    SetWindowPos(MainWindow(), nullptr, std::atoi(argv[2]), std::atoi(argv[3]), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  if (command == "move-stems" && argc == 6) {
    SetWindowPos(FindWindowW(ORVALIS_STEMS_CLASS, nullptr), nullptr, std::atoi(argv[2]),
                 std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  if (command == "endsession") {
    const HWND main = MainWindow();
    if (SendMessageW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) == FALSE)
      return Check(false, "the window lets the session end");
    SendMessageW(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    return 0;
  }
  return 2;
}
