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

#include "text/lines.h"

namespace worldstore {

/// Bytes of a line slot: a line holds at most 119 characters and its NUL.
constexpr int kLineSlot = 120;
/// Bytes of each path of a path record, NUL included.
constexpr int kPathField = 80;
/// Lines of an object block.
constexpr int kBlockLines = 8;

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
  /// World file names the world list may hold.
  int path_records = 0;
  /// Lines of the world line store (the lines a world file may hold) and of
  /// the output line store.
  int world_lines = 0;
  int output_lines = 0;
  /// Copy tail warns before each line while the output holds more lines
  /// than this, with `output_warning` (a printf format taking the input path).
  int warning_threshold = 0;
  const char* output_warning = nullptr;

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

/// The value of the UiD line held in the line slot `slot`, by `rule`.
int UidValue(const char* slot, UidRule rule);

/// True when the `length` bytes of `name` can name a world file safely: a
/// bare file name (no "/", "\", ":" or "..") holding no character that the
/// command processor would interpret (blanks, control characters, & | < >
/// ^ % ! and double quotes).
bool IsSafeWorldFileName(const char* name, size_t length);

/// Runs "pause" through the command processor.
void Pause();

/// Reports on standard error that the file `name` can't be opened for
/// reading: "ERROR <tool word>: Cant't open <name>".
void ReportCantOpen(const char* tool_word, const char* name);

/// The store. It reserves all its tables when it is made and keeps them for
/// the whole run. The operations run in the order in which they are
/// declared: ReadWorldList() once, then for every path record LoadWorldFile()
/// to WriteAndHandOff(), with AppendObjectBlock() as often as the tool
/// decides between CopyHead() and CopyTail(). Beyond a capacity nothing is
/// written past a table: the entry is reported (with "pause") and skipped,
/// and a world file that does not fit is not written at all.
class WorldStore {
 public:
  explicit WorldStore(const Settings& settings);

  /// Fills the path records from "files//w_liste.txt": every name runs from
  /// a lowercase 'w' to the next CR. Names that are too long, unsafe or
  /// beyond the table are reported and skipped. Prints every input path.
  /// False when the list can't be opened (reported on standard error).
  bool ReadWorldList();

  /// Loads the world file of `record` into the world line store: its byte
  /// order mark (FF FE) dropped, NUL and CR dropped, LF ends a line; an 8-bit
  /// file keeps every other byte. The text after the last LF
  /// is kept to be written back at the end. Prints the line count. False,
  /// after its message and "pause", when the file can't be opened or does
  /// not fit; the tool then goes on with the next record.
  bool LoadWorldFile(int record);

  /// Finds the highest UiD and the insertion line (static pass, then the
  /// general pass of `general_offsets`), prints both and sets the next UiD.
  /// When neither pass finds a closing line, the new objects go to the end
  /// of the world block: the insertion line is then WorldBlockEnd().
  void ScanUids();

  /// Starts the output with the lines before the insertion line.
  void CopyHead();

  /// Appends an eight-line static object placing `shape`, with the next UiD
  /// and the position and direction lines found by `position_tries` and
  /// `direction_tries` after `source_line`. A line not found is reported
  /// with `source_line`, followed by "pause", and its slot stays empty.
  void AppendObjectBlock(const char* shape, int source_line);

  /// Appends the lines from the insertion line on, with the output warning.
  void CopyTail();

  /// Writes the output to the output path of `record` with CR LF line ends,
  /// then the text that followed the file's last LF, writes "widener.bat"
  /// naming it and has `convert` rewrite it. A file that did not fit, could not be
  /// written whole, would be written over its input file or was not
  /// converted leaves nothing in the output folder. True when the world file
  /// was written and converted.
  bool WriteAndHandOff(int record);

  int record_count() const { return record_count_; }
  const char* input_path(int record) const { return records_[record].input; }
  /// The world file name of `record`, without its folder.
  const char* world_file_name(int record) const;

  /// Lines of the loaded world file.
  int line_count() const { return line_count_; }
  /// Lines in the output line store so far.
  int output_count() const { return output_count_; }
  /// The slot of line `line` (its text, NUL, then fill bytes), or nullptr
  /// for an index outside the loaded lines.
  const char* Slot(int line) const;
  /// True when line `line` is a loaded line of kind `kind`; every test
  /// fails for an index outside the loaded lines.
  bool IsLine(int line, LineKind kind) const;

 private:
  struct PathRecord {
    char input[kPathField];
    char output[kPathField];
  };

  char* WorldSlot(int line) { return &world_[static_cast<size_t>(line) * kLineSlot]; }
  char* OutputSlot(int line) { return &output_[static_cast<size_t>(line) * kLineSlot]; }
  /// Reports a file error on standard error, then "pause".
  void ReportFileError(const char* format, const char* path) const;
  void AddRecord(const char* name, size_t length, int line);
  /// Appends the first line that `tries` find after `source_line`, or,
  /// after the message `missing` and "pause", an empty line.
  void PutFoundLine(int source_line, const std::vector<LineTry>& tries, const char* missing);
  /// The last loaded line that begins with ")" in column 0 (the closing
  /// line of the world block), or the line count when there is none (the
  /// closing ")" then follows the last LF and is written back last).
  int WorldBlockEnd() const;
  bool HasRoom(int lines);
  void PutLine(const char* text);
  /// Appends loaded line `line` to the output store.
  void PutWorldLine(int line);

  const Settings settings_;
  std::vector<PathRecord> records_;
  int record_count_ = 0;
  std::vector<char> world_;
  /// Per world slot, how many bytes from its start may differ from the
  /// fill (its text and NUL); the rest of it holds the fill.
  std::vector<unsigned char> world_extent_;
  /// Output slots hold their text and NUL; what follows is never read.
  std::vector<char> output_;
  std::vector<unsigned char> output_length_;
  /// The bytes of the world file being loaded, and the text after its last
  /// LF.
  std::string file_;
  text::LineEnds line_ends_;
  char closing_[kLineSlot] = {};

  // Per world file.
  int record_ = 0;
  int line_count_ = 0;
  int output_count_ = 0;
  int insertion_line_ = 0;
  int next_uid_ = 1;
  /// False once the output did not fit; the file is then not written.
  bool fits_ = true;
};

}  // namespace worldstore

#endif  // OLCHAIN_WORLDSTORE_WORLDSTORE_H_
