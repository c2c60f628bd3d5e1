// Writes the small seed corpora of the imaging fuzz targets: make-fuzz-seeds CORPUS_DIR
// writes CORPUS_DIR/{png,jpg,zap,tga,pusher}/seed-N. The committed corpora in fuzz/corpus
// were made by it.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "TestPictures.h"

using namespace orvalis::testing;

namespace {

// The noise is sized to whole packed rows. An indexed picture gets every entry its depth can name:
// depth 4 gives 3 << 4 = 48 bytes, which is 16 colours.
Bytes Png(uint32_t w, uint32_t h, int type, int depth, bool interlaced = false) {
  PngParams params{
      w, h, type, depth, interlaced, NoiseBytes(PngRowBytes(type, depth, w) * h, w + h), {}, {}};
  if (type == 3)
    params.palette = NoiseBytes(3u << depth, 9);
  return WritePng(params);
}

Bytes Jpeg(uint32_t w, uint32_t h, int components, bool subsample, bool progressive) {
  return WriteJpeg({w, h, components,
                    NoiseBytes(size_t{w} * h * static_cast<size_t>(components), w), 75, subsample,
                    progressive});
}

// Makes a 3 x 2 picture. Whoever passes a palette must also pass its entry size in bits, at least
// 8, because the entry count is found by dividing by entry / 8.
Bytes Tga(uint8_t type, uint8_t depth, uint8_t descriptor, Bytes palette = {}, uint8_t entry = 0) {
  TgaParams params;
  params.imageType = type;
  params.width = 3;
  params.height = 2;
  params.pixelDepth = depth;
  params.descriptor = descriptor;
  if (!palette.empty()) {
    params.colorMapType = 1;
    params.colorMapEntrySize = entry;
    // The 768 bytes of the ramp at 24 bits give 768 / 3 = 256 entries.
    params.colorMapLength = static_cast<uint16_t>(palette.size() / (entry / 8));
    params.palette = palette;
  }
  // Six pixels of the given depth: 12 bytes at 16 bits.
  params.pixels = NoiseBytes(6u * depth / 8, depth);
  return MakeTga(params);
}

// Six bytes of settings come first, then the noise for 3 x 2 pixels. The order of the settings is
// part of the seed format, so it has to change together with its reader.
Bytes Pusher(uint8_t rawKind, uint8_t alpha, uint8_t bits, uint8_t layout) {
  Bytes out = {rawKind, alpha, bits, 3, 2, layout};
  const Bytes data = NoiseBytes(6u * bits / 8, layout);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-fuzz-seeds CORPUS_DIR\n");
    return 2;
  }
  // A palette of 256 greys, in which entry i is three bytes of value i.
  Bytes ramp;
  for (int i = 0; i < 256; ++i)
    ramp.insert(ramp.end(), 3, static_cast<uint8_t>(i));
  // The place in a list becomes the number in the file name, so adding a seed at the end keeps the
  // names of the others.
  const std::map<std::string, std::vector<Bytes>> corpora = {
      {"png",
       {Png(1, 1, 0, 1), Png(3, 2, 2, 8), Png(4, 4, 3, 4), Png(2, 2, 4, 16),
        Png(5, 3, 6, 8, true)}},
      {"jpg",
       {Jpeg(8, 8, 3, true, false), Jpeg(9, 7, 1, false, false), Jpeg(16, 16, 3, true, true),
        Jpeg(3, 3, 3, false, false)}},
      {"zap",
       {MakeZap(75, 75, Png(3, 2, 2, 8), Png(3, 2, 0, 8), 3, 2),
        MakeZap(10, 10, Jpeg(8, 8, 3, true, false), Jpeg(8, 8, 1, false, false), 8, 8),
        MakeZap(75, 10, Png(3, 3, 6, 8), Jpeg(3, 3, 3, false, false), 3, 3)}},
      {"tga",
       {Tga(2, 24, 0), Tga(2, 16, 33), Tga(2, 32, 40), Tga(1, 8, 32, ramp, 24),
        Tga(1, 16, 8, NoiseBytes(8, 1), 32), Tga(1, 8, 0, NoiseBytes(8, 2), 16)}},
      {"pusher",
       {Pusher(0, 0, 8, 1), Pusher(0, 1, 8, 6), Pusher(1, 1, 16, 3), Pusher(2, 0, 32, 4),
        Pusher(3, 1, 32, 7), Pusher(4, 0, 24, 0)}},
  };
  for (const auto& [name, seeds] : corpora) {
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / name;
    // A directory that exists already is accepted. Seeds with the same names are overwritten, and
    // other files in it stay.
    std::filesystem::create_directories(dir);
    for (size_t i = 0; i < seeds.size(); ++i)
      std::ofstream(dir / ("seed-" + std::to_string(i)), std::ios::binary)
          .write(reinterpret_cast<const char*>(seeds[i].data()),
                 static_cast<std::streamsize>(seeds[i].size()));
  }
  return 0;
}
