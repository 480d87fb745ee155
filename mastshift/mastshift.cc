// Mastshift: Mastplacer with a name offset asked for at the start, from
// which character of the shape file name on the shape to find is compared,
// and with an earlier "output too big" warning, an LF fill of the line
// slots and its own UiD rule.
#include "mastshift/mastshift.h"

#include <cstdio>
#include <string>

#include "mastplacer/supplementer.h"
#include "platform/platform.h"
#include "text/chars.h"

namespace {

const char kPrompt[] = "please enter the offset for the filenames to search:\n";

worldstore::Settings MastshiftSettings() {
  worldstore::Settings s = supplementer::MastplacerSettings();
  s.output_lines = 50000;
  s.warning_threshold = 49000;
  s.fill = '\n';
  s.uid_rule = worldstore::UidRule::kDigitsInColumns;
  return s;
}

/// The largest name offset: it compares from column 12 + 106 = 118, the
/// last that a line of 119 characters has; from further on nothing matches.
const int kMaxNameOffset = 106;
/// Characters of a refused answer that its message repeats.
const size_t kEchoed = 40;

bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
using text::IsDigit;

/// Reads the answer, the first word of `in` (white space before it skipped),
/// and takes it as the name offset when it is a whole number from 1 to
/// kMaxNameOffset. Otherwise says why, notes the run refused, and returns
/// false: the run then ends before it reads or writes anything.
bool ReadNameOffset(FILE* in, int* name_offset, mainflow::Run* run) {
  int c = getc(in);
  while (IsSpace(c)) c = getc(in);
  std::string word;
  size_t length = 0;
  for (; c != EOF && !IsSpace(c); c = getc(in), ++length) {
    if (length < kEchoed) word += static_cast<char>(c);
  }
  if (length == 0) {
    run->Error("ERROR Mast Placer: no name offset given (the input ended): no world file written\n");
    run->Refused();
    return false;
  }
  bool digits = length == word.size();
  for (char d : word) digits = digits && IsDigit(d);
  long value = 0;
  for (size_t i = 0; digits && i < word.size() && value <= kMaxNameOffset; ++i) value = value * 10 + (word[i] - '0');
  if (!digits || value < 1 || value > kMaxNameOffset) {
    run->Error("ERROR Mast Placer: name offset \"%s%s\" is not a whole number from 1 to %d: no world file "
           "written\n",
           word.c_str(), length > word.size() ? "..." : "", kMaxNameOffset);
    run->Refused();
    return false;
  }
  *name_offset = static_cast<int>(value);
  return true;
}

}  // namespace

namespace mastshift {

void RunMastshift(mainflow::Run* run) {
  run->Print("%s", kPrompt);
  // The prompt shows before the answer is waited for (a console's text may
  // be held back).
  platform::FlushConsole();
  int name_offset = 0;
  if (!ReadNameOffset(stdin, &name_offset, run)) return;
  supplementer::RunShapeSupplementer(MastshiftSettings(), name_offset, run);
}

}  // namespace mastshift
