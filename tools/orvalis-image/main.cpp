// orvalis-image: loads one picture through the image pipeline, prints its description and
// optionally writes the converted pixels, so a picture can be checked against the pipeline.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "imaging/uImageLoader.h"

namespace {

using orvalis::TImageKind;
using orvalis::TPixelLayout;

constexpr const char* Usage =
    "usage: orvalis-image FILE --kind png|jpg|zap|tga [--layout LAYOUT] [--out RAW]\n"
    "\n"
    "Loads FILE through the Orvalis image pipeline and prints\n"
    "  WIDTH HEIGHT BITSPERPIXEL HASALPHA RAWKIND\n"
    "as the format helper reported them. With --out, writes the converted pixels (top row\n"
    "first, rows packed) to RAW.\n"
    "\n"
    "  --kind KIND      the picture's format: png, jpg, zap or tga\n"
    "  --layout LAYOUT  bgr24, bgra32 (default), bgrx32, abgr32, gray8, alpha8,\n"
    "                   grayalpha16 or alphagray16\n"
    "  --out RAW        file to write the pixels to\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: 0 loaded, 2 bad arguments or a picture the pipeline refuses, 1 output\n"
    "could not be written.\n";

struct KindName {
  std::string_view name;
  TImageKind kind;
};
constexpr std::array<KindName, 4> Kinds = {{
    {"png", orvalis::ikPng},
    {"jpg", orvalis::ikJpg},
    {"zap", orvalis::ikZap},
    {"tga", orvalis::ikTga},
}};

constexpr std::array<std::string_view, orvalis::PixelLayoutCount> LayoutNames = {
    "bgr24", "bgra32", "bgrx32", "abgr32", "gray8", "alpha8", "grayalpha16", "alphagray16"};

int Fail(int status, const std::string& message) {
  std::cerr << "orvalis-image: error: " << message << "\n";
  return status;
}

struct Options {
  std::string file;
  std::optional<TImageKind> kind;
  TPixelLayout layout = orvalis::plBGRA32;
  std::string out;
};

// Parses the arguments; returns an error message, or nothing when they are good.
std::optional<std::string> Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    const bool takesValue = arg == "--kind" || arg == "--layout" || arg == "--out";
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    } else if (takesValue) {
      if (i + 1 >= argc)
        return arg + " needs a value";
      value = argv[++i];
    }
    if (arg == "--kind") {
      options.kind.reset();
      for (const KindName& k : Kinds)
        if (k.name == value)
          options.kind = k.kind;
      if (!options.kind)
        return "unknown kind '" + value + "' (png, jpg, zap or tga)";
    } else if (arg == "--layout") {
      size_t l = 0;
      while (l < LayoutNames.size() && LayoutNames[l] != value)
        ++l;
      if (l == LayoutNames.size())
        return "unknown layout '" + value + "'";
      options.layout = static_cast<TPixelLayout>(l);
    } else if (arg == "--out") {
      options.out = value;
    } else if (arg.starts_with("-") && arg != "-") {
      return "unknown option '" + arg + "'";
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      return "more than one FILE given";
    }
  }
  if (options.file.empty())
    return "no FILE given";
  if (!options.kind)
    return "--kind is required";
  return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "orvalis-image " << ORVALIS_VERSION << "\n";
      return 0;
    }
  }
  Options options;
  if (const std::optional<std::string> problem = Parse(argc, argv, options))
    return Fail(2, *problem + " (see --help)");

  std::ifstream in(options.file, std::ios::binary | std::ios::ate);
  if (!in)
    return Fail(2, "cannot open " + options.file);
  const std::streamoff length = in.tellg();
  in.seekg(0);
  if (length < 0 || length > INT32_MAX)
    return Fail(2, options.file + ": file is too large");

  orvalis::TRImageLoader loader;
  try {
    loader.LoadFromStream(in, static_cast<int32_t>(length), *options.kind, options.layout);
  } catch (const orvalis::ImageError& e) {
    return Fail(2, options.file + ": " + e.what());
  }
  const orvalis::TImageInfo& info = loader.Info;
  std::cout << info.Width << ' ' << info.Height << ' ' << unsigned{info.BitsPerPixel} << ' '
            << (info.HasAlpha ? 1 : 0) << ' ' << info.RawKind << "\n";

  if (!options.out.empty()) {
    std::ofstream out(options.out, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(loader.Pixels.data()), loader.PixelsSize);
    out.close();
    if (!out)
      return Fail(1, "cannot write " + options.out);
  }
  return 0;
}
