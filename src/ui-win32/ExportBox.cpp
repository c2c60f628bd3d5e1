/*
 * Asks what to export in a modal box, then runs the export behind a progress box. AskExport passes
 * an Asked on its own stack to AskProc, which fills the fields from it; on OK, Take leaves a
 * checked request in it. ExportProgress hands such a request to a render::ExportJob and polls it
 * from a window timer, so the bar, the time left and onProgress are updated on the thread that
 * owns the box. A finish and a cancel both drop the job and go through End, which stores the
 * result and notifies the owner.
 */
#include "ui-win32/ExportBox.h"

#include <commctrl.h>
#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "ui-win32/ErrorBox.h"
#include "ui-win32/ResourceIds.h"
#include "ui-win32/WideText.h"

namespace orvalis {

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 100;
constexpr int kProgressSteps = 1000;
constexpr int kLongestFade = 60; // seconds: the shortest export

// Holds references to AskExport's arguments, which stay valid because the modal call returns after
// the box has closed. The request stays empty until Take accepts the fields.
struct Asked {
  const std::vector<std::string>& names;
  int32_t row;
  bool autoAdvance;
  uint32_t seed;
  const std::string& dataFolder;
  std::optional<render::ExportRequest> request;
};

// A shown name as a file name: without the characters a folder or drive would take.
std::string FileNameOf(std::string name) {
  for (char& c : name)
    if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
      c = '-';
  return name;
}

std::string MusicFolder() {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Music, 0, nullptr, &path)))
    folder = Narrow(path);
  CoTaskMemFree(path);
  return folder;
}

// The file's name with its name part replaced by the track's, keeping its folder and
// extension.
std::string FileFor(const std::string& file, const std::string& track) {
  const size_t slash = file.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
  // A dot ahead of the last slash belongs to a folder, not to the file: "C:\v1.2\song" has no
  // extension and gets .flac, while "C:\v1.2\song.mp3" keeps .mp3.
  const size_t dot = file.find_last_of('.');
  const std::string extension =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? ".flac"
                                                                              : file.substr(dot);
  return folder + FileNameOf(track) + extension;
}

std::string ItemText(HWND box, int id) {
  return WindowText(GetDlgItem(box, id));
}

// A decimal number 0 .. most, or nothing.
std::optional<uint64_t> Number(const std::string& text, uint64_t most) {
  // Ten digits are enough for UINT32_MAX (4294967295) and far inside 64 bits, so strtoull cannot
  // overflow. Signs, spaces and longer runs of leading zeros are refused.
  if (text.empty() || text.size() > 10 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const uint64_t value = std::strtoull(text.c_str(), nullptr, 10);
  if (value > most)
    return std::nullopt;
  return value;
}

void Browse(HWND box) {
  std::wstring file = Widen(ItemText(box, IDC_EXPORT_FILE));
  // The dialog writes its answer into this same buffer, so it is enlarged beyond the current name;
  // the added characters are zeros, which end the name it starts with.
  file.resize(std::max<size_t>(file.size(), MAX_PATH * 4) + 1);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = box;
  dialog.lpstrFilter = L"FLAC (*.flac)\0*.flac\0WAV (*.wav)\0*.wav\0MP3 (*.mp3)\0*.mp3\0"
                       L"Opus (*.opus, *.ogg)\0*.opus;*.ogg\0";
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrDefExt = L"flac";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (GetSaveFileNameW(&dialog))
    SetDlgItemTextW(box, IDC_EXPORT_FILE, file.c_str());
}

// The request of the fields, or the problem named in the box.
bool Take(HWND box, Asked& asked) {
  const auto say = [box](const char* text) {
    SetDlgItemTextW(box, IDC_EXPORT_PROBLEM, Widen(text).c_str());
    return false;
  };
  const auto minutes = Number(ItemText(box, IDC_EXPORT_LENGTH), render::kLongestExport / 60);
  if (!minutes || *minutes < 1)
    return say("The length is 1 to 1440 minutes.");
  const auto fade = Number(ItemText(box, IDC_EXPORT_FADE), kLongestFade);
  if (!fade)
    return say("The fade is 0 to 60 seconds.");
  const auto seed = Number(ItemText(box, IDC_EXPORT_SEED), UINT32_MAX);
  if (!seed)
    return say("The performance number is 0 to 4294967295.");
  const std::string file = ItemText(box, IDC_EXPORT_FILE);
  if (!render::SoundFormatOf(file))
    return say("The file's name must end in .flac, .wav, .mp3, .opus or .ogg.");
  render::ExportRequest request;
  // The combo box's index serves directly as the index in names, so the box must keep the order in
  // which AskProc added them, unsorted.
  request.row =
      static_cast<int32_t>(SendDlgItemMessageW(box, IDC_EXPORT_TRACK, CB_GETCURSEL, 0, 0));
  request.trackName = asked.names[static_cast<size_t>(request.row)];
  request.dataFolder = asked.dataFolder;
  request.seconds = static_cast<int64_t>(*minutes) * 60;
  request.autoAdvance = IsDlgButtonChecked(box, IDC_EXPORT_AUTO) == BST_CHECKED;
  request.fadeSeconds = static_cast<int64_t>(*fade);
  request.seed = static_cast<uint32_t>(*seed);
  request.file = file;
  asked.request = request;
  return true;
}

// Keeps the Asked pointer in DWLP_USER from WM_INITDIALOG on, so that the later commands reach the
// data on AskExport's stack.
INT_PTR CALLBACK AskProc(HWND box, UINT message, WPARAM w, LPARAM l) {
  return Guarded<INT_PTR>(box, FALSE, [&]() -> INT_PTR {
    auto* asked = reinterpret_cast<Asked*>(GetWindowLongPtrW(box, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(box, DWLP_USER, l);
      asked = reinterpret_cast<Asked*>(l);
      const HWND tracks = GetDlgItem(box, IDC_EXPORT_TRACK);
      for (const std::string& name : asked->names)
        SendMessageW(tracks, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(name).c_str()));
      // A negative row falls back to the first track. The same row indexes names below, so names
      // must not be empty.
      const int32_t row = std::max(asked->row, 0);
      SendMessageW(tracks, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
      SetDlgItemInt(box, IDC_EXPORT_LENGTH, 60, FALSE);
      CheckDlgButton(box, IDC_EXPORT_AUTO, asked->autoAdvance ? BST_CHECKED : BST_UNCHECKED);
      SetDlgItemInt(box, IDC_EXPORT_FADE, 10, FALSE);
      SetDlgItemTextW(box, IDC_EXPORT_SEED, std::to_wstring(asked->seed).c_str());
      // FileFor replaces the name x: a track "Intro" gives Intro.flac in the Music folder, or
      // without a folder when that is unknown. CB_SETCURSEL sends no CBN_SELCHANGE, so it is done
      // here.
      const std::string music = MusicFolder();
      SetDlgItemTextW(box, IDC_EXPORT_FILE,
                      Widen(FileFor((music.empty() ? "" : music + "\\") + "x.flac",
                                    asked->names[static_cast<size_t>(row)]))
                          .c_str());
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(w)) {
      case IDC_EXPORT_TRACK:
        // Another track changes the name alone; the folder and extension in the field stay.
        if (HIWORD(w) == CBN_SELCHANGE) {
          const auto row = SendDlgItemMessageW(box, IDC_EXPORT_TRACK, CB_GETCURSEL, 0, 0);
          SetDlgItemTextW(
              box, IDC_EXPORT_FILE,
              Widen(FileFor(ItemText(box, IDC_EXPORT_FILE), asked->names[static_cast<size_t>(row)]))
                  .c_str());
        }
        return TRUE;
      case IDC_EXPORT_BROWSE:
        Browse(box);
        return TRUE;
      case IDOK:
        if (Take(box, *asked))
          EndDialog(box, IDOK);
        return TRUE;
      case IDCANCEL:
        EndDialog(box, IDCANCEL);
        return TRUE;
      default:
        return FALSE;
      }
    default:
      return FALSE;
    }
  });
}

std::wstring TimeText(double seconds) {
  // Rounds to whole seconds first, so 59.6 is shown as 1:00 and not as 0:60; 3725.2 gives 1:02:05.
  const auto s = static_cast<long>(seconds + 0.5);
  wchar_t text[64];
  if (s >= 3600)
    std::swprintf(text, 64, L"Time left: %ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::swprintf(text, 64, L"Time left: %ld:%02ld", s / 60, s % 60);
  return text;
}

} // namespace

std::optional<render::ExportRequest> AskExport(HINSTANCE instance, HWND owner,
                                               const std::vector<std::string>& names, int32_t row,
                                               bool autoAdvance, uint32_t seed,
                                               const std::string& dataFolder) {
  Asked asked{names, row, autoAdvance, seed, dataFolder, std::nullopt};
  // A result other than IDOK counts as no request, which covers Cancel as well as a box that could
  // not be created.
  if (DialogBoxParamW(instance, L"EXPORTBOX", owner, AskProc, reinterpret_cast<LPARAM>(&asked)) !=
      IDOK)
    return std::nullopt;
  return asked.request;
}

ExportProgress::ExportProgress(HINSTANCE instance, HWND owner, UINT endedMessage,
                               render::ExportRequest request)
    : owner_(owner), endedMessage_(endedMessage) {
  const std::string title = "Exporting " + request.trackName + "...";
  job_ = std::make_unique<render::ExportJob>(std::move(request));
  box_ =
      CreateDialogParamW(instance, L"EXPORTPROGRESS", owner, Proc, reinterpret_cast<LPARAM>(this));
  SetDlgItemTextW(box_, IDC_EXPORT_WHAT, Widen(title).c_str());
  SendDlgItemMessageW(box_, IDC_EXPORT_BAR, PBM_SETRANGE32, 0, kProgressSteps);
  SetTimer(box_, kPollTimer, kPollMs, nullptr);
  ShowWindow(box_, SW_SHOW);
}

// The box is destroyed while the members still exist, since DestroyWindow sends messages that
// reach Proc with the pointer to this object.
ExportProgress::~ExportProgress() {
  job_.reset(); // a cancel, when it still runs
  if (box_)
    DestroyWindow(box_);
}

INT_PTR CALLBACK ExportProgress::Proc(HWND box, UINT message, WPARAM w, LPARAM l) {
  return Guarded<INT_PTR>(box, FALSE, [&]() -> INT_PTR {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(box, DWLP_USER, l);
      return TRUE;
    }
    auto* self = reinterpret_cast<ExportProgress*>(GetWindowLongPtrW(box, DWLP_USER));
    if (self == nullptr)
      return FALSE;
    if (message == WM_TIMER && w == kPollTimer) {
      self->Poll();
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(w) == IDCANCEL) {
      // Waits at most for the frame being rendered, and removes the file begun.
      self->job_.reset();
      self->End({});
      return TRUE;
    }
    return FALSE;
  });
}

void ExportProgress::Poll() {
  // KillTimer does not remove a WM_TIMER already in the queue, so a poll can still come after the
  // job is gone.
  if (!job_)
    return;
  fraction_ = job_->Fraction();
  SendDlgItemMessageW(box_, IDC_EXPORT_BAR, PBM_SETPOS,
                      static_cast<WPARAM>(fraction_ * kProgressSteps), 0);
  if (onProgress)
    onProgress(fraction_);
  // The time left assumes the pace so far: 30 s for a fraction of 0.25 gives 30 * 0.75 / 0.25 = 90
  // s, shown as 1:30. At 0 there is no pace yet, and the formula would divide by zero.
  if (fraction_ > 0) {
    const double elapsed = static_cast<double>(GetTickCount64() - start_) / 1000.0;
    SetDlgItemTextW(box_, IDC_EXPORT_LEFT, TimeText(elapsed * (1 - fraction_) / fraction_).c_str());
  }
  if (!job_->Finished())
    return;
  const std::string error = job_->Error();
  const std::string file = job_->Request().file;
  job_.reset();
  End(error.empty() ? Result{"Exported to " + file, true}
                    : Result{"The export failed: " + error, false});
}

// Posted, not sent: the owner may delete this object on the message, which must not happen while
// Poll or Proc is still running on it. The box is hidden here and destroyed with the object.
void ExportProgress::End(Result result) {
  KillTimer(box_, kPollTimer);
  ShowWindow(box_, SW_HIDE);
  result_ = std::move(result);
  PostMessageW(owner_, endedMessage_, 0, 0);
}

} // namespace orvalis
