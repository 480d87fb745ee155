/*
 * Turns paths and printf formats into the text that a person reads or a program searches for.
 */
#include "workfolder/messages.h"
#include "workfolder/names.h"

#include <cstring>

namespace workfolder {

std::string Shown(const char* path) {
  std::string shown;
  for (const char* c = path; *c; ++c) {
    bool separator = *c == '/' || *c == '\\';
    if (!separator) shown += *c;
    else if (shown.empty() || shown.back() != '/') shown += '/';
  }
  return shown;
}

std::vector<std::string> FixedTexts(const char* format) {
  // Starts with one empty text, so back() is valid and an empty format gives {""}.
  std::vector<std::string> texts(1);
  for (const char* c = format; *c; ++c) {
    if (c[0] == '%' && c[1] == '%') {
      texts.back() += '%';
      ++c;
    } else if (c[0] == '%' && c[1]) {
      // Flags, width and precision, the length, then the conversion.
      ++c;
      while (*c && std::strchr("-+ #0123456789.*", *c)) ++c;
      while (*c && std::strchr("hlLzjt", *c)) ++c;
      // An unfinished conversion opens no new text: "x %l" gives only "x ".
      if (!*c) break;
      texts.emplace_back();
    } else {
      texts.back() += *c;
    }
  }
  // Only the last text is trimmed.
  while (!texts.back().empty() && (texts.back().back() == '\n' || texts.back().back() == '\r'))
    texts.back().pop_back();
  return texts;
}

}  // namespace workfolder
