// The shape supplementer shared by Mastplacer and Mastshift: the supplement
// list, the comparison of a pair with a FileName line, and the main flow
// that adds one static object beside every object of a listed shape.
#ifndef OLCHAIN_MASTPLACER_SUPPLEMENTER_H_
#define OLCHAIN_MASTPLACER_SUPPLEMENTER_H_

#include <cstdio>
#include <vector>

#include "worldstore/worldstore.h"

namespace supplementer {

/// Bytes of each name of a pair, NUL included.
constexpr int kShapeField = 50;

/// One record of the supplement list.
struct SupplementPair {
  char find[kShapeField];  ///< shape file name of the objects to supplement
  char add[kShapeField];   ///< shape file name of the object added beside each
};

/// Reads the supplement list from `in` into `pairs`, as many as it holds. A
/// record starts at every '?'; the shape to find ends at its first blank or
/// tab, the shape to add (blanks and tabs dropped) at the CR of its line.
/// A pair with a name of more than 49 characters or with a
/// control character in a name is reported with `tool_word` and its line,
/// followed by "pause", and skipped; beyond worldstore::kToldOneByOne such
/// pairs are counted and told once.
/// `run` (when given) pauses and counts the messages.
void ReadSupplementPairs(FILE* in, const char* tool_word, std::vector<SupplementPair>* pairs,
                         mainflow::Run* run = nullptr);

/// The column of the line slot `slot` (a FileName line) at which the shape
/// to find is compared: 12 + `name_offset`, one further on when column 13
/// holds a double quote. Name offset 1 starts at the name's first character.
long long CompareColumn(const char* slot, int name_offset);

/// True when every character of `shape` matches the slot's character at the
/// same distance from `column`: ASCII letters in either case, anything else
/// exactly. A column outside the slot matches nothing.
bool ShapeMatchesAt(const char* slot, long long column, const char* shape);

/// Mastplacer's settings of the world file text store.
worldstore::Settings MastplacerSettings();

/// The main flow: reads the world list and the supplement list, then loads
/// every world file, adds a block for every FileName line that matches a
/// pair (compared from `name_offset`), writes it and has it converted.
void RunShapeSupplementer(const worldstore::Settings& settings, int name_offset,
                          mainflow::Run* run = nullptr);

/// Mastplacer's main flow.
void RunMastplacer(mainflow::Run* run);

}  // namespace supplementer

#endif  // OLCHAIN_MASTPLACER_SUPPLEMENTER_H_
