// The Windows side of the launcher: CreateProcessW, with the output streams in files of the
// scratch folder and the command line quoted as the C runtime splits it again.

#include "ToolRun.h"

#include <windows.h>

#include <stdexcept>

#include "platform/WindowsSystem.h"
#include "platform/WindowsText.h"

namespace orvalis::e2e {

namespace fs = std::filesystem;

namespace {

HANDLE Inherited(const fs::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot open " + path.string());
  return file;
}

} // namespace

RunningTool StartTool(const std::string& program, const std::vector<std::string>& args,
                      const fs::path& scratch, const std::optional<std::vector<std::string>>& env) {
  const std::wstring application = Wide(program);
  std::vector<std::wstring> words{application};
  for (const std::string& arg : args)
    words.push_back(Wide(arg));
  std::wstring line = CommandLineOf(words);
  // NAME=value entries, each ending in a null character, and one more at the end.
  std::wstring block;
  for (const std::string& entry : env.value_or(std::vector<std::string>{}))
    block += Wide(entry) + L'\0';
  block += L'\0';

  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = Inherited(L"NUL", GENERIC_READ, OPEN_EXISTING);
  start.hStdOutput = Inherited(scratch / "stdout.txt", GENERIC_WRITE, CREATE_ALWAYS);
  start.hStdError = Inherited(scratch / "stderr.txt", GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION started{};
  const BOOL made = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                                   CREATE_UNICODE_ENVIRONMENT, env ? block.data() : nullptr,
                                   nullptr, &start, &started);
  for (HANDLE stream : {start.hStdInput, start.hStdOutput, start.hStdError})
    CloseHandle(stream);
  if (!made)
    throw std::runtime_error("cannot start " + program);
  CloseHandle(started.hThread);
  RunningTool tool;
  tool.process = started.hProcess;
  tool.program = program;
  tool.scratch = scratch;
  return tool;
}

ToolResult FinishTool(const RunningTool& tool) {
  const HANDLE process = tool.process;
  DWORD code = 0;
  const bool ended =
      WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
  CloseHandle(process);
  if (!ended)
    throw std::runtime_error("lost " + tool.program);
  ToolResult result;
  // An exception code (access violation and the like) is no exit status.
  result.status = code >= 0xC0000000 ? -1 : static_cast<int>(code);
  result.out = ReadBytes(tool.scratch / "stdout.txt");
  result.err = ReadBytes(tool.scratch / "stderr.txt");
  fs::remove(tool.scratch / "stdout.txt");
  fs::remove(tool.scratch / "stderr.txt");
  return result;
}

} // namespace orvalis::e2e
