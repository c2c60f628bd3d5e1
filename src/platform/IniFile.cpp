#include "IniFile.h"

#include <algorithm>
#include <filesystem>

#include "platform/FileText.h"
#include "platform/Files.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
// SimpleIni writes "\r\n" on Windows, and doubles the line ends of kept comments when it
// does; it keeps "\n" here as everywhere, and Save gives the file the system's line ends.
#pragma push_macro("_WIN32")
#undef _WIN32
#include <SimpleIni.h>
#pragma pop_macro("_WIN32")

namespace orvalis {

namespace {

bool IsCommentOrBlank(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t\r");
  return first == std::string_view::npos || line[first] == ';' || line[first] == '#';
}

// The comment lines (with the blank lines among them) that follow the last entry or
// section header of the text. Lines end at '\n' or '\r', as the INI reader splits them, so
// an entry after a lone '\r' is never taken for part of a comment.
std::string TrailingComments(std::string_view text) {
  size_t tailStart = std::string_view::npos; // the first comment line of the tail
  for (size_t lineStart = 0; lineStart < text.size();) {
    const size_t lineEnd = std::min(text.find_first_of("\r\n", lineStart), text.size());
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    if (!IsCommentOrBlank(line))
      tailStart = std::string_view::npos;
    else if (tailStart == std::string_view::npos && line.find_first_not_of(" \t\r") != line.npos)
      tailStart = lineStart;
    lineStart = lineEnd + 1;
  }
  if (tailStart == std::string_view::npos)
    return {};
  std::string tail(text.substr(tailStart));
  if (tail.back() != '\n')
    tail += '\n';
  return tail;
}

} // namespace

struct IniFile::Data {
  Data() {
    ini.SetMultiKey(false);
    ini.SetSpaces(false);
  }
  CSimpleIniA ini;
};

IniFile::IniFile(std::string path) : path_(std::move(path)), data_(std::make_unique<Data>()) {}

IniFile::~IniFile() = default;

std::optional<std::string> IniFile::Load() {
  LoadText({});
  FileText file = ReadFileText(path_, kMaxBytes);
  switch (file.status) {
  case ReadStatus::Ok:
    LoadText(file.text);
    return std::nullopt;
  case ReadStatus::Missing:
    return std::nullopt;
  case ReadStatus::TooLarge:
    refuseSave_ = true;
    return "settings file " + path_ + " is too large to read";
  case ReadStatus::Failed:
    break;
  }
  refuseSave_ = true;
  return "cannot read settings file " + path_;
}

void IniFile::LoadText(std::string_view text) {
  data_->ini.Reset();
  refuseSave_ = false;
  trailingComments_ = TrailingComments(text);
  if (!text.empty())
    data_->ini.LoadData(text.data(), text.size());
}

std::optional<std::string> IniFile::Get(const std::string& section, const std::string& key) const {
  const char* value = data_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
  if (!value)
    return std::nullopt;
  return std::string(value);
}

void IniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
  data_->ini.SetValue(section.c_str(), key.c_str(), value.c_str());
}

void IniFile::Remove(const std::string& section, const std::string& key) {
  data_->ini.Delete(section.c_str(), key.c_str(), false);
}

std::string IniFile::Text() const {
  std::string text;
  data_->ini.Save(text, false);
  return text + trailingComments_;
}

std::optional<std::string> IniFile::Save() const {
  if (refuseSave_)
    return "settings file " + path_ + " exists but could not be read; it was not overwritten";
  namespace fs = std::filesystem;
  std::error_code error;
  // Writing through a link keeps the link (and the file it names) in place.
  fs::path target = PathFromUtf8(path_);
  if (fs::is_symlink(target, error)) {
    target = fs::canonical(target, error);
    if (error)
      return "cannot resolve settings file " + path_ + ": " + error.message();
  }
  fs::create_directories(target.parent_path(), error);
  if (error)
    return "cannot create the folder of settings file " + path_ + ": " + error.message();

  return WriteFileAtomically(Utf8FromPath(target), WithNativeLineEnds(Text()),
                             "settings file " + path_);
}

} // namespace orvalis
