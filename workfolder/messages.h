// The messages that more than one program prints, or that olchain reads in
// what the programs print, as printf formats in Windows-1252 (ö is 0xF6).
// Each comment gives the text as README.md spells it.
#ifndef OLCHAIN_WORKFOLDER_MESSAGES_H_
#define OLCHAIN_WORKFOLDER_MESSAGES_H_

#include <string>
#include <vector>

namespace workfolder {

/// `Cant't open NAME`: an input can't be read (on standard error).
inline constexpr char kCantOpen[] = "Cant't open %s\n";
/// `ERROR TOOL: Cant't open FILE`: a world file tool can't read a file.
inline constexpr char kToolCantOpen[] = "ERROR %s: Cant't open %s\n";
/// `ERROR TOOL: can't create FILE`: an output can't be made.
inline constexpr char kCantCreate[] = "ERROR %s: can't create %s\n";
/// `ERROR TOOL: can't write FILE`: an output can't be written in full.
inline constexpr char kCantWrite[] = "ERROR %s: can't write %s\n";
/// `Worlddatei FILE erfolgreich eingelesen, N lines`: a world file tool
/// loaded a world file.
inline constexpr char kLoaded[] = "Worlddatei %s erfolgreich eingelesen, %d lines\n";
/// `Die höchste UiD ist N auf Zeile L`: the highest UiD of the world file
/// just loaded, and the line before which the new objects go.
inline constexpr char kHighestUid[] = "Die h\xF6" "chste UiD ist %d auf Zeile %d\n\n";
/// `widener FAILED`: Widener did not convert its file.
inline constexpr char kWidenerFailed[] = "widener FAILED\n";
/// `ERROR ...: no world file written`, the end of the ERROR line of a
/// world file tool that can't use its input (Mastshift's name offset) and
/// ends before it reads or writes anything.
inline constexpr char kNoWorldFileWritten[] = ": no world file written";

/// What the command processor prints, and its stand-in on Linux: `pause`'s
/// prompt (some processors print it as the second form), and a
/// redirection that filled the disk.
inline constexpr char kPausePrompt[] = "Press any key to continue . . . ";
inline constexpr char kPausePromptShort[] = "Press any key to continue... ";
inline constexpr char kDiskFull[] = "There is not enough space on the disk.";

/// The fixed texts of `format` between its conversions ("%s", "%d", ...),
/// in order, without the line ends that close it: what a reader of the
/// console output looks for. "ERROR %s: can't create %s\n" gives "ERROR ",
/// ": can't create " and "".
std::vector<std::string> FixedTexts(const char* format);

}  // namespace workfolder

#endif  // OLCHAIN_WORKFOLDER_MESSAGES_H_
