// Orvalis for Windows: plays the adaptive music of Myst III: Exile from the game's own
// files. The one place where every part of the Windows program is made and wired.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/MixerAudio.h"
#include "detection/uDetection.h"
#include "engine/Clock.h"
#include "platform/SpecialFolders.h"
#include "platform/System.h"
#include "player/Program.h"
#include "ui-win32/DataFolderDialog.h"
#include "ui-win32/ErrorBox.h"
#include "ui-win32/ResourceIds.h"
#include "ui-win32/WideText.h"
#include "ui-win32/uAbout.h"
#include "ui-win32/uPlayer.h"

namespace orvalis {
namespace {

void Message(const std::string& text) {
  MessageBoxW(nullptr, Widen(text).c_str(), L"Orvalis", MB_OK);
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
  const ComApartment com;
  DetectionContext context;
  context.Env = CurrentEnvironment();

  // --data-folder DIR: the game's folder or its M3DATA, for this run only.
  std::optional<DataLocation> given;
  const std::vector<std::string> arguments = ProgramArguments(__argc, __argv);
  for (size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] != "--data-folder")
      continue;
    const DataFolderArgument argument = ValidateDataFolderArgument(arguments[i + 1]);
    if (!argument.error.empty()) {
      Message(argument.error);
      return 2;
    }
    given = argument.location;
  }
  const std::optional<DataLocation> location =
      FindDataFolder(given, context, PickFolderWithShellDialog, Message);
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

  TForm2* about = nullptr;
  TPlayerForm form(instance, program.engine, program.player, program.names,
                   TPlayerForm::Hooks{
                       .closing = [&] { program.End(); },
                       .showAbout = [&] { about->ShowModal(form.Handle()); },
                       .quit = [] { PostQuitMessage(0); },
                       .soundDevice = [&] { return audio->OnDevice(); },
                   });
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  const HWND window = form.Handle();
  audio->WatchDevice([window] { PostMessageW(window, WM_ORVALIS_SOUND_DEVICE, 0, 0); });
  program.Start();
  form.FormCreate();
  TForm2 aboutBox(instance); // hidden until Help > About...
  about = &aboutBox;

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  if (auto error = SaveSource(context, *location))
    Message(*error);
  return static_cast<int>(message.wParam);
}

} // namespace
} // namespace orvalis

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return orvalis::Guarded<int>(nullptr, 1, [&] { return orvalis::Run(instance); });
}
