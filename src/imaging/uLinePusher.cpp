/*
 * Converts rows of pixels between byte layouts through a constant table of functions built at
 * compile time. SourceLayout turns the raw kind of a picture into a source layout, and GetLineProc
 * looks up the function for that source and a destination. Each function joins a From
 * specialisation, which supplies colour, grey and alpha, to a To specialisation, which puts the
 * bytes in order, so a pair of layouts needs no handwritten code of its own. The functions keep no
 * state between rows.
 */
#include "imaging/uLinePusher.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace orvalis {

// The weights add up to 1, so the sum stays within 0 to 255 and the cast loses nothing. Blue 10,
// green 20, red 30 give 9 + 11.8 + 1.1 = 21.9, hence 22.
uint8_t GreyOf(uint8_t blue, uint8_t green, uint8_t red) {
  const long double sum = 0.3L * red + 0.59L * green + 0.11L * blue;
  // nearbyintl follows the current rounding mode, so halves go to even only while the
  // floating-point environment keeps its default.
  return static_cast<uint8_t>(std::nearbyintl(sum));
}

namespace {

// Indexed by layout value, in the same order as the rows of LineProcs. Row steps its pointers by
// these widths, so an entry out of place would shift every pixel after the first.
constexpr std::array<uint32_t, PixelLayoutCount> BytesOfLayout = {3, 4, 4, 4, 1, 1, 2, 2};

// What each source layout gives the destinations: its colour for a destination without
// alpha and for one with alpha, its grey for either, its alpha (255 when it has none),
// and the one byte it gives an alpha-only destination. An alpha-only source is black in
// colour-and-alpha layouts, white in grey-and-alpha ones and plain grey A in the rest; a
// source without alpha gives its grey to an alpha-only destination.
template <uint32_t Layout> struct From;

template <> struct From<plBGR24> {
  static void Colour(const uint8_t* p, uint8_t* c) { std::memcpy(c, p, 3); }
  static void ColourWithAlpha(const uint8_t* p, uint8_t* c) { std::memcpy(c, p, 3); }
  static uint8_t Grey(const uint8_t* p) { return GreyOf(p[0], p[1], p[2]); }
  static uint8_t GreyWithAlpha(const uint8_t* p) { return Grey(p); }
  static uint8_t Alpha(const uint8_t*) { return 255; }
  static uint8_t AlphaOnly(const uint8_t* p) { return Grey(p); }
};

// The fourth byte of the source is ignored and alpha is 255; only the step of 4 in Row differs
// from plBGR24.
template <> struct From<plBGRX32> : From<plBGR24> {};

// Colour is inherited unchanged, so it is not multiplied by alpha: 10, 20, 30, 128 becomes 10, 20,
// 30 in plBGR24. AlphaOnly has to be redefined, since the inherited one would give the grey.
template <> struct From<plBGRA32> : From<plBGR24> {
  static uint8_t Alpha(const uint8_t* p) { return p[3]; }
  static uint8_t AlphaOnly(const uint8_t* p) { return p[3]; }
};

template <> struct From<plGray8> {
  static void Colour(const uint8_t* p, uint8_t* c) { c[0] = c[1] = c[2] = p[0]; }
  static void ColourWithAlpha(const uint8_t* p, uint8_t* c) { Colour(p, c); }
  static uint8_t Grey(const uint8_t* p) { return p[0]; }
  static uint8_t GreyWithAlpha(const uint8_t* p) { return p[0]; }
  static uint8_t Alpha(const uint8_t*) { return 255; }
  static uint8_t AlphaOnly(const uint8_t* p) { return p[0]; }
};

// With A = 200, plBGR24 receives 200, 200, 200, plBGRA32 receives 0, 0, 0, 200 and plGrayAlpha16
// receives 255, 200.
template <> struct From<plAlpha8> {
  static void Colour(const uint8_t* p, uint8_t* c) { c[0] = c[1] = c[2] = p[0]; }
  static void ColourWithAlpha(const uint8_t*, uint8_t* c) { c[0] = c[1] = c[2] = 0; }
  static uint8_t Grey(const uint8_t* p) { return p[0]; }
  static uint8_t GreyWithAlpha(const uint8_t*) { return 255; }
  static uint8_t Alpha(const uint8_t* p) { return p[0]; }
  static uint8_t AlphaOnly(const uint8_t* p) { return p[0]; }
};

template <> struct From<plGrayAlpha16> {
  static void Colour(const uint8_t* p, uint8_t* c) { c[0] = c[1] = c[2] = p[0]; }
  static void ColourWithAlpha(const uint8_t* p, uint8_t* c) { Colour(p, c); }
  static uint8_t Grey(const uint8_t* p) { return p[0]; }
  static uint8_t GreyWithAlpha(const uint8_t* p) { return p[0]; }
  static uint8_t Alpha(const uint8_t* p) { return p[1]; }
  static uint8_t AlphaOnly(const uint8_t* p) { return p[1]; }
};

// How each destination layout is written from what a source gives.
template <uint32_t Layout> struct To;

template <> struct To<plBGR24> {
  template <class F> static void Write(const uint8_t* p, uint8_t* o) { F::Colour(p, o); }
};
template <> struct To<plBGRA32> {
  template <class F> static void Write(const uint8_t* p, uint8_t* o) {
    F::ColourWithAlpha(p, o);
    o[3] = F::Alpha(p);
  }
};
// Takes Colour, not ColourWithAlpha, although it stores the alpha as well. An alpha-only 200
// therefore becomes 200, 200, 200, 200 here but 0, 0, 0, 200 in plBGRA32.
template <> struct To<plBGRX32> {
  template <class F> static void Write(const uint8_t* p, uint8_t* o) {
    F::Colour(p, o);
    o[3] = F::Alpha(p);
  }
};
// In memory the alpha comes first and blue, green, red follow: 10, 20, 30, 40 from plBGRA32 is
// written as 40, 10, 20, 30.
template <> struct To<plABGR32> {
  template <class F> static void Write(const uint8_t* p, uint8_t* o) {
    o[0] = F::Alpha(p);
    F::ColourWithAlpha(p, o + 1);
  }
};
template <> struct To<plGray8> {
  template <class F> static void Write(const uint8_t* p, uint8_t* o) { o[0] = F::Grey(p); }
};
template <> struct To<plAlpha8> {
  template <class F> static void Write(const uint8_t* p, uint8_t* o) { o[0] = F::AlphaOnly(p); }
};
template <> struct To<plGrayAlpha16> {
  template <class F> static void Write(const uint8_t* p, uint8_t* o) {
    o[0] = F::GreyWithAlpha(p);
    o[1] = F::Alpha(p);
  }
};
template <> struct To<plAlphaGray16> {
  template <class F> static void Write(const uint8_t* p, uint8_t* o) {
    o[0] = F::Alpha(p);
    o[1] = F::GreyWithAlpha(p);
  }
};

template <uint32_t S, uint32_t D> void Row(const uint8_t* source, uint8_t* dest, int32_t count) {
  // Must come before the conversion to size_t, which would turn a negative count into a huge one.
  if (count <= 0)
    return;
  const size_t n = static_cast<size_t>(count);
  // Equal layouts are copied byte for byte, so the rows must not overlap. This also keeps the
  // fourth byte of plBGRX32, which From would replace by 255.
  if constexpr (S == D) {
    std::memcpy(dest, source, n * BytesOfLayout[S]);
  } else {
    for (size_t i = 0; i < n; ++i, source += BytesOfLayout[S], dest += BytesOfLayout[D])
      To<D>::template Write<From<S>>(source, dest);
  }
}

// D runs through 0 to PixelLayoutCount - 1 in order, so the position of a function in the array
// equals its destination layout.
template <uint32_t S, uint32_t... D>
constexpr std::array<TLineProc, PixelLayoutCount> RowsFrom(std::integer_sequence<uint32_t, D...>) {
  return {&Row<S, D>...};
}

constexpr auto AllLayouts = std::make_integer_sequence<uint32_t, PixelLayoutCount>{};

// Rows by source layout, then destination layout. plABGR32 and plAlphaGray16 are never
// sources: no raw kind maps to them.
constexpr std::array<std::array<TLineProc, PixelLayoutCount>, PixelLayoutCount> LineProcs = {
    RowsFrom<plBGR24>(AllLayouts),       RowsFrom<plBGRA32>(AllLayouts),
    RowsFrom<plBGRX32>(AllLayouts),      std::array<TLineProc, PixelLayoutCount>{},
    RowsFrom<plGray8>(AllLayouts),       RowsFrom<plAlpha8>(AllLayouts),
    RowsFrom<plGrayAlpha16>(AllLayouts), std::array<TLineProc, PixelLayoutCount>{},
};

} // namespace

uint32_t LayoutBytes(uint32_t layout) {
  return layout < PixelLayoutCount ? BytesOfLayout[layout] : 0;
}

// HasAlpha matters for rkSingle8 alone, where the same one-byte pixels are either a mask or a grey
// picture. The other kinds state their alpha themselves.
uint32_t TLinePusher::SourceLayout() const {
  switch (Info.RawKind) {
  case rkSingle8:
    return Info.HasAlpha ? plAlpha8 : plGray8;
  case rkGrayAlpha16:
    return plGrayAlpha16;
  case rkBGRX32:
    return plBGRX32;
  case rkBGRA32:
    return plBGRA32;
  case rkBGR24:
    return plBGR24;
  // GetLineProc answers this value with nullptr, so its result can be passed on without a check in
  // between.
  default:
    return PixelLayoutCount;
  }
}

TLineProc TLinePusher::GetLineProc(uint32_t sourceLayout, uint32_t destLayout) {
  if (sourceLayout >= PixelLayoutCount || destLayout >= PixelLayoutCount)
    return nullptr;
  // The rows for plABGR32 and plAlphaGray16 are value-initialised and hold null pointers, so a
  // result must be tested even when both layouts are in range.
  return LineProcs[sourceLayout][destLayout];
}

} // namespace orvalis
