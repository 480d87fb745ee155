/*
 * Checks the path and format helpers against tables of inputs and expected results, with the edge
 * cases of empty input, repeated separators and unfinished conversions beside names and messages
 * in real use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "workfolder/messages.h"
#include "workfolder/names.h"

namespace {

TEST(FileName, IsWhatFollowsTheLastSeparator) {
  struct Case {
    const char* path;
    const char* name;
  };
  // A path that ends in a separator, like the world file prefixes, has an empty name.
  const Case kCases[] = {
      {"files//w_liste.txt", "w_liste.txt"},
      {"files\\ergaentzen.txt", "ergaentzen.txt"},
      {"world_original//dateiliste.txt", "dateiliste.txt"},
      {"gleisliste.txt", "gleisliste.txt"},
      {"world_neu\\\\", ""},
      {"", ""},
  };
  for (const Case& c : kCases) EXPECT_STREQ(c.name, workfolder::FileName(c.path)) << c.path;
  // A name that the compiler works out points into the path itself.
  static constexpr const char* kName = workfolder::FileName(workfolder::kWireList);
  // Compares addresses, not text: the result has to point 7 characters into kWireList, with
  // nothing copied.
  EXPECT_EQ(workfolder::kWireList + std::strlen("files//"), kName);
}

TEST(Shown, WritesEverySeparatorAsOneSlash) {
  struct Case {
    const char* path;
    const char* shown;
  };
  // Mixed runs count as one separator: the four in "a/\\//b" become a single "/". A leading or
  // closing one is kept.
  const Case kCases[] = {
      {"files//ol.txt", "files/ol.txt"},
      {"files\\ergaentzen.txt", "files/ergaentzen.txt"},
      {"world_norm_gle\\\\", "world_norm_gle/"},
      {"a/\\//b", "a/b"},
      {"/x//y", "/x/y"},
      {"basisdaten_ol.txt", "basisdaten_ol.txt"},
      {"", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.shown, workfolder::Shown(c.path)) << c.path;
}

TEST(FixedTexts, SplitsAFormatAtItsConversions) {
  struct Case {
    const char* format;
    std::vector<std::string> texts;
  };
  // A conversion at the end leaves an empty last text, and "%%" joins the text around it, so
  // "%zu%%d" ends in "%d".
  const Case kCases[] = {
      {"ERROR %s: can't create %s\n", {"ERROR ", ": can't create ", ""}},
      {"Worlddatei %s erfolgreich eingelesen, %d lines\n",
       {"Worlddatei ", " erfolgreich eingelesen, ", " lines"}},
      {"widener FAILED\n", {"widener FAILED"}},
      {"Die h\xF6" "chste UiD ist %d auf Zeile %d\n\n", {"Die h\xF6" "chste UiD ist ", " auf Zeile ", ""}},
      // Flags, widths, lengths and a doubled percent sign.
      {"a %-5.2f b %lld c %zu%%d\r\n", {"a ", " b ", " c ", "%d"}},
      // A format that ends in a lone or unfinished conversion.
      {"100%", {"100%"}},
      {"x %l", {"x "}},
      {"", {""}},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.texts, workfolder::FixedTexts(c.format)) << c.format;
}

}  // namespace
