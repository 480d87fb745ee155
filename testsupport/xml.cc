/*
 * Scans the text once from left to right and returns at the first problem. A stack of open element
 * names carries the nesting: an opening tag pushes, a closing tag must match the top and pops it,
 * and a self-closing tag leaves it alone. A tag met while the stack is empty counts as a root, and
 * the end of the text requires an empty stack and one root.
 */
#include "testsupport/xml.h"

#include <cctype>
#include <set>
#include <vector>

namespace e2e {

std::string XmlProblem(const std::string& xml) {
  std::vector<std::string> open;
  int roots = 0;
  auto is_name = [](char c) { return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_'; };
  // Takes the index of an "&". For "&#x41;" the reference is "#x41", whose digits start at 2;
  // "&#x;" fails both numeric forms.
  auto reference_ok = [&](size_t at) {
    size_t end = xml.find(';', at);
    if (end == std::string::npos) return false;
    std::string ref = xml.substr(at + 1, end - at - 1);
    static const std::set<std::string> kEntities = {"lt", "gt", "amp", "quot", "apos"};
    if (kEntities.count(ref)) return true;
    if (ref.size() > 2 && ref[0] == '#' && ref[1] == 'x') return ref.find_first_not_of("0123456789ABCDEFabcdef", 2) == std::string::npos;
    return ref.size() > 1 && ref[0] == '#' && ref.find_first_not_of("0123456789", 1) == std::string::npos;
  };
  for (size_t i = 0; i < xml.size();) {
    char c = xml[i];
    if (static_cast<unsigned char>(c) >= 0x80 || (c < 0x20 && c != '\n' && c != '\t'))
      return "not ASCII text at " + std::to_string(i);
    if (c == '&') {
      if (!reference_ok(i)) return "bad reference at " + std::to_string(i);
      // Only the "&" is skipped, so outside the root even a good reference is refused at its next
      // character.
      ++i;
      continue;
    }
    if (c == '>') return "stray > at " + std::to_string(i);
    if (c != '<') {
      if (open.empty() && c != '\n' && c != ' ') return "text outside the element at " + std::to_string(i);
      ++i;
      continue;
    }
    // If "<" is the last character, this reads the terminating NUL, which operator[] allows at
    // size(); the empty name is then reported.
    bool closing = xml[i + 1] == '/';
    size_t at = i + (closing ? 2 : 1);
    size_t name_end = at;
    while (name_end < xml.size() && is_name(xml[name_end])) ++name_end;
    std::string name = xml.substr(at, name_end - at);
    if (name.empty()) return "tag without a name at " + std::to_string(i);
    if (closing) {
      if (open.empty() || open.back() != name) return "</" + name + "> does not close the open element";
      if (xml[name_end] != '>') return "bad closing tag " + name;
      open.pop_back();
      i = name_end + 1;
      continue;
    }
    std::set<std::string> attributes;
    size_t p = name_end;
    for (;;) {
      while (p < xml.size() && (xml[p] == ' ' || xml[p] == '\n')) ++p;
      if (p >= xml.size()) return "unended tag " + name;
      if (xml[p] == '>' || (xml[p] == '/' && xml[p + 1] == '>')) break;
      size_t attr_end = p;
      while (attr_end < xml.size() && is_name(xml[attr_end])) ++attr_end;
      std::string attr = xml.substr(p, attr_end - p);
      if (attr.empty() || !attributes.insert(attr).second) return "bad or repeated attribute in " + name;
      if (xml.compare(attr_end, 2, "=\"") != 0) return "unquoted attribute " + attr;
      size_t value_end = xml.find('"', attr_end + 2);
      if (value_end == std::string::npos) return "unended value of " + attr;
      for (size_t v = attr_end + 2; v < value_end; ++v) {
        // A ";" beyond the closing quote cannot complete a reference, as the quote would be part
        // of its name.
        if (xml[v] == '<' || (xml[v] == '&' && !reference_ok(v))) return "bad value of " + attr;
      }
      p = value_end + 1;
      if (xml[p] != ' ' && xml[p] != '>' && xml[p] != '/') return "no blank after " + attr;
    }
    // Counted before the push, so a self-closing root counts too and a second one is refused.
    if (open.empty() && ++roots > 1) return "more than one root element";
    if (xml[p] == '>') open.push_back(name);
    i = p + (xml[p] == '>' ? 1 : 2);
  }
  if (!open.empty()) return "<" + open.back() + "> not closed";
  return roots == 1 ? "" : "no element";
}

}  // namespace e2e
