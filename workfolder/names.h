// The working folder: the name of every file and folder that more than one
// program (or olchain, or olview) reads or writes, each spelled once, as the
// programs spell it. Names of files use "//" between folders; the prefixes
// of world files that the world file tools build end in two backslashes.
// Every name is relative to the working folder.
#ifndef OLCHAIN_WORKFOLDER_NAMES_H_
#define OLCHAIN_WORKFOLDER_NAMES_H_

#include <string>

namespace workfolder {

/// The chain's data files.
inline constexpr char kFilesFolder[] = "files";
/// The route's world files, read by Mastplacer and Mastshift.
inline constexpr char kOriginalFolder[] = "world_original";
/// The world files with wire objects beside the track shapes' objects.
inline constexpr char kNormGleFolder[] = "world_norm_gle";
/// The world files with wire objects for dynamic track too.
inline constexpr char kNeuFolder[] = "world_neu";
/// The same three folders as the world file tools prefix a world file name.
inline constexpr char kOriginalPrefix[] = "world_original\\\\";
inline constexpr char kNormGlePrefix[] = "world_norm_gle\\\\";
inline constexpr char kNeuPrefix[] = "world_neu\\\\";

/// The batch file that lists world_original, and the listing it leaves.
inline constexpr char kListingBatch[] = "dateiliste.bat";
inline constexpr char kListing[] = "world_original//dateiliste.txt";
/// The world list.
inline constexpr char kWorldList[] = "files//w_liste.txt";
/// The track shape list, and the copy of it that is read first.
inline constexpr char kShapeList[] = "gleisliste.txt";
inline constexpr char kShapeListCopy[] = "files//gleisliste.txt";
/// The base data file of the overhead line.
inline constexpr char kBaseData[] = "basisdaten_ol.txt";
/// The copy of the host simulator's track-section file.
inline constexpr char kTrackSections[] = "files//mytsection.dat";
/// Trackprobe's wire list.
inline constexpr char kWireList[] = "files//auto_ol.txt";
/// The supplement list: written as "files\ergaentzen.txt", read as
/// "files//ergaentzen.txt".
inline constexpr char kSupplementListWritten[] = "files\\ergaentzen.txt";
inline constexpr char kSupplementList[] = "files//ergaentzen.txt";
/// The converter hand-off of the world file tools.
inline constexpr char kConverterBatch[] = "widener.bat";
/// Curvewire's dynamic-track wire list.
inline constexpr char kDynWireList[] = "files//ol_dyntrack.txt";
/// The overhead line data file.
inline constexpr char kOverheadLineData[] = "files//ol.txt";

/// olchain init's counts of the track shapes it lists, which the summary
/// of a run reads.
inline constexpr char kShapeCounts[] = "files//gleisliste-counts.txt";
/// olview's pages, and what olchain reads of them.
inline constexpr char kPreviewPage[] = "files//ol_preview.html";
inline constexpr char kPlanPage[] = "files//ol_plan.html";

/// The file name that ends `path`: what follows its last "/" or "\".
constexpr const char* FileName(const char* path) {
  const char* name = path;
  for (const char* c = path; *c; ++c)
    if (*c == '/' || *c == '\\') name = c + 1;
  return name;
}

/// `path` as olchain and its user write it: every run of "/" and "\"
/// becomes one "/" ("files//w_liste.txt" is shown "files/w_liste.txt").
std::string Shown(const char* path);

}  // namespace workfolder

#endif  // OLCHAIN_WORKFOLDER_NAMES_H_
