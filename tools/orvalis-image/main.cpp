// orvalis-image: loads one picture through the image pipeline, prints its description and
// optionally writes the converted pixels, so a picture can be checked against the pipeline.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/uImageLoader.h"
#include "imaging/uTgaImage.h"
#include "platform/Files.h"
#include "platform/OutputFile.h"
#include "platform/System.h"

namespace {

using orvalis::TImageKind;
using orvalis::TPixelLayout;

constexpr const char* Usage =
    "Usage: orvalis-image FILE --kind png|jpg|zap|tga [--layout LAYOUT] [--out RAW]\n"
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
    "RAW is replaced only once it is written whole; a FIFO or a device is written as it is.\n"
    "\n"
    "Exit status: 0 loaded; 2 bad arguments, an output that cannot be made, a picture the\n"
    "pipeline refuses or whose data does not cover its size, or a run-length encoded TGA\n"
    "(not read); 1 output could not be written.\n";

// One accepted --kind word and the loader's value for it.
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

// Parse casts a name's position straight to TPixelLayout, so the names must stand in the order of
// that enumeration: a swap here would still compile, but convert to the wrong layout.
constexpr std::array<std::string_view, orvalis::PixelLayoutCount> LayoutNames = {
    "bgr24", "bgra32", "bgrx32", "abgr32", "gray8", "alpha8", "grayalpha16", "alphagray16"};

[[nodiscard]] int Fail(int status, const std::string& message) {
  std::cerr << "orvalis-image: error: " << message << "\n";
  return status;
}

// What Parse fills in. The kind has no default and stays empty until --kind is read, which is how
// its absence is noticed; an empty out means that no pixels are written.
struct Options {
  std::string file;
  std::optional<TImageKind> kind;
  TPixelLayout layout = orvalis::plBGRA32;
  std::string out;
};

// Parses the arguments; returns an error message, or nothing when they are good.
[[nodiscard]] std::optional<std::string> Parse(const std::vector<std::string>& args,
                                               Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    // A copy, because the --name=value form is cut down to its name below.
    std::string arg = args[i];
    std::string value;
    const bool takesValue = arg == "--kind" || arg == "--layout" || arg == "--out";
    // Splits at the first '=' only, so "--out=a=b.raw" gives the option "--out" and the value
    // "a=b.raw". The "--" test keeps a FILE such as "a=b.png" whole.
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    } else if (takesValue) {
      if (i + 1 >= args.size())
        return arg + " needs a value";
      value = args[++i];
    }
    if (arg == "--kind") {
      // Cleared first, so that in "--kind png --kind foo" the second word is refused instead of
      // leaving png in force.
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
      // A lone "-" passes the option test below and is taken as an ordinary file name.
      options.out = value;
    } else if (arg.starts_with("-") && arg != "-") {
      return "unknown option '" + arg + "'";
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      return "more than one FILE given";
    }
  }
  // Checked after the loop, since FILE and the options may come in any order.
  if (options.file.empty())
    return "no FILE given";
  if (!options.kind)
    return "--kind is required";
  return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = orvalis::ProgramArguments(argc, argv);
  // Looked for before Parse, so that help and version work whatever else is on the line, even
  // without FILE or --kind.
  for (const std::string& arg : args) {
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
  if (const std::optional<std::string> problem = Parse(args, options))
    return Fail(2, *problem + " (see --help)");

  // The output is resolved before the picture is read, so an unusable one is reported without the
  // work of decoding. BadOutput is caught ahead of the general case because it counts as a bad
  // argument, status 2, while other exceptions give 1.
  std::optional<orvalis::OutputTarget> out;
  try {
    if (!options.out.empty())
      out = orvalis::ResolveOutput(options.out);
  } catch (const orvalis::BadOutput& e) {
    return Fail(2, e.what());
  } catch (const std::exception& e) {
    return Fail(1, e.what());
  }

  // Opened at its end, so that tellg gives the length; the stream must then go back to the start
  // for the readers below.
  std::ifstream in(orvalis::PathFromUtf8(options.file), std::ios::binary | std::ios::ate);
  if (!in)
    return Fail(2, "cannot open " + options.file);
  const std::streamoff length = in.tellg();
  in.seekg(0);
  // The loader takes the length as int32_t, so this test must precede the cast: at most 2147483647
  // bytes pass. It also stops the -1 that tellg returns on failure.
  if (length < 0 || length > INT32_MAX)
    return Fail(2, options.file + ": file is too large");

  // A TGA picture is read whatever its data holds (the pipeline draws a cut-off one with
  // zero pixels); here its header is checked first, so that a huge picture declared by a
  // few bytes is refused before its pixels take any memory.
  if (*options.kind == orvalis::ikTga) {
    // Zeroed, so that a file shorter than a header leaves defined bytes for the check.
    uint8_t header[orvalis::TgaHeaderBytes] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // A short read sets the fail and end flags, and seekg does nothing on a failed stream;
    // clearing them first lets the loader start at byte 0.
    in.clear();
    in.seekg(0);
    // An empty answer means that the header and the file length agree.
    const std::string why = orvalis::TgaShortfall(header, static_cast<uint64_t>(length));
    if (!why.empty())
      return Fail(2, options.file + ": " + why);
  }

  orvalis::TRImageLoader loader;
  try {
    loader.LoadFromStream(in, static_cast<int32_t>(length), *options.kind, options.layout);
  } catch (const orvalis::ImageError& e) {
    return Fail(2, options.file + ": " + e.what());
  }
  const orvalis::TImageInfo& info = loader.Info;
  // The pipeline draws what it has of a cut-off picture; here that is a broken file.
  const uint64_t declared = uint64_t{static_cast<uint32_t>(std::max(info.Width, 0))} *
                            static_cast<uint32_t>(std::max(info.Height, 0)) * loader.BytesPerPixel;
  if (loader.PixelsSize < declared)
    return Fail(2, options.file + ": the data does not cover the declared size of " +
                       std::to_string(info.Width) + "x" + std::to_string(info.Height));
  // Printed before the pixels are written, so the description appears even when the output then
  // fails.
  std::cout << info.Width << ' ' << info.Height << ' ' << unsigned{info.BitsPerPixel} << ' '
            << (info.HasAlpha ? 1 : 0) << ' ' << info.RawKind << "\n";

  if (!out)
    return 0;
  // Written under a temporary name and renamed into place, so a failure keeps the old file.
  try {
    // Made only once the picture has passed every check, so a refused one never gets as far as
    // opening the output.
    orvalis::OutputFile file(*out);
    (void)file.Write(loader.Pixels.data(), loader.PixelsSize); // a failure is Commit's throw
    file.Commit();
  } catch (const orvalis::BadOutput& e) {
    return Fail(2, e.what());
  } catch (const std::exception& e) {
    return Fail(1, e.what());
  }
  return 0;
}
