#include "olview/worldfile.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "text/chars.h"

namespace olview {
namespace {

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

using text::StartsWith;

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

/// "\tKIND (": an object's first line; KIND is set.
bool IsObjectStart(std::string_view line, std::string* kind) {
  line = TrimRight(line);
  if (line.size() < 4 || line[0] != '\t' || !IsLetter(line[1]) || line.substr(line.size() - 2) != " (") return false;
  std::string_view word = line.substr(1, line.size() - 3);
  if (word.find_first_of(" \t()") != std::string_view::npos) return false;
  *kind = std::string(word);
  return true;
}

/// The numbers after "WORD (" up to ")", at most `most`; how many were read.
int ReadNumbers(std::string_view text, double* numbers, int most) {
  std::string rest(text.substr(text.find('(') + 1));
  const char* p = rest.c_str();
  int count = 0;
  while (count < most) {
    char* end = nullptr;
    double value = strtod(p, &end);
    if (end == p) break;
    numbers[count++] = value;
    p = end;
  }
  return count;
}

/// The text between "FileName (" and the last ")", blanks and quotes removed.
std::string ShapeOf(std::string_view text) {
  size_t open = text.find('(');
  size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return "";
  std::string_view name = TrimRight(TrimLeft(text.substr(open + 1, close - open - 1)));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  return std::string(name);
}

void ReadObjectLine(std::string_view line, WorldObject* object) {
  std::string_view text = TrimRight(TrimLeft(line));
  if (StartsWith(text, "UiD (")) {
    double uid = 0;
    if (ReadNumbers(text, &uid, 1) == 1 && uid >= 0 && uid < 1e15) object->uid = static_cast<long long>(uid);
  } else if (StartsWith(text, "FileName (")) {
    object->shape = ShapeOf(text);
  } else if (StartsWith(text, "Position (")) {
    object->position_line = std::string(text);
    object->has_position = ReadNumbers(text, object->position, 3) == 3;
  } else if (StartsWith(text, "QDirection (")) {
    object->direction_line = std::string(text);
    double q[4];
    object->has_quaternion = ReadNumbers(text, q, 4) == 4;
    if (object->has_quaternion) object->direction = {q[0], q[1], q[2], q[3]};
  } else if (StartsWith(text, "Matrix3x3 (")) {
    object->direction_line = std::string(text);
    object->has_matrix = true;
  } else if (StartsWith(text, "SectionCurve")) {
    DynSection section;
    if (ReadDynSection(text, &section)) object->sections.push_back(section);
  }
}

}  // namespace

WorldFile ParseWorldFile(const std::string& bytes) {
  WorldFile file;
  size_t from = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE' ? 2 : 0;
  std::string line;
  int index = 0;
  bool in_object = false;
  auto end_line = [&] {
    std::string kind;
    if (in_object) {
      if (TrimRight(line) == "\t)") in_object = false;
      else ReadObjectLine(line, &file.objects.back());
    } else if (IsObjectStart(line, &kind)) {
      WorldObject object;
      object.kind = kind;
      object.line = index;
      file.objects.push_back(object);
      in_object = true;
    } else if (!line.empty() && IsLetter(line[0]) && TrimRight(line).back() == '(' && file.block_open < 0) {
      file.block_open = index;
    }
    if (!line.empty() && line[0] == ')') file.block_close = index;
    line.clear();
    ++index;
  };
  for (size_t i = from; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\0' || c == '\r') continue;
    if (c == '\n') end_line();
    else line += c;
  }
  if (!line.empty()) end_line();
  return file;
}

bool OutsideWorldBlock(const WorldFile& file, const WorldObject& object) {
  return file.block_open < 0 || object.line < file.block_open ||
         (file.block_close >= 0 && object.line > file.block_close);
}

}  // namespace olview
