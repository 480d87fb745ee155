#include "olchain/synthroute.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

namespace synthroute {

namespace {

namespace fs = std::filesystem;

bool WriteFile(const fs::path& path, const std::string& bytes) {
  FILE* file = fopen(path.string().c_str(), "wb");
  if (!file) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

/// `text` with CR LF line ends, widened to UTF-16LE behind a byte order mark.
std::string Utf16(const std::string& text) {
  std::string out = "\xFF\xFE";
  out.reserve(4 * text.size() + 2);
  for (char c : text) {
    if (c == '\n') out.append("\r\0", 2);
    out += c;
    out += '\0';
  }
  return out;
}

std::string ShapeName(int k) { return "bench_gleis_" + std::to_string(k) + ".s"; }

/// A static object of eight lines placing `shape`.
void AppendStatic(std::string* w, int uid, const std::string& shape, int k) {
  char text[400];
  snprintf(text, sizeof text,
           "\tStatic (\n\t\tUiD ( %d )\n\t\tFileName ( %s )\n\t\tPosition ( %d.25 %d.5 %d.75 )\n"
           "\t\tQDirection ( 0 0.3826834 0 0.9238795 )\n\t\tVDbId ( 4294967294 )\n"
           "\t\tStaticDetailLevel ( 0 )\n\t)\n",
           uid, shape.c_str(), k % 1024 - 512, 100 + k % 7, (k * 37) % 1024 - 512);
  *w += text;
}

/// A dynamic track object of 28 lines: a straight section, a curve and a
/// straight one, then two empty ones.
void AppendDyntrack(std::string* w, int uid, int k) {
  char text[1200];
  snprintf(text, sizeof text,
           "\tDyntrack (\n\t\tUiD ( %d )\n\t\tTrackSections (\n"
           "\t\t\tTrackSection (\n\t\t\t\tSectionCurve ( 0 ) 40001 %d 0\n\t\t\t)\n"
           "\t\t\tTrackSection (\n\t\t\t\tSectionCurve ( 1 ) 40002 0.%d 300\n\t\t\t)\n"
           "\t\t\tTrackSection (\n\t\t\t\tSectionCurve ( 0 ) 40003 10 0\n\t\t\t)\n"
           "\t\t\tTrackSection (\n\t\t\t\tSectionCurve ( 1 ) 4294967295 0 0\n\t\t\t)\n"
           "\t\t\tTrackSection (\n\t\t\t\tSectionCurve ( 0 ) 4294967295 0 0\n\t\t\t)\n"
           "\t\t)\n\t\tSectionIdx ( 3 )\n\t\tElevation ( 0 )\n\t\tCollideFlags ( 39 )\n"
           "\t\tStaticFlags ( 00100000 )\n\t\tPosition ( %d.5 100.2 %d.75 )\n"
           "\t\tQDirection ( 0 0.0499792 0 0.9987503 )\n\t\tVDbId ( 4294967294 )\n"
           "\t\tStaticDetailLevel ( 0 )\n\t)\n",
           uid, 10 + k % 90, 1 + k % 9, k % 1024 - 512, (k * 29) % 1024 - 512);
  *w += text;
}

/// World file `i`: objects until it holds about `size.lines` lines, one in
/// six of them of a listed shape, the dynamic tracks spread among them.
std::string WorldFile(const RouteSize& size, int i) {
  std::string w = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n\tTile ( " +
                  std::to_string(i) + " " + std::to_string(-i) + " )\n";
  int statics = std::max(1, (size.lines - 28 * size.dyn) / 8);
  int every = size.dyn > 0 ? std::max(1, statics / size.dyn) : 0;
  int uid = 1, dyn = 0;
  for (int k = 0; k < statics; ++k) {
    if (every && k % every == 0 && dyn < size.dyn) {
      AppendDyntrack(&w, uid++, i * 7919 + k);
      ++dyn;
    }
    std::string shape = k % 6 == 0   ? ShapeName((i + k) % size.shapes)
                        : k % 6 == 1 ? "bench_gleis_anders_" + std::to_string(k % 40) + ".s"
                                     : "bench_baum_" + std::to_string(k % 25) + ".s";
    AppendStatic(&w, uid++, shape, i * 7919 + k);
  }
  for (; dyn < size.dyn; ++dyn) AppendDyntrack(&w, uid++, i * 7919 + dyn);
  return Utf16(w) + std::string(")\0", 2);
}

/// Sections first (the odd ones curves), then one shape of two paths for
/// every listed shape, then comment lines up to the size asked for.
std::string TrackSectionFile(const RouteSize& size) {
  std::string t = "SIMISA@@@@@@@@@@JINX0T0t______\n\n";
  // As many sections as leave room for the shapes, three or four lines each.
  int sections = 0, lines = 2;
  for (int s = 1; lines + 4 <= size.tsection_lines - 6 * size.shapes || s <= 2; ++s) {
    t += "TrackSection ( " + std::to_string(s) + "\n";
    if (s % 2) {
      t += "\tSectionSize ( 1.5 0 )\n\tSectionCurve ( " + std::to_string(300 + s % 700) + " " +
           std::to_string(s % 15 + 1) + " )\n)\n";
      lines += 4;
    } else {
      t += "\tSectionSize ( 1.5 " + std::to_string(s % 90 + 10) + " )\n)\n";
      lines += 3;
    }
    sections = s;
  }
  for (int k = 0; k < size.shapes; ++k) {
    std::string a = std::to_string(1 + (2 * k) % sections), b = std::to_string(1 + (2 * k + 1) % sections);
    t += "Shape ( " + std::to_string(k) + "\n\tFileName ( " + ShapeName(k) + " )\n\tNumPaths ( 2 )\n";
    t += "\tSectionIdx ( 2 0 0 0 0 " + a + " " + b + " )\n";
    t += "\tSectionIdx ( 2 4.985 0 0 0 " + b + " " + a + " )\n)\n";
    lines += 6;
  }
  for (; lines < size.tsection_lines; ++lines) t += "comment ( Gleisformen der Strecke )\n";
  return Utf16(t);
}

}  // namespace

bool WriteRoute(const RouteSize& size, const fs::path& dir) {
  std::error_code ec;
  for (const char* folder : {"files", "world_original", "world_norm_gle", "world_neu"})
    fs::create_directories(dir / folder, ec);
  std::string list;
  for (int k = 0; k < size.shapes; ++k) list += ShapeName(k) + "\r\n";
  bool ok = WriteFile(dir / "gleisliste.txt", list) &&
            WriteFile(dir / "basisdaten_ol.txt",
                      "Oberleitung Basisdaten\r\nFahrdraht 5.50 0.30\r\nTragseil 6.90 1.40\r\n"
                      "Draht 0.012 0.014\r\nFarbe 90 95\r\nFeldlaenge 25\r\nSehne 0.4\r\n"
                      "Mast 2.80\r\nDrahtsatz 7\r\n") &&
            WriteFile(dir / "dateiliste.bat",
                      "@echo off\r\ndir /b world_original > world_original\\dateiliste.txt\r\n") &&
            WriteFile(dir / "files" / "mytsection.dat", TrackSectionFile(size)) &&
            WriteFile(dir / "keys.txt", "");
  for (int i = 0; ok && i < size.worlds; ++i) {
    char name[32];
    snprintf(name, sizeof name, "w-%06d+%06d.w", 1000 + i / 30, 2000 + i % 30);
    ok = WriteFile(dir / "world_original" / name, WorldFile(size, i));
  }
  return ok;
}

}  // namespace synthroute
