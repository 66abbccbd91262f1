#ifndef ZARVO_TOOLS_REQUEST_BUOY_FEED_H
#define ZARVO_TOOLS_REQUEST_BUOY_FEED_H

#include <cstdint>
#include <string>

namespace zarvo {
namespace testservice {

// A KML document of buoy observations as the buoy service publishes them:
// placemarks in folders, each with its station kind's icon and a description
// holding the observation time and one observation per line. The stations
// lie around the world's coasts; their observation times are counted back
// from `now` (Unix seconds, UTC), so that the file holds fresh reports, old
// ones and a station without recent data.
std::string MakeBuoyFeed(int64_t now);

}  // namespace testservice
}  // namespace zarvo

#endif
