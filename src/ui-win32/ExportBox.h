#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/Export.h"

namespace orvalis {

// File > Export...: a modal box, from the dialog template EXPORTBOX, that asks what to
// export: the track (the selected row by its shown name), the length in minutes (1 to 24
// hours, 60 to start with), Auto advance, the fade in seconds (10; 0 for a cut), the
// performance number (`seed`, shown so that the same export can be made again) and the
// file (the format by its extension, Browse... opens the save dialog with the four formats).
// A field out of range is named in the box, which stays open. Nothing on Cancel.
[[nodiscard]] std::optional<render::ExportRequest>
AskExport(HINSTANCE instance, HWND owner, const std::vector<std::string>& names, int32_t row,
          bool autoAdvance, uint32_t seed, const std::string& dataFolder);

// The export running, in a box of its own (EXPORTPROGRESS) beside the window: the common
// progress bar, the time left and Cancel, which stops it at once and leaves no file. When it
// has ended it posts `endedMessage` to its owner, which then reads Result and lets it go.
class ExportProgress {
public:
  ExportProgress(HINSTANCE instance, HWND owner, UINT endedMessage, render::ExportRequest request);
  ~ExportProgress();
  ExportProgress(const ExportProgress&) = delete;
  ExportProgress& operator=(const ExportProgress&) = delete;

  HWND Handle() const { return box_; }
  // Called with the share done (0 .. 1) each time the box shows it anew.
  std::function<void(double)> onProgress;
  // 0 .. 1 of the export done.
  [[nodiscard]] double Fraction() const { return fraction_; }
  // Once ended: the message to show (where the file is, or what failed; empty after a
  // cancel) and whether the file is in place.
  struct Result {
    std::string message;
    bool done = false;
  };
  [[nodiscard]] const Result& Ended() const { return result_; }

private:
  static INT_PTR CALLBACK Proc(HWND box, UINT message, WPARAM w, LPARAM l);
  void Poll();
  void End(Result result);

  HWND owner_;
  UINT endedMessage_;
  HWND box_ = nullptr;
  std::unique_ptr<render::ExportJob> job_;
  ULONGLONG start_ = GetTickCount64();
  double fraction_ = 0;
  Result result_;
};

} // namespace orvalis
