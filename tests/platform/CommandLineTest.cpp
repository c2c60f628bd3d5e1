// The command line handed to a program we start splits back into the words we gave, as the
// started program's own CommandLineToArgvW reads it.

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WindowsSystem.h"

namespace orvalis {
namespace {

std::vector<std::wstring> Split(const std::wstring& line) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> split(words, words + count);
  LocalFree(words);
  return split;
}

TEST(CommandLine, SplitsBackIntoTheWordsGiven) {
  const std::vector<std::wstring> cases[] = {
      {L"C:\\Users\\Jürgen Ääß\\AppData\\Local\\Thandry\\Orvalis\\demo"},
      {L"C:\\folder\\"},          // a trailing backslash before the closing quote
      {L"C:\\folder\\\\"},        // two of them
      {L"say \"hi\"", L"a\\\"b"}, // quotes, and a backslash before one
      {L""},                      // an empty word is still a word
      {L"-x", L"Ж 🎵", L"tab\there"},
  };
  for (const std::vector<std::wstring>& words : cases) {
    std::vector<std::wstring> line{L"C:\\Program Files\\Orvalis\\tool.exe"};
    line.insert(line.end(), words.begin(), words.end());
    EXPECT_EQ(Split(CommandLineOf(line)), line);
  }
}

} // namespace
} // namespace orvalis
