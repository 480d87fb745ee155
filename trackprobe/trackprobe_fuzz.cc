// Fuzz target of Trackprobe's whole run on a track-section file: the input
// is "files//mytsection.dat", read beside a fixed track shape list and base
// data file. Whatever the file holds, every line written ends in CR LF, and
// every segment line of the wire list holds four finite numbers.
#include <cstdint>
#include <string>

#include "testsupport/fuzzing.h"
#include "trackprobe/trackprobe.h"

namespace {

using fuzzing::Check;

// An empty name finds the first shape line of the file, the others the
// shapes of the seeds and any whose name begins so.
const char kShapeList[] = "gerade_10m.s\r\n\r\nbogen_r500_rechts.s\r\nW\r\nK.s\r\n";
const int kShapes = 5;
const char kBaseData[] =
    "Oberleitung\r\nFahrdraht Hoehe 5.50 Zickzack 0.30\r\nTragseil 6.90 1.40\r\n"
    "Drahtstaerke 0.012 0.014\r\nFarbe 90 95\r\nFeldlaenge 25\r\nSehnenabweichung 0.4\r\n"
    "Mastabstand 2.80\r\nDrahtsatz 7\r\n";

const char kWireListPath[] = "files/auto_ol.txt";
const char kSupplementPath[] = "files/ergaentzen.txt";

void CheckWireList(const std::string& bytes) {
  for (const std::string& line : fuzzing::CrlfLines(bytes, kWireListPath)) {
    Check(!fuzzing::HoldsNonFiniteWord(line), "no number of the wire list is nan or inf");
    if (line.rfind("draht", 0) != 0 && line.rfind("Draht", 0) != 0) continue;
    int numbers = 0;
    bool in_number = false;
    for (char c : line.substr(5)) {
      bool part = (c >= '0' && c <= '9') || c == '.' || c == '-';
      if (part && !in_number) ++numbers;
      in_number = part;
    }
    Check(numbers == 4, "a segment line holds four numbers");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::EnterScratchFolder({"files"});
  fuzzing::WriteFile("gleisliste.txt", kShapeList);
  fuzzing::WriteFile("basisdaten_ol.txt", kBaseData);
  fuzzing::WriteFile("files/mytsection.dat", fuzzing::Bytes(data, size));
  fuzzing::RemoveFile(kWireListPath);
  fuzzing::RemoveFile(kSupplementPath);
  mainflow::Run run;
  trackprobe::RunTrackprobe(&run);
  CheckWireList(fuzzing::ReadFile(kWireListPath));
  // The supplement list: its head and one pair per listed shape.
  std::string supplement = fuzzing::ReadFile(kSupplementPath);
  Check(fuzzing::CrlfLines(supplement, kSupplementPath).size() == 2 + kShapes,
        "one supplement pair per listed shape");
  return 0;
}
