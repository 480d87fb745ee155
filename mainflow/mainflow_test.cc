/*
 * Checks what a Run shows, on which stream, and what it leaves in its outcome. ShownRun replaces
 * the `show` hook and keeps each text with its stream, so one comparison covers wording, stream
 * and order.
 */
#include "mainflow/mainflow.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

/// A run whose text is kept, by stream, in the order shown.
struct ShownRun : mainflow::Run {
  std::vector<std::pair<FILE*, std::string>> shown;
  // The hook captures `this`, so a copy of a ShownRun would still add to the list of the object it
  // was copied from.
  ShownRun() {
    show = [this](FILE* stream, const char* data, size_t size) { shown.emplace_back(stream, std::string(data, size)); };
  }
};

TEST(MainFlowRun, CountsEachKindOfMessageAsItShowsIt) {
  ShownRun run;
  run.Print("Worlddatei %s erfolgreich eingelesen, %d lines\n", "world_original\\\\w-1.w", 12);
  run.Error("ERROR Curvewire: output too big, File %s\n", "world_norm_gle\\\\w-1.w");
  run.ErrorTo(stderr, "ERROR %s: Cant't open %s\n", "Mast Placer", "w_liste.txt");
  run.CantOpen("Cant't open %s\n", "dateiliste.txt");
  run.WriteFailure(stderr, "ERROR Wiremerge: can't write %s\n", "files//ol.txt");
  // 16 is the length of the text with its line feed; Write() takes the size as given.
  run.Write("Anzahl Pfade: 2\n", 16);
  const std::vector<std::pair<FILE*, std::string>> expected = {
      {stdout, "Worlddatei world_original\\\\w-1.w erfolgreich eingelesen, 12 lines\n"},
      {stdout, "ERROR Curvewire: output too big, File world_norm_gle\\\\w-1.w\n"},
      {stderr, "ERROR Mast Placer: Cant't open w_liste.txt\n"},
      {stderr, "Cant't open dateiliste.txt\n"},
      {stderr, "ERROR Wiremerge: can't write files//ol.txt\n"},
      {stdout, "Anzahl Pfade: 2\n"},
  };
  EXPECT_EQ(expected, run.shown);
  // Error(), ErrorTo() and WriteFailure() each add one. CantOpen() adds to failure_lines instead,
  // and Print() and Write() add to neither.
  EXPECT_EQ(3, run.outcome.error_lines);
  EXPECT_EQ((std::vector<std::string>{"ERROR Curvewire: output too big, File world_norm_gle\\\\w-1.w",
                                      "ERROR Mast Placer: Cant't open w_liste.txt",
                                      "ERROR Wiremerge: can't write files//ol.txt"}),
            run.outcome.first_errors);
  EXPECT_EQ(1, run.outcome.failure_lines);
  EXPECT_EQ(1, run.outcome.write_failures);
}

TEST(MainFlowRun, KeepsTheFirstErrorLinesAndCountsThemAll) {
  ShownRun run;
  // Five more than the 20 texts kept, so the last one kept is number 19. The CR and LF at the end
  // must both be gone from the kept text.
  for (int i = 0; i < 25; ++i) run.Error("ERROR Trackprobe: section %d nicht gefunden\r\n", i);
  EXPECT_EQ(25, run.outcome.error_lines);
  ASSERT_EQ(mainflow::kErrorsKept, run.outcome.first_errors.size());
  EXPECT_EQ("ERROR Trackprobe: section 0 nicht gefunden", run.outcome.first_errors.front());
  EXPECT_EQ("ERROR Trackprobe: section 19 nicht gefunden", run.outcome.first_errors.back());
}

TEST(MainFlowRun, TellsItsCallerOfEveryWorldFileLoaded) {
  mainflow::Run run;
  std::vector<std::string> told;
  // The number put before each name is read inside the hook: "1" for the first file shows that the
  // count is raised before the hook is called.
  run.loaded = [&](const char* name) { told.push_back(std::to_string(run.outcome.world_files_loaded) + " " + name); };
  run.Loaded("w-000001+000001.w");
  run.Loaded("w-000002+000001.w");
  EXPECT_EQ((std::vector<std::string>{"1 w-000001+000001.w", "2 w-000002+000001.w"}), told);
  mainflow::Run untold;  // nobody asks
  untold.Loaded("w-000001+000001.w");
  EXPECT_EQ(1, untold.outcome.world_files_loaded);
}

}  // namespace
