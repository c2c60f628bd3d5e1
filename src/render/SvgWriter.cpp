/*
 * Appends markup to one growing string while a stack of open element names supplies the closing
 * tags. The constructor opens the root, so later elements nest inside it, and finishing unwinds
 * the stack. Attribute values and text content pass through the same escaping; element and
 * attribute names are written as given.
 */
#include "SvgWriter.h"

#include <cmath>
#include <cstdio>

namespace orvalis::render {

namespace {

void AppendEscaped(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    // The cast keeps UTF-8 bytes from 0x80 up from counting as negative, so they pass unchanged.
    default:
      // Control characters are not allowed in XML 1.0; a caption never needs them.
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
        out += ' ';
      else
        out += c;
    }
  }
}

} // namespace

SvgWriter::SvgWriter(double width, double height) {
  text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  Open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
               {"width", Number(width)},
               {"height", Number(height)},
               {"viewBox", "0 0 " + Number(width) + " " + Number(height)},
               {"font-family", "sans-serif"},
               {"font-size", "11"}});
}

std::string SvgWriter::Number(double value) {
  if (!std::isfinite(value))
    value = 0.0;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  // The two decimals guarantee a point, which stops this loop: "100.00" becomes "100." and then
  // "100", never "1".
  while (s.back() == '0')
    s.pop_back();
  if (s.back() == '.')
    s.pop_back();
  // A small negative such as -0.001 prints as "-0.00" and is trimmed to "-0".
  return s == "-0" ? "0" : s;
}

void SvgWriter::Start(const char* element, Attributes attributes) {
  text_ += '<';
  text_ += element;
  for (const auto& [name, value] : attributes) {
    text_ += ' ';
    text_ += name;
    text_ += "=\"";
    AppendEscaped(text_, value);
    text_ += '"';
  }
}

void SvgWriter::Open(const char* element, Attributes attributes) {
  Start(element, attributes);
  text_ += ">\n";
  // Only the pointer is kept, so the name must outlive the matching Close; a string literal does.
  open_.push_back(element);
}

// Needs an open element, since back() on an empty stack is undefined.
void SvgWriter::Close() {
  text_ += "</";
  text_ += open_.back();
  text_ += ">\n";
  open_.pop_back();
}

void SvgWriter::Empty(const char* element, Attributes attributes) {
  Start(element, attributes);
  text_ += "/>\n";
}

void SvgWriter::Text(const char* element, Attributes attributes, const std::string& text) {
  Start(element, attributes);
  text_ += '>';
  AppendEscaped(text_, text);
  text_ += "</";
  text_ += element;
  text_ += ">\n";
}

std::string SvgWriter::Finish() {
  while (!open_.empty())
    Close();
  // Moves the text out, so the writer is spent after this call.
  return std::move(text_);
}

} // namespace orvalis::render
