// The world file text store: a world file held as lines of 8-bit text in
// fixed-width line slots, and the steps that every tool which adds objects
// to world files goes through: read the world list, load a world file, scan
// its UiDs, copy its head, append object blocks, copy its tail, write it and
// hand it to the converter. Each tool passes its own Settings; the store
// holds no tool's values of its own but the rules every tool shares.
#ifndef OLCHAIN_WORLDSTORE_WORLDSTORE_H_
#define OLCHAIN_WORLDSTORE_WORLDSTORE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "mainflow/mainflow.h"
#include "text/lines.h"

namespace worldstore {

/// Bytes of a line slot: a line holds at most 119 characters and its NUL.
constexpr int kLineSlot = 120;
/// Bytes of each path of a path record, NUL included.
constexpr int kPathField = 80;
/// Lines of an object block.
constexpr int kBlockLines = 8;
/// The most lines a world file may hold, and its output, so that its line
/// slots fit the memory of a 32-bit process; a file beyond is not written.
constexpr int kMaxWorldLines = 2000000;
/// Entries of a list (the world list, the supplement list) refused one by
/// one, each with its message and "pause"; those beyond are counted and
/// told once, with one "pause", at the end of the list.
constexpr int kToldOneByOne = 10;
constexpr int kMaxOutputLines = 4000000;

/// How the value of a UiD line is read from its columns 8 to 13.
enum class UidRule {
  /// The digits that follow one another from column 8, at most six; 0 when
  /// column 8 holds no digit.
  kLeadingDigits,
  /// Every digit of the six columns, in column order; other characters are
  /// skipped and do not end the number.
  kDigitsInColumns,
};

/// The kinds of line the store recognises, each by single characters at
/// fixed columns (where two letters are given, either case counts).
enum class LineKind {
  kUid,                   ///< columns 2-4 "UiD" ('U'/'u', 'i', 'D'/'d')
  kStaticHeader,          ///< columns 1-2 "St" ('S'/'s', 't')
  kClosing,               ///< column 1 ')'
  kFileName,              ///< columns 2-5 "File" ('F'/'f', "ile")
  kPosition,              ///< columns 2-3 "Po"
  kDirection,             ///< columns 2-3 "QD" (first form)
  kDirectionSecondForm,   ///< columns 2-3 "Ma"
};

/// One place where an object block looks for a line it copies: the line
/// `offset` lines after the block's source line, if it is of `kind`.
struct LineTry {
  int offset;
  LineKind kind;
};

/// Has the converter rewrite the world file `path`, just written as 8-bit
/// text and named by "widener.bat", as UTF-16LE text in place. False when
/// it did not convert the file.
using Converter = std::function<bool(const char* path)>;

/// The converter hand-off of the programs: runs "widener.bat" through the
/// command processor and waits for it; its result is not known (true).
bool RunConverterBatch(const char* path);

/// What a tool gives the store. The fields without a value are the tool's
/// own; the others hold the rules of the shape supplementer, which a tool
/// replaces where its rules differ.
struct Settings {
  /// Names the tool in every message "ERROR <tool word>: ...".
  const char* tool_word = nullptr;
  /// Folder of the world files read and of those written; each ends in two
  /// backslashes, and the world file name follows it directly.
  const char* input_prefix = nullptr;
  const char* output_prefix = nullptr;
  /// The size the output line store had: Copy tail warns before each line
  /// while the output holds more lines than `warning_threshold`, with
  /// `output_warning` (a printf format taking the input path), for a world
  /// file whose output stays within `output_lines`; the output of a larger
  /// one grows without a warning.
  int output_lines = 0;
  int warning_threshold = 0;
  const char* output_warning = nullptr;
  /// The folder of the route's own world files (spelled as the programs
  /// spell folders): no world file is ever written onto one of its files or
  /// into it, whatever links lead there. Null for none.
  const char* protected_folder = nullptr;

  /// The byte that fills a line slot after the NUL of its text, so that no
  /// column of a line ever shows anything of an earlier world file.
  char fill = '\0';
  /// How UiD lines are read.
  UidRule uid_rule = UidRule::kLeadingDigits;
  /// General pass of the UiD scan: where a closing line is looked for after
  /// a UiD line, in this order; the first found ends the search.
  std::vector<int> general_offsets = {4, 5, 6, 7, 8, 9, 10, 11, 26};
  /// Where an object block finds the position line and the direction line
  /// that it copies, relative to its source line; the first try that fits
  /// is taken.
  std::vector<LineTry> position_tries = {{1, LineKind::kPosition}, {2, LineKind::kPosition}};
  std::vector<LineTry> direction_tries = {{2, LineKind::kDirection},
                                          {3, LineKind::kDirection},
                                          {3, LineKind::kDirectionSecondForm},
                                          {2, LineKind::kDirectionSecondForm}};
  /// How a written world file is converted, once "widener.bat" names it.
  Converter convert = RunConverterBatch;
};

/// The rule by which the world list names its world files, byte by byte. A
/// name holds a lowercase 'w': it begins with the word that holds its first
/// one (after the blanks and tabs before it) and runs to the next CR, every
/// byte on the way included. So the heading line, which holds no lowercase
/// w, names nothing, and a name such as "a.w" is taken whole. A name that no
/// CR ends is not counted.
class WorldListReader {
 public:
  /// Takes the next byte of the list; true when it ended a name.
  bool Take(char c);
  /// The name just ended, and the line (from 0) it began on.
  const std::string& name() const { return name_; }
  int line() const { return name_line_; }

 private:
  std::string word_;  ///< the name so far, or the word that may begin one
  std::string name_;
  bool inside_ = false;
  int line_ = 0;
  int name_line_ = 0;
};

/// A world file name of the world list, and the line (from 0) it begins on.
struct ListedName {
  std::string name;
  int line = 0;
};

/// The world file names of the world list `bytes`, in order, by
/// WorldListReader.
std::vector<ListedName> WorldListNames(const std::string& bytes);

/// True when `line` is a detail level line: "Tr_Watermark" (in any case)
/// after blanks or tabs, then "(" and the level, a number, which `level`
/// gets (when not null); a level of more than nine digits is taken as
/// 1,000,000,000.
bool DetailLevel(const char* line, int* level);

/// How a world file whose bytes begin with `bytes` is stored when it is no
/// text: "compressed" (its head "SIMISA@F", then a zlib stream) or "binary"
/// (the head "SIMISA@@@@@@@@@@JINX0w0b______", then tokens); nullptr for a
/// text file. The programs read text only, and written back as text such a
/// file would be damaged.
const char* PackedForm(const std::string& bytes);

/// True when `bytes` begin with the UTF-8 byte order mark EF BB BF. The
/// programs read such a file as 8-bit text: written back, its head line
/// would begin with the mark as three characters of its own.
bool HasUtf8Mark(const std::string& bytes);

/// The value of the UiD line held in the line slot `slot`, by `rule`.
int UidValue(const char* slot, UidRule rule);

/// The digits a UiD holds at most, and so the highest UiD a new object may
/// get.
constexpr int kUidDigits = 6;
constexpr int kMaxUid = 999999;

/// True when the number of the UiD line in `slot` goes on past column 13,
/// so that UidValue() by `rule` reads only its first six digits: every
/// column from 8 to 14 a digit (kLeadingDigits), or columns 13 and 14
/// (kDigitsInColumns).
bool UidTooLong(const char* slot, UidRule rule);

/// True when the `length` bytes of `name` can name a world file safely: a
/// bare file name (no "/", "\", ":" or "..") holding no character that the
/// command processor would interpret (blanks, control characters, & | < >
/// ^ % ! and double quotes).
bool IsSafeWorldFileName(const char* name, size_t length);

/// Reports on standard error that the file `name` can't be opened for
/// reading: "ERROR <tool word>: Cant't open <name>".
void ReportCantOpen(const char* tool_word, const char* name, mainflow::Run* run);

/// The store. Its tables grow with what they hold and keep their size for
/// the next world file, so that the memory follows the largest world file.
/// The operations run in the order in which they are declared:
/// ReadWorldList() once, then for every path record LoadWorldFile() to
/// WriteAndHandOff(), with AppendObjectBlock() as often as the tool decides
/// between CopyHead() and CopyTail(). Beyond a cap that guards the memory
/// nothing is written: the entry is reported (with "pause") and skipped, and
/// a world file that does not fit is not written at all.
class WorldStore {
 public:
  /// `run` pauses, counts the messages and is told what happened; it must
  /// outlive the store. Without it the store keeps a run of its own.
  explicit WorldStore(const Settings& settings, mainflow::Run* run = nullptr);

  /// Fills the path records from "files//w_liste.txt" (WorldListNames).
  /// Names that are too long or unsafe are reported and skipped. Prints
  /// every input path. False when the list can't be read (reported).
  bool ReadWorldList();

  /// Loads the world file of `record` into the world line store: its byte
  /// order mark (FF FE) dropped, NUL and CR dropped, LF ends a line; an 8-bit
  /// file keeps every other byte. The text after the last LF is kept to be
  /// written back at the end. Prints the line count. False, after its
  /// message and "pause", when the file can't be read or does not fit (a
  /// UTF-16LE character above U+00FF does not); the tool then goes on with
  /// the next record, and an output file of it that an earlier run left is
  /// removed (never the input, nothing of the protected folder).
  bool LoadWorldFile(int record);

  /// Finds the highest UiD and the insertion line (static pass, then the
  /// general pass of `general_offsets`), prints both and sets the next UiD.
  /// When neither pass finds a closing line, the new objects go to the end
  /// of the world block: the insertion line is then WorldBlockEnd().
  void ScanUids();

  /// Starts the output with the lines before the insertion line.
  void CopyHead();

  /// The index in the output of the first line of the object block that
  /// AppendObjectBlock() would append for `source_line` now.
  int BlockStart(int source_line) const;

  /// Appends an eight-line static object placing `shape`, with the next UiD
  /// and the position and direction lines found by `position_tries` and
  /// `direction_tries` after `source_line`. A line not found is reported
  /// with `source_line`, followed by "pause", and its slot stays empty. In a
  /// file that holds detail level lines ("\tTr_Watermark ( n )"), the block
  /// is read at the level of its source line: a level line giving that
  /// level goes before it when another level is in effect there.
  void AppendObjectBlock(const char* shape, int source_line);

  /// Appends the lines from the insertion line on, with the output warning.
  /// A level line first puts back the level in effect at the insertion line
  /// when the blocks changed it and more than the end of the world block
  /// follows.
  void CopyTail();

  /// Writes the output to the output path of `record` with CR LF line ends,
  /// then the text that followed the file's last LF, writes "widener.bat"
  /// naming it and has `convert` rewrite it. A file that did not fit, could
  /// not be written whole, would be written over its input file, onto a
  /// file of the protected folder or onto something that is not a regular
  /// file, or was not converted leaves nothing in the output folder. True
  /// when the world file was written and converted; `run` is then told so,
  /// with the object blocks appended.
  bool WriteAndHandOff(int record);
  /// Removes the output file of `record` that an earlier run left, when
  /// this run writes none: a later tool would take it for this run's.
  /// WriteAndHandOff() and LoadWorldFile() do so for what they refuse; a
  /// tool that leaves a loaded file out for a cause of its own calls it.
  void DropEarlierOutput(int record);

  int record_count() const { return static_cast<int>(name_starts_.size()); }
  /// The input path of `record`: the input folder prefix and the name.
  std::string input_path(int record) const;
  std::string output_path(int record) const;
  /// The world file name of `record`, without its folder.
  const char* world_file_name(int record) const { return &names_[name_starts_[static_cast<size_t>(record)]]; }

  /// Lines of the loaded world file.
  int line_count() const { return line_count_; }
  /// Lines in the output line store so far.
  int output_count() const { return static_cast<int>(output_.size()); }
  /// The slot of line `line` (its text, NUL, then fill bytes), or nullptr
  /// for an index outside the loaded lines.
  const char* Slot(int line) const;
  /// True when line `line` is a loaded line of kind `kind`; every test
  /// fails for an index outside the loaded lines.
  bool IsLine(int line, LineKind kind) const;

 private:
  /// A line of the output: a loaded line (its index), or a line the store
  /// made (~ its index in `made_`).
  using OutputLine = int;
  struct MadeLine {
    size_t start;
    size_t length;
  };
  /// A detail level line of the loaded file and the level it sets.
  struct LevelLine {
    int line;
    int level;
  };

  char* WorldSlot(int line) { return &world_[static_cast<size_t>(line) * kLineSlot]; }
  /// Reports a file error on standard error, then "pause".
  void ReportFileError(const char* format, const char* path) const;
  /// Writes "widener.bat" naming `path`; false, after its message, when it
  /// can't be written.
  bool WriteBatch(const char* path);
  /// An output file while it is written; see the source.
  struct OpenedOutput;
  /// Creates the output `path` when nothing of its name is there and no
  /// check could refuse a new file there (the protected folder, the batch
  /// file); null otherwise, when Refused() tells.
  FILE* CreateIfFree(const char* path);
  /// The checks of an output `path` that may be there already; true when
  /// one refuses it, after its message.
  bool Refused(const char* path, const std::string& input);
  /// WriteAndHandOff() for a run that widens the text itself: the file is
  /// written converted at once, byte for byte as the converter leaves it,
  /// into `out` (opened here when it is not open).
  bool WriteWideAndHandOff(int record, const char* path, OpenedOutput* out);
  /// What the failed conversion of the world file of `record` at `path`
  /// leaves: no file, and the message.
  void NotConverted(int record, const char* path);
  /// Reports on standard output, then "pause".
  void Report(const char* format, const char* path) const;
  /// False, with its message and "pause", when the next object block can't
  /// get a UiD of its own: the file holds a UiD of more than six digits,
  /// read as six, or the next UiD is above kMaxUid. The file is then not
  /// written.
  bool UidFits();
  /// Adds the path record of `name`; false when the name is refused, with
  /// its message and "pause" if `tell`.
  bool AddRecord(const std::string& name, int line, bool tell);
  /// False, with its message and "pause", when the loaded UTF-16LE text
  /// after its `mark` holds a character above U+00FF.
  bool AllCharactersFit(size_t mark);
  /// False, with its message and "pause", when the loaded text after its
  /// `mark` holds a CR that no LF follows (text::FindLoneCr).
  bool LineEndsFit(size_t mark);
  /// Lays out the slots for `lines` lines and copies the loaded text in.
  bool FillSlots(const char* text, size_t kept);
  /// The detail level in effect at line `line` of the loaded file: that of
  /// the last level line up to it, 0 before the first.
  int LevelAt(int line) const;
  /// Appends the first line that `tries` find after `source_line`, or,
  /// after the message `missing` and "pause", an empty line.
  void PutFoundLine(int source_line, const std::vector<LineTry>& tries, const char* missing);
  /// The last loaded line that begins with ")" in column 0 (the closing
  /// line of the world block), or the line count when there is none (the
  /// closing ")" then follows the last LF and is written back last).
  int WorldBlockEnd() const;
  bool HasRoom(int lines);
  void PutLine(const char* text);
  void PutLevelLine(int level);
  /// Appends loaded line `line` to the output store.
  void PutWorldLine(int line) { output_.push_back(line); }
  /// The text of output line `line` and its length.
  const char* OutputText(OutputLine line, size_t* length) const;
  /// LoadWorldFile() but for what a refused file leaves.
  bool LoadInput(int record);
  /// Learns the identities of the protected folder's files, once.
  void KnowProtectedFiles(const char* path);
  /// True when writing to `path` would put a world file onto a file of the
  /// protected folder, or into it; reported. `there`: something is at
  /// `path` already.
  bool OntoProtected(const char* path, bool there, const char* input);
  /// True when the folder of `path` leads into the protected folder; not
  /// reported.
  bool IntoProtectedFolder(const char* path);
  /// True when `at` leads to the protected folder or, once its files are
  /// known, to one of them.
  bool IsProtected(const std::string& at) const;

  const Settings settings_;
  mainflow::Run own_run_;
  mainflow::Run* const run_;
  /// The world file names, each ended by a NUL, and where each begins.
  std::string names_;
  std::vector<unsigned> name_starts_;
  std::vector<char> world_;
  /// Per world slot, how many bytes from its start may differ from the
  /// fill (its text and NUL); the rest of it holds the fill.
  std::vector<unsigned char> world_extent_;
  std::vector<OutputLine> output_;
  /// The text of the lines the store made, each ended by a NUL.
  std::string made_text_;
  std::vector<MadeLine> made_;
  /// The bytes of the world file being loaded, and the text after its last
  /// LF.
  std::string file_;
  text::LineEnds line_ends_;
  /// The text of the world file being written; kept from file to file, so
  /// that its memory is used again.
  std::string text_;
  char closing_[kLineSlot] = {};
  /// The identities of the protected folder and of its files, each looked
  /// up once when first needed.
  bool protected_known_ = false;
  bool protected_files_known_ = false;
  std::vector<platform::FileId> protected_ids_;
  /// The folder of the last output checked, and whether it leads into the
  /// protected folder.
  bool folder_known_ = false;
  std::string output_folder_;
  bool output_folder_protected_ = false;

  // Per world file.
  int record_ = 0;
  std::string input_;
  int line_count_ = 0;
  int insertion_line_ = 0;
  int next_uid_ = 1;
  /// Object blocks appended to the output.
  int blocks_ = 0;
  std::vector<LevelLine> levels_;
  /// The UiD lines of the loaded file, in order, and the first of them
  /// whose number holds more than six digits (-1 for none).
  std::vector<int> uid_lines_;
  int long_uid_line_ = -1;
  /// The detail level in effect at the insertion line, and at the end of
  /// the output so far.
  int insertion_level_ = 0;
  int output_level_ = 0;
  /// False once the output did not fit; the file is then not written.
  bool fits_ = true;
};

}  // namespace worldstore

#endif  // OLCHAIN_WORLDSTORE_WORLDSTORE_H_
