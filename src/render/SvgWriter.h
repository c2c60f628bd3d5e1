#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace orvalis::render {

// Builds an SVG document as text: elements with attributes, text content escaped, every
// element closed in order.
class SvgWriter {
public:
  using Attributes = std::initializer_list<std::pair<const char*, std::string>>;

  SvgWriter(double width, double height);

  void Open(const char* element, Attributes attributes);
  void Close();
  // An element without children.
  void Empty(const char* element, Attributes attributes);
  // An element holding only text.
  void Text(const char* element, Attributes attributes, const std::string& text);

  // The whole document; closes what is still open.
  std::string Finish();

  static std::string Number(double value);

private:
  void Start(const char* element, Attributes attributes);

  std::string text_;
  std::vector<const char*> open_;
};

} // namespace orvalis::render
