// Orvalis for Windows: plays the adaptive music of Myst III: Exile from the game's own
// files. The one place where every part of the Windows program is made and wired.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "audio/MixerAudio.h"
#include "detection/uDetection.h"
#include "engine/Clock.h"
#include "platform/SpecialFolders.h"
#include "platform/System.h"
#include "player/Program.h"
#include "player/ViewSettings.h"
#include "render/Export.h"
#include "ui-win32/DataFolderDialog.h"
#include "ui-win32/ErrorBox.h"
#include "ui-win32/ResourceIds.h"
#include "ui-win32/SingleInstance.h"
#include "ui-win32/WideText.h"
#include "ui-win32/uAbout.h"
#include "ui-win32/uPlayer.h"

namespace orvalis {
namespace {

void Message(const std::string& text) {
  MessageBoxW(nullptr, Widen(text).c_str(), L"Orvalis", MB_OK);
}

// Keys for a modeless box of the program (the export's progress) go to its controls, as
// in any box: Tab moves between them, Escape and Enter press Cancel. Boxes that wait for an
// answer run a message loop of their own and never come here.
bool ForModelessBox(MSG& message) {
  const HWND active = GetActiveWindow();
  wchar_t kind[8] = {};
  return active != nullptr && GetClassNameW(active, kind, 8) > 0 &&
         std::wcscmp(kind, L"#32770") == 0 && IsDialogMessageW(active, &message);
}

// Text for the standard output or error (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE) of a program
// of the window subsystem: into the stream its starter handed over (a pipe, a file, a
// console), else onto the console it was started from, else in a message box.
void Tell(DWORD stream, const std::string& text) {
  if (text.empty())
    return;
  HANDLE handle = GetStdHandle(stream);
  HANDLE console = nullptr;
  if ((handle == nullptr || handle == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
    handle = console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    Message(text);
    return;
  }
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Widen(text);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  if (console != nullptr && console != INVALID_HANDLE_VALUE)
    CloseHandle(console);
}

// COM for this thread, for the taskbar, the accessibility layer and the shell's dialogs.
struct ComApartment {
  ComApartment() { started = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
  ~ComApartment() {
    if (started)
      CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool started = false;
};

[[nodiscard]] int Run(HINSTANCE instance) {
  DetectionContext context;
  context.Env = CurrentEnvironment();
  const StartUp start = SettleCommandLine(ProgramArguments(__argc, __argv), false, context);
  if (start.exitStatus) {
    Tell(STD_OUTPUT_HANDLE, start.out);
    Tell(STD_ERROR_HANDLE, start.err);
    return *start.exitStatus;
  }
  // A second start hands over to the first before it looks for the game or opens anything;
  // a data folder cannot be given to an Orvalis that already plays from one.
  const SingleInstance single;
  if (!single.Claimed()) {
    if (start.given) {
      Tell(STD_ERROR_HANDLE, kAlreadyRunningError);
      return 1;
    }
    SingleInstance::RaiseOther();
    return 0;
  }
  // A start that ends above has started nothing.
  const ComApartment com;
  ShellFolderDialog dialog;
  std::optional<DataLocation> location = FindDataFolder(start.given, context);
  if (!location)
    location = AskForDataFolder(instance, context, dialog, Message);
  if (!location) {
    Message(kDataRequiredMessage);
    return 1;
  }

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  SteadyClock clock;
  // The mixer's stream tables and command queue take over half a megabyte: not the stack.
  const auto audio = std::make_unique<audio::MixerAudio>(audio::AudioOutput::Device);
  Program program(clock, *audio, location->DataFolder);
  program.KeepNamesIn(context.Env);
  program.RememberViewIn(context.Env);

  TForm2* about = nullptr;
  TPlayerForm form(
      instance, program.engine, program.player, program.names,
      TPlayerForm::Hooks{
          .closing = [&] { program.End(); },
          .showAbout = [&] { about->ShowModal(form.Handle()); },
          .quit = [] { PostQuitMessage(0); },
          .soundDevice = [&] { return audio->OnDevice(); },
          .saveShowStems = [&](bool shown) { return SaveShowStems(context.Env, shown); },
          .saveNewPerformance = [&](bool on) { return SaveNewPerformance(context.Env, on); },
          .saveView = [&](const ViewState& view) { return program.SaveView(view); },
      });
  form.RestoreView(program.view);
  // The first track after a start sounds the same every time, unless the user asked for a
  // new performance at each start.
  const bool newPerformance = LoadNewPerformance(LocalSettingsPath(context.Env));
  form.ShowNewPerformance(newPerformance);
  if (newPerformance)
    program.StartPerformance(render::NewPerformanceNumber());
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  const HWND window = form.Handle();
  audio->WatchDevice([window] { PostMessageW(window, WM_ORVALIS_SOUND_DEVICE, 0, 0); });
  program.Start();
  form.FormCreate();
  form.ShowStems(program.view.stemsShown);
  TForm2 aboutBox(instance); // hidden until Help > About...
  about = &aboutBox;

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (ForModelessBox(message) || form.TranslateKeys(message))
      continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  if (const Status saved = SaveSource(context, *location); !saved)
    Message(saved.Error());
  return static_cast<int>(message.wParam);
}

} // namespace
} // namespace orvalis

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return orvalis::Guarded<int>(nullptr, 1, [&] { return orvalis::Run(instance); });
}
