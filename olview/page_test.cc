/*
 * The tests build wire records by hand, render them and search the returned HTML as plain text for
 * exact fragments. Between() and Panels() cut out the one panel or SVG group a check is about, so
 * a match elsewhere on the page can't satisfy it, and XmlProblem() checks the cut SVG as XML. The
 * records are sized so that the scale comes out whole and pixel positions can be written as
 * literal strings. The text helpers are tested directly, AppendTwoDecimals() against snprintf.
 */
#include "olview/page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "testsupport/xml.h"

namespace olview {
namespace {

using namespace std::string_literals;
using e2e::XmlProblem;

// The other tests rely on XmlProblem() returning an empty string for sound input, so it is tried
// first. The broken samples are crossed tags, an unquoted and a repeated attribute, a bare
// ampersand, a bare less-than sign, an unclosed root, two roots and a raw byte 0xFC.
TEST(XmlProblem, TellsWellFormedFromBroken) {
  EXPECT_EQ("", XmlProblem("<svg a=\"1\" b=\"&amp;\">\n<g><line x=\"1\"/></g>&#xFC;&#252;</svg>\n"));
  for (const char* bad : {"<svg><g></svg></g>", "<svg a=1/>", "<svg a=\"1\" a=\"2\"/>", "<svg>a & b</svg>",
                          "<svg>a < b</svg>", "<svg>", "<svg/><svg/>", "<svg>\xFC</svg>"}) {
    EXPECT_NE("", XmlProblem(bad)) << bad;
  }
}

// The text from `begin` up to and including the next `end`, from `at` on;
// empty when there is none.
std::string Between(const std::string& text, const std::string& begin, const std::string& end, size_t at = 0) {
  size_t from = text.find(begin, at);
  if (from == std::string::npos) return "";
  // The search for `end` starts where `begin` starts, so `end` must not occur inside `begin`. It
  // stops at the first hit: a group that held a nested group would be cut at the inner closing
  // tag.
  size_t to = text.find(end, from);
  if (to == std::string::npos) return "";
  return text.substr(from, to + end.size() - from);
}

// The search moves on by one character after a hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A figure without a closing tag still adds an entry, an empty one. The number of panels then
// stays right and the checks on that panel's text fail.
std::vector<std::string> Panels(const std::string& page) {
  std::vector<std::string> panels;
  for (size_t at = page.find("<figure class=\"panel\""); at != std::string::npos;
       at = page.find("<figure class=\"panel\"", at + 1)) {
    panels.push_back(Between(page, "<figure", "</figure>", at));
  }
  return panels;
}

// The numbers are in the order of the record's own frame: z then x for a track shape, x then y for
// a dynamic track. Straight(0, 0, 32, 0) therefore runs 32 along z in the first and 32 along x in
// the second.
Segment Straight(double a1, double b1, double a2, double b2) {
  return {SegmentForm::kStraight, {a1, b1}, {a2, b2}, 0};
}
Segment Chord(double a1, double b1, double a2, double b2) {
  return {SegmentForm::kChord, {a1, b1}, {a2, b2}, 0};
}

// The record's line number keeps its default. A test whose page text names a line sets `line`
// itself.
WireRecord Record(const std::string& name, RecordKind kind, std::vector<Segment> segments) {
  WireRecord r;
  r.name = name;
  r.kind = kind;
  r.segments = segments;
  return r;
}

const PageSource kSource = {".", "files//ol.txt"};

// A track shape record 50 wide (x) and 32 high (z), and a dynamic track
// record of the same size in its x, y frame: both fit the 500 x 320 px box
// at 10 px per unit exactly.
OverheadLineData TwoFrames() {
  OverheadLineData data;
  // A straight from z 0 to 32 at x 0, then a chord from x 0 to 50 at z 32. The length is 32 + 50 =
  // 82.
  data.records.push_back(Record("qx_ol05_bend", RecordKind::kTrackShape,
                                {Straight(0, 0, 32, 0), Chord(32, 0, 32, 50)}));
  // The chord first runs 50 along x, then y falls from 0 to -32, so the start lies at the top left
  // of the drawing and the end at the bottom right.
  data.records.push_back(Record("qx_w_dyn_000", RecordKind::kDynamicTrack,
                                {Chord(0, 0, 50, 0), Chord(50, 0, 50, -32)}));
  return data;
}

TEST(PreviewPage, OnePanelPerRecordWithItsSegments) {
  OverheadLineData data = TwoFrames();
  // The empty record goes between the two others, so a page that skipped it would shift the third
  // panel and fail the name checks as well as the count.
  data.records.insert(data.records.begin() + 1, Record("qx_ol05_empty", RecordKind::kTrackShape, {}));
  std::string page = PreviewPage(data, kSource);
  std::vector<std::string> panels = Panels(page);
  ASSERT_EQ(3u, panels.size());

  struct Expected {
    const char* name;
    int straights, chords;
    const char* figures;
  } expected[] = {
      {"qx_ol05_bend", 1, 1, "segments: 2 (1 draht, 1 Draht); total length 82.000"},
      {"qx_ol05_empty", 0, 0, "segments: 0 (0 draht, 0 Draht); total length 0.000"},
      {"qx_w_dyn_000", 0, 2, "segments: 2 (0 draht, 2 Draht); total length 82.000"},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].name);
    const std::string& panel = panels[i];
    EXPECT_NE(std::string::npos, panel.find("<h2>"s + expected[i].name + "</h2>"));
    EXPECT_NE(std::string::npos, panel.find(expected[i].figures));
    std::string svg = Between(panel, "<svg", "</svg>");
    // The SVG alone is checked, since HTML around it need not be well-formed XML.
    EXPECT_EQ("", XmlProblem(svg));
    EXPECT_NE(std::string::npos, svg.find("<title>"s + expected[i].name + "</title>"));
    // Lines are counted inside the group of their form. The axes and the scale bar draw lines as
    // well, and counting over the whole SVG would include them.
    EXPECT_EQ(expected[i].straights, Count(Between(svg, "<g class=\"straight\"", "</g>"), "<line "));
    EXPECT_EQ(expected[i].chords, Count(Between(svg, "<g class=\"chord\"", "</g>"), "<line "));
  }
  EXPECT_NE(std::string::npos, panels[1].find(">no segments</text>"));
}

TEST(PreviewPage, ScalesBothFramesAlike) {
  std::vector<std::string> panels = Panels(PreviewPage(TwoFrames(), kSource));
  ASSERT_EQ(2u, panels.size());
  // Track shape: z then x; x = 0..50 runs from px 20 to 520, z = 32..0
  // from px 20 down to 340.
  const std::string& track = panels[0];
  // Both records are 50 by 32, so the scale is the smaller of 500 / 50 and 320 / 32, which is 10
  // for either. Only the order of the coordinates and the name of the upward axis differ between
  // the panels.
  EXPECT_NE(std::string::npos, track.find("frame: z then x"));
  EXPECT_NE(std::string::npos, track.find("1 unit = 10 px"));
  EXPECT_NE(std::string::npos, track.find("bounding box: z 0.000 to 32.000, x 0.000 to 50.000"));
  // The start z 0, x 0 lands at px 20, 340 and the end z 32, x 0 at px 20, 20. Pixel y grows
  // downward, so a larger z gives a smaller y.
  EXPECT_NE(std::string::npos, Between(track, "<g class=\"straight\"", "</g>")
                                   .find("<line x1=\"20.00\" y1=\"340.00\" x2=\"20.00\" y2=\"20.00\"/>"));
  EXPECT_NE(std::string::npos, Between(track, "<g class=\"chord\"", "</g>")
                                   .find("<line x1=\"20.00\" y1=\"20.00\" x2=\"520.00\" y2=\"20.00\"/>"));
  EXPECT_NE(std::string::npos, track.find("<circle class=\"start\" cx=\"20.00\" cy=\"340.00\""));
  // The two segments have four ends but meet at z 32, x 0, and that joint gets one circle: three
  // in all.
  EXPECT_EQ(3, Count(Between(track, "<g class=\"points\"", "</g>"), "<circle "));
  // Horizontal axis x, vertical axis z.
  EXPECT_NE(std::string::npos, Between(track, "<g class=\"axes\"", "</g>").find(">x</text>\n<text x=\"486\" y=\"374\" stroke=\"none\">z</text>"));
  // A scale bar of 10 units, 100 px long.
  std::string scale = Between(track, "<g class=\"scale\"", "</g>");
  // The bar starts at px 20 and is 10 units * 10 px = 100 px long, hence the end at 120.
  EXPECT_NE(std::string::npos, scale.find("<line x1=\"20\" y1=\"370\" x2=\"120.00\" y2=\"370\"/>"));
  EXPECT_NE(std::string::npos, scale.find(">10 units</text>"));

  // Dynamic track: x then y; x = 0..50 from px 20 to 520, y = 0..-32 from
  // px 20 down to 340.
  const std::string& dyn = panels[1];
  EXPECT_NE(std::string::npos, dyn.find("frame: x then y"));
  EXPECT_NE(std::string::npos, dyn.find("1 unit = 10 px"));
  std::string chords = Between(dyn, "<g class=\"chord\"", "</g>");
  // Here y 0 is the top of the box, px 20, and y -32 the bottom, px 340. The two lines are matched
  // as one string, which also fixes their order.
  EXPECT_NE(std::string::npos, chords.find("<line x1=\"20.00\" y1=\"20.00\" x2=\"520.00\" y2=\"20.00\"/>\n"
                                           "<line x1=\"520.00\" y1=\"20.00\" x2=\"520.00\" y2=\"340.00\"/>"));
  EXPECT_NE(std::string::npos, Between(dyn, "<g class=\"axes\"", "</g>").find(">x</text>\n<text x=\"486\" y=\"374\" stroke=\"none\">y</text>"));
}

// The scale is the smaller of 500 / width and 320 / height, and an extent of zero has to be left
// out of that division. For 10 by 32 that is 10 px per unit, and the spare 500 - 100 = 400 px is
// split, so the drawing starts at 20 + 200 = 220. A height of 64 gives 5 and a width of 250 gives
// 2. The middle of the box is px 270, 180.
TEST(PreviewPage, CentresANarrowRecord) {
  struct Case {
    std::vector<Segment> segments;
    const char* line;
    const char* scale;
  } cases[] = {
      // 10 wide, 32 high: 10 px per unit, 100 px wide in the middle of 500.
      {{Straight(0, 0, 32, 10)}, "<line x1=\"220.00\" y1=\"340.00\" x2=\"320.00\" y2=\"20.00\"/>", "1 unit = 10 px"},
      // No width at all: the height alone sets the scale.
      {{Straight(0, 5, 64, 5)}, "<line x1=\"270.00\" y1=\"340.00\" x2=\"270.00\" y2=\"20.00\"/>", "1 unit = 5 px"},
      // No height: the width alone.
      {{Straight(-1, -100, -1, 150)}, "<line x1=\"20.00\" y1=\"180.00\" x2=\"520.00\" y2=\"180.00\"/>", "1 unit = 2 px"},
      // A single point: drawn in the middle at 10 px per unit.
      {{Straight(3, 3, 3, 3)}, "<line x1=\"270.00\" y1=\"180.00\" x2=\"270.00\" y2=\"180.00\"/>", "1 unit = 10 px"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    OverheadLineData data;
    data.records.push_back(Record("qx_a", RecordKind::kTrackShape, c.segments));
    std::string page = PreviewPage(data, kSource);
    EXPECT_NE(std::string::npos, page.find(c.line));
    EXPECT_NE(std::string::npos, page.find(c.scale));
  }
}

TEST(PreviewPage, SummaryCountsAndBadLines) {
  OverheadLineData data = TwoFrames();
  // It makes the longest straight piece 60 instead of 32 and brings the segments to five: two
  // straights and three chords.
  data.records[0].segments.push_back(Straight(32, 50, 32, 110));  // 60 long
  data.records.push_back(Record("qx_ol05_none", RecordKind::kTrackShape, {}));
  data.records.push_back(Record("qx_w_none_001", RecordKind::kDynamicTrack, {}));
  // The line numbers run from 100 to 151. With kBadLinesShown at 50 the last one listed is 149,
  // and 150 and 151 are left for the "2 more".
  for (int i = 0; i < 52; ++i) data.bad_lines.push_back({100 + i, "bad <" + std::to_string(i) + ">", "why"});
  std::string page = PreviewPage(data, kSource);
  std::string summary = Between(page, "<table class=\"summary\">", "</table>");
  EXPECT_NE(std::string::npos, summary.find("<td>4 (2 from track shapes, 2 from dynamic track)</td>"));
  EXPECT_NE(std::string::npos, summary.find("<td>5 (2 draht, 3 Draht)</td>"));
  EXPECT_NE(std::string::npos, summary.find("<td>60.000 in qx_ol05_bend</td>"));
  // Panel ids count records from 0, so the third and fourth record are record-2 and record-3. Both
  // kinds of record are listed when they have no segments.
  EXPECT_NE(std::string::npos, summary.find("<a href=\"#record-2\">qx_ol05_none</a>, <a href=\"#record-3\">qx_w_none_001</a>"));
  EXPECT_NE(std::string::npos, summary.find("<th>bad lines</th><td>52</td>"));
  EXPECT_NE(std::string::npos, page.find("id=\"record-3\""));
  // The first 50 bad lines by number, the rest counted.
  std::string bad = Between(page, "<div class=\"bad\">", "</div>");
  // The text of a bad line comes from the data file, so its markup characters have to arrive as
  // entities.
  EXPECT_NE(std::string::npos, bad.find("<li><code>line 100: why: bad &lt;0&gt;</code></li>"));
  EXPECT_NE(std::string::npos, bad.find("<li><code>line 149: why: bad &lt;49&gt;</code></li>"));
  EXPECT_EQ(std::string::npos, bad.find("line 150"));
  EXPECT_NE(std::string::npos, bad.find("<li>and 2 more</li>"));

  // Nothing to list: no bad line section, no straight.
  OverheadLineData empty;
  // One chord and no straight: the longest straight piece must read "none" even though the record
  // has a segment.
  empty.records.push_back(Record("qx_w_x_000", RecordKind::kDynamicTrack, {Chord(0, 0, 1, 0)}));
  page = PreviewPage(empty, kSource);
  EXPECT_EQ(std::string::npos, page.find("<div class=\"bad\">"));
  EXPECT_NE(std::string::npos, page.find("<th>longest straight piece</th><td>none</td>"));
  EXPECT_NE(std::string::npos, page.find("<th>records without segments</th><td>none</td>"));
}

TEST(PreviewPage, TextBecomesAsciiReferences) {
  OverheadLineData data;
  // Byte 0x80 is the euro sign in Windows-1252. 0x81 has no character there and 0x01 is a control
  // character, so both become U+FFFD, while the tab stays as it is.
  data.head = {"Oberleitung f\xFCr \"Strecke\" & <Gleis>", "\x80\x81\x01\tend"};
  data.records.push_back(Record("qx_<&\"\xFC>", RecordKind::kTrackShape, {Straight(0, 0, 1, 1)}));
  std::string page = PreviewPage(data, {"C:\\route\xE4", "files//ol.txt"});
  // Where char is signed, a byte from 0x80 on is negative and fails the lower bound; where it is
  // unsigned, it fails the upper one. The check holds on either kind of platform. ASSERT ends the
  // test at the first bad byte instead of reporting each one.
  for (char c : page) ASSERT_TRUE(c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
  EXPECT_NE(std::string::npos, page.find("Oberleitung f&#xFC;r &quot;Strecke&quot; &amp; &lt;Gleis&gt;\n"
                                         "&#x20AC;&#xFFFD;&#xFFFD;\tend\n</pre>"));
  EXPECT_NE(std::string::npos, page.find("<code>C:\\route&#xE4;</code>"));
  // The record name is repeated as the SVG's title, so its markup characters and its byte 0xFC
  // must not break the XML.
  std::string svg = Between(page, "<svg", "</svg>");
  EXPECT_EQ("", XmlProblem(svg));
  EXPECT_NE(std::string::npos, svg.find("<title>qx_&lt;&amp;&quot;&#xFC;&gt;</title>"));
}

TEST(AppendPathText, ACharacterInUtf8IsOneReference) {
  struct Case {
    std::string path;
    std::string text;
  };
  // The u8 literals fix the bytes as UTF-8 whatever character set the compiler uses for plain
  // strings. The byte cases are, in order: a lone Windows-1252 byte, a lead byte alone, a sequence
  // cut short, an overlong form, a surrogate and a value above U+10FFFF. A decoder that took the
  // last three would write references that XML forbids or that name another character.
  const Case kCases[] = {
      {u8"C:\\Users\\J\u00FCrgen\\Strecke M\u00FCnchen", "C:\\Users\\J&#xFC;rgen\\Strecke M&#xFC;nchen"},
      {u8"/home/\u0141\u00F3d\u017A/a&b", "/home/&#x141;&#xF3;d&#x17A;/a&amp;b"},
      {u8"\u20AC \U0001F682", "&#x20AC; &#x1F682;"},
      // Bytes that are no UTF-8 character: each as Windows-1252.
      {"C:\\route\xE4", "C:\\route&#xE4;"},
      {"\xC3", "&#xC3;"},
      {"\xE2\x82x", "&#xE2;&#x201A;x"},
      {"\xC0\xAF", "&#xC0;&#xAF;"},
      {"\xED\xA0\x80", "&#xED;&#xA0;&#x20AC;"},
      {"\xF4\x90\x80\x80", "&#xF4;&#xFFFD;&#x20AC;&#x20AC;"},
      {"<tab>\t", "&lt;tab&gt;\t"},
  };
  for (const Case& c : kCases) {
    std::string out;
    AppendPathText(&out, c.path);
    EXPECT_EQ(c.text, out) << c.path;
  }
}

// The deviation is handed in, not worked out from `paths`, so the tests can expect a fixed number
// on the page.
TrueLine Drawn(const std::string& shape, int shape_line, std::vector<std::vector<Point>> paths, double deviation) {
  TrueLine line;
  line.state = TrueLineState::kDrawn;
  line.track_shape_name = shape;
  line.shape_line = shape_line;
  line.paths = paths;
  line.deviation = deviation;
  return line;
}

TEST(PreviewPage, DrawsTheTrueLineUnderTheWire) {
  OverheadLineData data;
  // A straight 32 long along z, and a chord 50 long along x whose true line
  // bulges 32 to one side: both panels at 10 px per unit, the second one
  // only once its true line is held in the box.
  data.records.push_back(Record("qx_ol05_gerade", RecordKind::kTrackShape, {Straight(0, 0, 32, 0)}));
  data.records.push_back(Record("qx_ol05_bogen", RecordKind::kTrackShape, {Chord(0, 0, 0, 50)}));
  data.records.push_back(Record("qx_ol05_anders", RecordKind::kTrackShape, {Straight(0, 0, 1, 0)}));
  data.records.push_back(Record("qx_w_dyn_000", RecordKind::kDynamicTrack, {Chord(0, 0, 1, 0)}));
  TrueLines lines;
  lines.files = TrackShapeFiles::kBoth;
  // Two points 32 apart along z at x 0, the same as the wire. Width is zero, so line and wire both
  // stand at the middle, px 270.
  lines.records.push_back(Drawn("gerade.s", 8, {{{0, 0}, {32, 0}}}, 0));
  // The middle point z 32, x 25 lands at 20 + 250 = px 270 and at px 20, the top of the box.
  // Without the true line the chord has no height and would lie at y 180; with it the box spans z
  // 0 to 32 and the wire moves down to y 340.
  lines.records.push_back(Drawn("bogen.s", 13, {{{0, 0}, {32, 25}, {0, 50}}}, 32));
  // The numbers are deliberately not in rising order: the note is expected to give them in the
  // order they were recorded.
  lines.records.back().missing_sections = {99, 7};
  lines.records.push_back(TrueLine());
  lines.records.back().state = TrueLineState::kNoListEntry;
  // A dynamic track has no track shape, but `records` runs parallel to the data's records, so it
  // needs an entry too. This one stays in its default state, and its panel says nothing of a true
  // line.
  lines.records.push_back(TrueLine());
  std::string page = PreviewPage(data, kSource, lines);
  std::vector<std::string> panels = Panels(page);
  ASSERT_EQ(4u, panels.size());

  struct Expected {
    const char* polyline;
    const char* wire;
    const char* note;
  } expected[] = {
      {"<polyline points=\"270.00,340.00 270.00,20.00\"/>",
       "<line x1=\"270.00\" y1=\"340.00\" x2=\"270.00\" y2=\"20.00\"/>",
       "<p class=\"true-line-note\">true line: track shape gerade.s, line 8 of mytsection.dat, 1 path; chord "
       "deviation 0.000 (0.00 px here)</p>"},
      {"<polyline points=\"20.00,340.00 270.00,20.00 520.00,340.00\"/>",
       "<line x1=\"20.00\" y1=\"340.00\" x2=\"520.00\" y2=\"340.00\"/>",
       "<p class=\"true-line-note\">true line: track shape bogen.s, line 13 of mytsection.dat, 1 path; chord "
       "deviation 32.000 (320.00 px here); sections not found, passed over: 99, 7</p>"},
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    std::string svg = Between(panels[i], "<svg", "</svg>");
    EXPECT_EQ("", XmlProblem(svg));
    std::string true_line = Between(svg, "<g class=\"true-line\"", "</g>");
    EXPECT_EQ(1, Count(true_line, "<polyline "));
    EXPECT_NE(std::string::npos, true_line.find(expected[i].polyline));
    // SVG paints in document order, so the comparison of positions below is what shows that the
    // wire covers the thin line. The deviation in px is the given one times the scale: 32 * 10 =
    // 320.
    EXPECT_NE(std::string::npos, true_line.find("stroke-width=\"1\""));
    EXPECT_NE(std::string::npos, svg.find(expected[i].wire));
    // Under the wire: before it in the SVG.
    EXPECT_LT(svg.find("<g class=\"true-line\""), svg.find(expected[i].wire));
    EXPECT_NE(std::string::npos, panels[i].find("1 unit = 10 px"));
    EXPECT_NE(std::string::npos, panels[i].find(expected[i].note));
  }
  EXPECT_NE(std::string::npos, panels[2].find("<p class=\"true-line-note\">true line: not drawn, no line of the "
                                              "track shape list gives this record name</p>"));
  // Panel 2 has a note but no drawing, panel 3 neither. A missing list entry is worth a word for a
  // track shape, while for dynamic track the question doesn't arise.
  for (int i = 2; i < 4; ++i) EXPECT_EQ(std::string::npos, panels[i].find("<g class=\"true-line\""));
  EXPECT_EQ(std::string::npos, panels[3].find("true line"));

  std::string summary = Between(page, "<table class=\"summary\">", "</table>");
  // The total is 3 although the page has four records, because the dynamic track is left out of
  // it.
  EXPECT_NE(std::string::npos, summary.find("<tr><th>largest chord deviation</th><td>32.000 in qx_ol05_bogen; "
                                            "true line drawn for 2 of 3 records from track shapes</td></tr>"));
  EXPECT_EQ(std::string::npos, page.find("Only the wire is drawn"));
  EXPECT_NE(std::string::npos, page.find("Chord deviation: how far the wire stands off the true line"));
}

TEST(PreviewPage, NotesWhyNoTrueLineIsDrawn) {
  OverheadLineData data = TwoFrames();
  // The first two cases leave the state at kDrawn with a path to draw, which shows that `files`
  // decides before the state of a single record does.
  struct Case {
    TrackShapeFiles files;
    TrueLineState state;
    const char* says;
  } cases[] = {
      {TrackShapeFiles::kNoSectionFile, TrueLineState::kDrawn, "<p>Only the wire is drawn: the true track line is not.</p>"},
      {TrackShapeFiles::kNoList, TrueLineState::kDrawn,
       "<p>Only the wire is drawn: the true track line is not, since the working folder holds "
       "files//mytsection.dat but no track shape list (files//gleisliste.txt or gleisliste.txt).</p>"},
      {TrackShapeFiles::kBoth, TrueLineState::kShapeNotFound,
       "<p class=\"true-line-note\">true line: not drawn, track shape bend.s is not in mytsection.dat</p>"},
      {TrackShapeFiles::kBoth, TrueLineState::kNoPaths,
       "<p class=\"true-line-note\">true line: not drawn, track shape bend.s (line 4 of mytsection.dat) has no "
       "path to walk</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    TrueLines lines;
    lines.files = c.files;
    lines.records = {Drawn("bend.s", 4, {{{0, 0}, {1, 1}}}, 1), TrueLine()};
    lines.records[0].state = c.state;
    std::string page = PreviewPage(data, kSource, lines);
    EXPECT_NE(std::string::npos, page.find(c.says));
    EXPECT_EQ(std::string::npos, page.find("<g class=\"true-line\""));
    // Without a track-section file the page is the wire alone, as ever.
    if (c.files == TrackShapeFiles::kNoSectionFile) {
      // With no track-section file the page must equal, byte for byte, the one made without any
      // TrueLines, even though `lines` holds a drawn record.
      EXPECT_EQ(PreviewPage(data, kSource), page);
    }
    if (c.files != TrackShapeFiles::kBoth) {
      EXPECT_EQ(std::string::npos, page.find("largest chord deviation"));
      EXPECT_EQ(std::string::npos, page.find("true-line-note"));
    } else {
      // TwoFrames() has one track shape record, hence "of 1". The row stays in the summary with
      // "none" as its value, so a reader sees that the measuring was tried.
      EXPECT_NE(std::string::npos, page.find("<tr><th>largest chord deviation</th><td>none; true line drawn for 0 "
                                             "of 1 records from track shapes</td></tr>"));
    }
  }
}

TEST(PreviewPage, DrawsTheFirstRecordsOfAHugeFile) {
  OverheadLineData data;
  for (int i = 0; i < 5; ++i) {
    WireRecord r = Record("qx_ol05_r" + std::to_string(i), RecordKind::kTrackShape,
                          {Straight(0, 0, 10, 0), Straight(10, 0, 20, 0)});
    r.line = 10 + 6 * i;
    data.records.push_back(r);
  }
  // Each record has two segments. A cap of 5 segments admits two records, since the third would
  // make 6: a record is drawn whole or not at all. In the last case both caps are met exactly, 5
  // panels and 10 segments, and nothing is left out.
  struct Case {
    PreviewLimits limits;
    size_t panels;
    const char* says;
  } cases[] = {
      {{3, 100}, 3, "Panels are drawn for the first 3 records (6 segments); the other 2 records (from line 28 of the file on)"},
      {{100, 5}, 2, "Panels are drawn for the first 2 records (4 segments); the other 3 records (from line 22 of the file on)"},
      {{5, 10}, 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panels);
    std::string page = PreviewPage(data, kSource, {}, c.limits);
    EXPECT_EQ(c.panels, Panels(page).size());
    if (c.says) EXPECT_NE(std::string::npos, page.find(c.says));
    else EXPECT_EQ(std::string::npos, page.find("id=\"left-out\""));
  }
}

// Two decimals as printf writes them: ties of the exact binary value go
// to the even hundredth, the sign of a negative zero stays, and values
// from 1e12 on are written as before.
TEST(AppendTwoDecimals, WritesWhatPrintfWrites) {
  // 0.125, 0.375 and -0.625 are exact in binary, so they are true ties and give 0.12, 0.38 and
  // -0.62. 2.675 and 1.005 are stored slightly below what they look like and must round down, to
  // 2.67 and 1.00.
  std::vector<double> values = {0.0, -0.0, 0.125, 0.375, -0.625, 2.675, 0.005, 0.015, 1.005, -0.001,
                                0.0049999999999999, 999999999999.995, 1e12, -1e12, 1e15, 5e-324,
                                0.00048828125};
  // A fixed seed repeats the same run each time. The unsigned arithmetic wraps by definition, and
  // the shift drops the low bits, which vary least in such a generator, leaving values from 0 to
  // 16777215.
  unsigned seed = 11;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int i = 0; i < 100000; ++i) {
    // Hundredths and halves of them, and one step off either way.
    double v = (static_cast<double>(next()) - 8e6) / 200;
    // The values lie between -40000 and about 43886 in steps of 0.005, so every second one is as
    // near to a tie as a double gets. Its two neighbours must then fall to either side.
    values.push_back(v);
    values.push_back(std::nextafter(v, 1e9));
    values.push_back(std::nextafter(v, -1e9));
    // Scaling by a power of two between 1 and 2^-39 gives values with many binary digits. The two
    // next() calls may run in either order, which changes the values but not what is checked.
    values.push_back(std::ldexp(static_cast<double>(next()), -static_cast<int>(next() % 40)));
  }
  for (double v : values) {
    char expected[512];
    snprintf(expected, sizeof expected, "%.2f", v);
    // The text starts as "x" to show that the function appends and doesn't overwrite.
    std::string out = "x";
    AppendTwoDecimals(&out, v);
    ASSERT_EQ(std::string("x") + expected, out) << v;
  }
}

// The fields of a BadLine are number, text and reason, but the message puts the reason before the
// text.
TEST(DescribeBadLine, NamesLineReasonAndText) {
  EXPECT_EQ("line 12: segment line without exactly four numbers: draht 1 2",
            DescribeBadLine({12, "draht 1 2", "segment line without exactly four numbers"}));
}

}  // namespace
}  // namespace olview
