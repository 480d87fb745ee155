// Console text of the Windows programs in the form that the command
// processor stand-in gives on POSIX, so that one expectation serves both
// platforms. The Windows tests run under Wine, whose command processor
// differs from the stand-in in these ways, and in no others that the tests
// meet:
// - The programs write their console in text mode, and the command
//   processor ends its lines with CR LF: every CR LF becomes LF.
// - Every command of a batch file run without "@echo off" (such as
//   "widener.bat") is echoed before it runs: a line end, the prompt (the
//   working folder and ">") and the command, as in
//   "\r\nC:\route>Widener.exe world_neu\\x.w \r\n", which opens an empty
//   line (or ends the line of a "pause" prompt). The stand-in shows no
//   commands, so echoes are dropped.
// - "pause" prints "Press any key to continue... " and no line end after
//   the key; the stand-in prints "Press any key to continue . . . " and a
//   line end, as Windows' own command processor does. Both read one byte of
//   redirected standard input and go on at its end.
// - Messages are worded differently (kMessages, kCantRecognize).
// Not turned into another form: "dir /b" sorts names as Wine's string
// compare does; world file names sort as in the stand-in, but names with
// other punctuation may not ("_x" comes before "10" there).
#include <cctype>
#include <cstring>
#include <string>

#include "testsupport/e2e.h"

namespace e2e {

namespace {

struct Message {
  const char* wine;
  const char* stand_in;
};
const Message kMessages[] = {
    {"Press any key to continue... ", "Press any key to continue . . . \n"},
    {"Path not found.\n\n", "The system cannot find the path specified.\n"},
    {"File not found.\n\n", "File Not Found\n"},
    {"Access denied.\n\n", "Access is denied.\n"},
};

// A command that can't be found: Wine names the whole command line, the
// stand-in its first word.
const char kCantRecognize[] = "Can't recognize '";
const char kCantRecognizeEnd[] = "' as an internal or external command, or batch script.\n";
const char kNotRecognizedEnd[] =
    "' is not recognized as an internal or external command,\noperable program or batch file.\n";

bool At(const std::string& text, size_t at, const char* what) {
  return text.compare(at, strlen(what), what) == 0;
}

// The prompt of an echoed command at `at`: a folder with its drive
// ("C:\route") and ">", on one line.
bool PromptAt(const std::string& text, size_t at) {
  if (at + 3 > text.size() || !isalpha(static_cast<unsigned char>(text[at])) ||
      text.compare(at + 1, 2, ":\\") != 0)
    return false;
  size_t end = text.find_first_of(">\n", at);
  return end != std::string::npos && text[end] == '>';
}

}  // namespace

std::string NeutralConsoleText(const std::string& text) {
  std::string lf;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lf += text[i];
  }

  std::string out;
  size_t i = 0;
  while (i < lf.size()) {
    // An echo's line end begins an empty line, or ends the "pause" prompt.
    if (lf[i] == '\n' && (out.empty() || out.back() == '\n') && PromptAt(lf, i + 1)) {
      size_t end = lf.find('\n', i + 1);
      i = end == std::string::npos ? lf.size() : end + 1;
      continue;
    }
    if (At(lf, i, kCantRecognize)) {
      size_t start = i + strlen(kCantRecognize);
      size_t end = lf.find(kCantRecognizeEnd, start);
      if (end != std::string::npos && lf.find('\n', start) > end) {
        std::string command = lf.substr(start, end - start);
        out += "'" + command.substr(0, command.find(' ')) + kNotRecognizedEnd;
        i = end + strlen(kCantRecognizeEnd);
        continue;
      }
    }
    const Message* found = nullptr;
    for (const Message& m : kMessages) {
      if (At(lf, i, m.wine)) found = &m;
    }
    if (found) {
      out += found->stand_in;
      i += strlen(found->wine);
      continue;
    }
    out += lf[i++];
  }
  return out;
}

}  // namespace e2e
