// Force-included by dev/check-paths.sh, never by a build: a std::filesystem::path made from
// a narrow string (std::string, const char*, a string literal) becomes a compile error.
// On Windows such a path is read in the ANSI code page, so "Jürgen" turns into something
// else; the program's UTF-8 strings become paths through PathFromUtf8 only. libstdc++ turns
// every narrow source (constructor, /, /=, +=, append, concat, assign) into a string_view
// for one conversion function, which this declaration deletes.
#pragma once

#include <filesystem>
#include <string_view>

template <> auto std::filesystem::path::_S_convert<std::string_view>(std::string_view) = delete;
