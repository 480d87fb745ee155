#include <gtest/gtest.h>

#include <string>

#include "testsupport/e2e.h"

namespace {

// Nine base data lines as Wiremerge writes them (CR LF), then the wire
// lists it copies (CR CR LF): two track shape records, one of them
// without segments, a bad line, and a dynamic track record.
const char kOl[] =
    "Basisdaten\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n"
    "\r\r\n?\r\r\n\r\r\nFilename     qx_ol05_a\r\r\n\r\r\n"
    "draht   0.000000  0.000000   10.000000   0.000000\r\r\n\r\r\n"
    "Draht    10.000000   0.000000    19.509032     1.921472\r\r\n\r\r\n"
    "\r\r\n?\r\r\n\r\r\nFilename     qx_ol05_b\r\r\n\r\r\n"
    "oops\r\r\n"
    "?\r\r\n\r\r\nFilename        qx_w_012345_067890_000\r\r\n\r\r\n"
    "Draht    0.000000   0.000000    10.000000     0.000000\r\r\n\r\r\n";

// The panels' record names in page order.
std::string PanelNames(const std::string& page) {
  std::string names;
  for (size_t at = page.find("<figure class=\"panel\""); at != std::string::npos;
       at = page.find("<figure class=\"panel\"", at + 1)) {
    size_t from = page.find("<h2>", at) + 4;
    names += page.substr(from, page.find("</h2>", from) - from) + " ";
  }
  return names;
}

bool AllLinesEndInCrLf(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
  }
  return !text.empty() && text.back() == '\n';
}

TEST(Olview, DrawsTheCurrentFolder) {
  e2e::WorkDir route;
  route.Write("files/ol.txt", kOl);
  route.Write("files/ol_preview.html", "an older page");
  e2e::RunResult r = e2e::Run(route, "olview");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("ERROR olview: ol.txt line 23: neither a record head nor a segment line: oops\n", r.err);
  std::string page = route.Read("files/ol_preview.html");
  EXPECT_EQ(0u, page.find("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n"));
  EXPECT_TRUE(AllLinesEndInCrLf(page));
  EXPECT_EQ("qx_ol05_a qx_ol05_b qx_w_012345_067890_000 ", PanelNames(page));
  EXPECT_NE(std::string::npos, page.find("<code>files//ol.txt</code> of the working folder <code>.</code>"));
  EXPECT_NE(std::string::npos, page.find("<li><code>line 23: neither a record head nor a segment line: oops</code></li>"));
  EXPECT_NE(std::string::npos, page.find("<a href=\"#record-1\">qx_ol05_b</a>"));
  EXPECT_EQ((std::vector<std::string>{"ol.txt", "ol_preview.html"}), route.List("files"));
}

TEST(Olview, DrawsTheFolderItsArgumentNames) {
  e2e::WorkDir dir;
  dir.Write("route/files/ol.txt", kOl);
  for (const std::string& folder : {std::string("route"), dir.Path("route") + "/"}) {
    SCOPED_TRACE(folder);
    e2e::RunResult r = e2e::Run(dir, "olview", {folder});
    EXPECT_EQ(0, r.exit_code);
    std::string page = dir.Read("route/files/ol_preview.html");
    EXPECT_EQ("qx_ol05_a qx_ol05_b qx_w_012345_067890_000 ", PanelNames(page));
    EXPECT_NE(std::string::npos, page.find("of the working folder <code>" + folder + "</code>"));
  }
  EXPECT_FALSE(dir.Exists("files"));
}

TEST(Olview, ReportsTheFirstFiftyBadLines) {
  e2e::WorkDir route;
  std::string ol = "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
  std::string expected;
  for (int i = 0; i < 52; ++i) {
    ol += "bad" + std::to_string(i) + "\r\r\n";
    if (i < 50) {
      expected += "ERROR olview: ol.txt line " + std::to_string(9 + i) +
                  ": neither a record head nor a segment line: bad" + std::to_string(i) + "\n";
    }
  }
  route.Write("files/ol.txt", ol);
  e2e::RunResult r = e2e::Run(route, "olview");
  EXPECT_EQ(expected + "ERROR olview: ol.txt: 2 more bad lines\n", r.err);
  EXPECT_NE(std::string::npos, route.Read("files/ol_preview.html").find("<li>and 2 more</li>"));
}

TEST(Olview, WithoutDataWritesNoPage) {
  e2e::WorkDir route;
  route.MakeDir("files");
  e2e::RunResult r = e2e::Run(route, "olview");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("Cant't open ol.txt\n", r.err);
  EXPECT_TRUE(route.List("files").empty());

  r = e2e::Run(route, "olview", {"a", "b"});
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("Usage: olview [folder]\n", r.err);
}

TEST(Olview, AnUnwritablePageLeavesNoPart) {
  e2e::WorkDir route;
  route.Write("files/ol.txt", kOl);
  route.MakeDir("files/ol_preview.html");  // a folder where the page should go
  e2e::RunResult r = e2e::Run(route, "olview");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("ERROR olview: can't write files//ol_preview.html\n"));
  EXPECT_EQ((std::vector<std::string>{"ol.txt", "ol_preview.html"}), route.List("files"));
}

}  // namespace
