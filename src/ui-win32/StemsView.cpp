/*
 * Shows the stems being played in a tool window owned by the main one. The constructor builds the
 * window and its controls, and ApplyDpi gives them their font, widths and places, again after a
 * change of monitor scale. While the window is visible, FrameShown calls Refresh whenever refresh_
 * says it is due; Refresh takes a snapshot through take_ and changes just what differs from the
 * texts and rows remembered as shown. Closing hides the window, so its place and contents stay for
 * the next Show.
 */
#include "ui-win32/StemsView.h"

#include <commctrl.h>

#include <stdexcept>

#include "player/StemsTable.h"
#include "ui-win32/DpiScale.h"
#include "ui-win32/ResourceIds.h"
#include "ui-win32/WideText.h"
#include "ui-win32/WindowClass.h"
#include "ui-win32/WindowPlaces.h"

namespace orvalis {

namespace {

// The designed client area and layout, in pixels at 96 dpi: the two lines above the list,
// which fills the rest.
constexpr SIZE kStemsDesigned{504, 320};
constexpr DWORD kStemsStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kStemsExtendedStyle = WS_EX_TOOLWINDOW;
// Built from the same styles as the window itself, so that the border reckoned for a saved place
// is the one it has.
constexpr WindowFrame kStemsFrame{kStemsStyle, kStemsExtendedStyle, false};
constexpr Placement kStemsPlacements[] = {
    {IDC_STEMS_TRACK, 8, 8, 488, 16, true, false},
    {IDC_STEMS_STAGE, 8, 24, 488, 16, true, false},
    {IDC_STEMS_LANES, 8, 44, 488, 268, true, true},
};
constexpr const char* kStemsViewName = "the stems view"; // in errors
constexpr int kStemsGap = 8;                             // between the owner's frame and this one's
// At 96 dpi, one for each column in StemsColumnTitle's order. ApplyDpi scales them: 125 becomes
// 188 at 144 dpi (187.5 rounded).
constexpr int kStemsColumnWidths[scColumns] = {125, 75, 40, 70, 55, 80, 40};

// The text last set is kept in shown, so an unchanged line causes no repaint.
void SetText(HWND control, std::string& shown, const std::string& text) {
  if (text == shown)
    return;
  shown = text;
  SetWindowTextW(control, Widen(text).c_str());
}

} // namespace

StemsWindow::StemsWindow(HINSTANCE instance, HWND owner, std::function<StemsSnapshot()> take)
    : owner_(owner), take_(std::move(take)) {
  RegisterWindowClass(instance, ORVALIS_STEMS_CLASS, WindowProc);
  // Owned by the main window: above it, minimised and closed with it, not on the taskbar.
  window_ = CreateWindowExW(kStemsExtendedStyle, ORVALIS_STEMS_CLASS, L"Stems", kStemsStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, kStemsDesigned.cx, kStemsDesigned.cy,
                            owner, nullptr, instance, this);
  if (window_ == nullptr)
    throw std::runtime_error("The stems view cannot be created.");
  track_ = MakeControl(window_, instance, WC_STATICW, SS_LEFT | SS_NOPREFIX, 0, IDC_STEMS_TRACK,
                       kStemsViewName);
  stage_ = MakeControl(window_, instance, WC_STATICW, SS_LEFT | SS_NOPREFIX, 0, IDC_STEMS_STAGE,
                       kStemsViewName);
  lanes_ =
      MakeControl(window_, instance, WC_LISTVIEWW,
                  WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                  WS_EX_CLIENTEDGE, IDC_STEMS_LANES, kStemsViewName);
  ListView_SetExtendedListViewStyle(lanes_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  for (int column = 0; column < scColumns; ++column) {
    std::wstring title = Widen(StemsColumnTitle(column));
    LVCOLUMNW description{};
    description.mask = LVCF_TEXT | LVCF_FMT;
    description.fmt = column == scVolume || column == scLoops ? LVCFMT_RIGHT : LVCFMT_LEFT;
    description.pszText = title.data();
    ListView_InsertColumn(lanes_, column, &description);
  }
  accessibleNames_.Name(lanes_, L"Stems playing");
  // Laid out at the dpi of the owner's monitor, where it first shows.
  dpi_ = WindowDpi(owner);
  // Until now the designed size was the outer size; this adds the border and the scale. dpi_ is
  // set first because the resize sends WM_SIZE, which lays the controls out with it.
  const SIZE frame = FrameSize(kStemsDesigned, kStemsStyle, kStemsExtendedStyle, false, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, frame.cx, frame.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ApplyDpi();
}

StemsWindow::~StemsWindow() {
  // The system destroys an owned window together with its owner, so the handle may be gone
  // already. The font goes after the window whose controls draw with it.
  if (IsWindow(window_))
    DestroyWindow(window_);
  if (font_ != nullptr)
    DeleteObject(font_);
}

// The font and the columns at the window's dpi, and every control in its place.
void StemsWindow::ApplyDpi() {
  const HFONT font = ProgramFont(dpi_);
  // WM_SETFONT does not copy the font, so the controls must have the new one before the old one is
  // deleted.
  for (HWND control : {track_, stage_, lanes_})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (font_ != nullptr)
    DeleteObject(font_);
  font_ = font;
  for (int column = 0; column < scColumns; ++column)
    ListView_SetColumnWidth(lanes_, column, Scaled(kStemsColumnWidths[column], dpi_));
  PlaceControls(window_, kStemsPlacements, kStemsDesigned, dpi_, true);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT CALLBACK StemsWindow::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  // The object's pointer arrives with WM_NCCREATE; a message before it, such as WM_GETMINMAXINFO,
  // finds null and gets the default handling.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<StemsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr)
    return DefWindowProcW(window, message, w, l);
  switch (message) {
  case WM_SIZE:
    // WM_SIZE can come while the constructor is still making the controls. The list is made last,
    // so once it is set the other two exist as well.
    if (self->lanes_ != nullptr)
      PlaceControls(window, kStemsPlacements, kStemsDesigned, self->dpi_, true);
    return 0;
  case WM_DPICHANGED: { // moved to a monitor of another scale: the size it suggests, relaid
    // Set ahead of SetWindowPos, whose WM_SIZE already lays out at dpi_.
    self->dpi_ = HIWORD(w);
    const RECT* suggested = reinterpret_cast<const RECT*>(l);
    SetWindowPos(window, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    self->ApplyDpi();
    return 0;
  }
  case WM_CLOSE: // the close box hides the view; the main window's close ends it
    self->Show(false);
    if (self->onClosed)
      self->onClosed();
    return 0;
  default:
    return DefWindowProcW(window, message, w, l);
  }
}

void StemsWindow::Show(bool shown) {
  if (!shown) {
    ShowWindow(window_, SW_HIDE);
    return;
  }
  if (IsWindowVisible(window_))
    return;
  if (!placed_) { // beside the main window, the first time
    RECT frame;
    GetWindowRect(owner_, &frame);
    SetWindowPos(window_, nullptr, frame.right + Scaled(kStemsGap, dpi_), frame.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    placed_ = true;
  }
  // Shown without taking the focus from the main window. Refresh follows because FrameShown does
  // nothing while the view is hidden, so the rows may be old.
  ShowWindow(window_, SW_SHOWNOACTIVATE);
  Refresh();
}

void StemsWindow::RestorePlace(const std::optional<WindowPlace>& place) {
  if (orvalis::RestorePlace(window_, place, kStemsFrame, dpi_))
    placed_ = true;
}

std::optional<WindowPlace> StemsWindow::Place() const {
  // Before the first placement the position is merely the system's default, so there is no place
  // to report.
  if (!placed_)
    return std::nullopt;
  return PlaceOf(window_, kStemsFrame, dpi_);
}

bool StemsWindow::Watching() const {
  return IsWindowVisible(window_) != FALSE;
}

void StemsWindow::FrameShown() {
  if (!Watching())
    return;
  if (refresh_.Due())
    Refresh();
}

// A row's cells, those that differ from `before` only (every one for a new row).
void StemsWindow::SetCells(int row, const StemLane& lane, const StemLane* before) {
  for (int column = 0; column < scColumns; ++column) {
    const std::string text = StemsCell(lane, column);
    if (before != nullptr && StemsCell(*before, column) == text)
      continue;
    std::wstring wide = Widen(text);
    ListView_SetItemText(lanes_, row, column, wide.data());
  }
}

void StemsWindow::Refresh() {
  const StemsSnapshot snapshot = take_();
  SetText(track_, shownTrack_, StemsTrackLine(snapshot));
  SetText(stage_, shownStage_, StemsStageLine(snapshot));
  // The performance in use, in the title: the list view keeps the window's whole width.
  SetText(window_, shownTitle_, "Stems, performance " + std::to_string(snapshot.performance));
  // shown_ mirrors the list row for row, and the steps below change both together.
  StemRowsUpdate update = UpdateStemRows(shown_, snapshot.lanes);
  if (update.removed.empty() && update.changed.empty() && update.rows.size() == update.kept)
    return;
  SendMessageW(lanes_, WM_SETREDRAW, FALSE, 0);
  // Each index is used after the earlier deletions, in the list and in shown_ alike, so removed
  // has to come in an order that allows this, such as highest first.
  for (size_t row : update.removed) {
    ListView_DeleteItem(lanes_, static_cast<int>(row));
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(row));
  }
  for (size_t row : update.changed)
    SetCells(static_cast<int>(row), update.rows[row], &shown_[row]);
  // The rows from kept on are new and go to the end: with 3 kept of 5, rows 3 and 4 are inserted.
  for (size_t row = update.kept; row < update.rows.size(); ++row) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(row);
    std::wstring stem = Widen(update.rows[row].stem);
    item.pszText = stem.data();
    ListView_InsertItem(lanes_, &item);
    SetCells(static_cast<int>(row), update.rows[row], nullptr);
  }
  shown_ = std::move(update.rows);
  // Switching redraw back on does not paint what changed meanwhile, so the list is invalidated.
  SendMessageW(lanes_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(lanes_, nullptr, FALSE);
}

} // namespace orvalis
