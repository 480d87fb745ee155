#include "olview/worldfile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "text/chars.h"
#include "text/lines.h"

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

using text::IsLetter;

/// "\tKIND (": an object's first line; KIND is set.
bool IsObjectStart(std::string_view line, std::string_view* kind) {
  line = TrimRight(line);
  if (line.size() < 4 || line[0] != '\t' || !IsLetter(line[1]) || line.substr(line.size() - 2) != " (") return false;
  std::string_view word = line.substr(1, line.size() - 3);
  if (word.find_first_of(" \t()") != std::string_view::npos) return false;
  *kind = word;
  return true;
}

/// The numbers at `p`, at most `most`, up to the NUL that ends the text;
/// how many were read.
int ReadNumbersAt(const char* p, double* numbers, int most) {
  int count = 0;
  while (count < most) {
    char* end = nullptr;
    double value = ReadDecimal(p, &end);
    if (end == p) break;
    numbers[count++] = value;
    p = end;
  }
  return count;
}

/// Where the numbers after "WORD (" begin; the start without a "(".
size_t NumbersStart(std::string_view text) {
  size_t open = text.find('(');
  return open == std::string_view::npos ? 0 : open + 1;
}

/// The numbers after "WORD (" in a line of the text being read, which a
/// NUL ends.
int ReadLineNumbers(std::string_view text, double* numbers, int most) {
  return ReadNumbersAt(text.data() + NumbersStart(text), numbers, most);
}

/// The same for any view of a line, read from a copy that ends in a NUL;
/// a line of a world file's place is far shorter than the room on the
/// stack.
int ReadNumbers(std::string_view text, double* numbers, int most) {
  text.remove_prefix(NumbersStart(text));
  char room[256];
  std::string longer;
  const char* p = room;
  if (text.size() < sizeof room) {
    if (!text.empty()) std::memcpy(room, text.data(), text.size());
    room[text.size()] = '\0';
  } else {
    longer.assign(text);
    p = longer.c_str();
  }
  return ReadNumbersAt(p, numbers, most);
}

/// The text between "FileName (" and the last ")", blanks and quotes removed.
std::string_view ShapeOf(std::string_view text) {
  size_t open = text.find('(');
  size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return "";
  std::string_view name = TrimRight(TrimLeft(text.substr(open + 1, close - open - 1)));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  return name;
}

void ReadObjectLine(std::string_view line, WorldObject* object) {
  std::string_view text = TrimLeft(line);
  // Every line read begins with one of these letters: the others are
  // passed over at once.
  if (text.empty()) return;
  const char first = text.front();
  if (first != 'U' && first != 'F' && first != 'P' && first != 'Q' && first != 'M' && first != 'S') return;
  text = TrimRight(text);
  if (StartsWith(text, "UiD (")) {
    double uid = 0;
    if (ReadLineNumbers(text, &uid, 1) == 1 && uid >= 0 && uid < 1e15) object->uid = static_cast<long long>(uid);
  } else if (StartsWith(text, "FileName (")) {
    object->shape = ShapeOf(text);
  } else if (StartsWith(text, "Position (")) {
    object->position_line = text;
  } else if (StartsWith(text, "QDirection (")) {
    object->direction_line = text;
    object->quaternion_line = text;
  } else if (StartsWith(text, "Matrix3x3 (")) {
    object->direction_line = text;
    object->has_matrix = true;
  } else if (StartsWith(text, "SectionIdx (") && object->section_idx < 0) {
    double idx = -1;
    if (ReadLineNumbers(text, &idx, 1) == 1 && idx >= 0 && idx < 1e9) object->section_idx = static_cast<int>(idx);
  } else if (StartsWith(text, "SectionCurve")) {
    DynSection section;
    if (ReadDynSection(text, &section)) object->sections.push_back(section);
  }
}

}  // namespace

bool WorldObject::ReadPosition(double position[3]) const {
  double numbers[3];
  if (ReadNumbers(position_line, numbers, 3) != 3) return false;
  std::copy(numbers, numbers + 3, position);
  return true;
}

bool WorldObject::ReadQuaternion(Quaternion* direction) const {
  double q[4];
  if (ReadNumbers(quaternion_line, q, 4) != 4) return false;
  *direction = {q[0], q[1], q[2], q[3]};
  return true;
}

WorldFile ParseWorldFile(std::string bytes) {
  auto text = std::make_shared<std::string>(std::move(bytes));
  WorldFile file = ParseWorldText(text.get());
  file.text = std::move(text);
  return file;
}

WorldFile ParseWorldText(std::string* text) {
  std::string& bytes = *text;
  WorldFile file;
  size_t from = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE' ? 2 : 0;
  // Every line ends in a NUL, the text after the last LF too.
  text::LineEnds ends;
  size_t left = text::DropNulAndCr(&bytes[0] + from, bytes.size() - from, &ends);
  bytes.resize(from + left);
  if (ends.empty() ? left > 0 : ends.back() + 1 < left) {
    ends.push_back(left);
    bytes.push_back('\0');
  }
  const char* const kept = bytes.data() + from;
  bool in_object = false;
  size_t start = 0;
  for (size_t index = 0; index < ends.size(); ++index) {
    std::string_view line(kept + start, ends[index] - start);
    start = ends[index] + 1;
    const int at = static_cast<int>(index);
    std::string_view kind;
    if (in_object) {
      if (line.size() >= 2 && line[0] == '\t' && line[1] == ')' && TrimRight(line) == "\t)") in_object = false;
      else ReadObjectLine(line, &file.objects.back());
    } else if (IsObjectStart(line, &kind)) {
      WorldObject object;
      object.kind = kind;
      object.line = at;
      file.objects.push_back(std::move(object));
      in_object = true;
    } else if (!line.empty() && IsLetter(line[0]) && TrimRight(line).back() == '(' && file.block_open < 0) {
      file.block_open = at;
    }
    if (!line.empty() && line[0] == ')') file.block_close = at;
  }
  return file;
}

bool OutsideWorldBlock(const WorldFile& file, const WorldObject& object) {
  return file.block_open < 0 || object.line < file.block_open ||
         (file.block_close >= 0 && object.line > file.block_close);
}

}  // namespace olview
