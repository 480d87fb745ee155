// A synthetic working folder of any size for the chain: world files in
// UTF-16LE with static objects of listed and other shapes and dynamic track
// objects, a listing batch file, the track shape list, the base data and a
// track-section file. The same size always gives the same bytes.
#ifndef OLCHAIN_OLCHAIN_SYNTHROUTE_H_
#define OLCHAIN_OLCHAIN_SYNTHROUTE_H_

#include <filesystem>

namespace synthroute {

/// The size of the route.
struct RouteSize {
  int worlds = 200;             ///< world files
  int lines = 5000;             ///< lines per world file, about
  int shapes = 150;             ///< listed track shapes
  int tsection_lines = 100000;  ///< lines of the track-section file, at least
  int dyn = 10;                 ///< dynamic track objects per world file
};

/// Writes the working folder of the route into `dir`; false when a file
/// can't be written.
bool WriteRoute(const RouteSize& size, const std::filesystem::path& dir);

}  // namespace synthroute

#endif  // OLCHAIN_OLCHAIN_SYNTHROUTE_H_
