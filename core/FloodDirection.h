#ifndef ZARVO_CORE_FLOOD_DIRECTION_H
#define ZARVO_CORE_FLOOD_DIRECTION_H

namespace zarvo::core {

// One slope from the differences on either side of a node: a one-sided
// difference where the other side is flat, else their mean; 0 when flat.
double CombineSlopes(double ahead, double behind);

// The bearing in degrees (0, 360] of the slope (dx along the parallel, dy
// along the meridian), or 0 when both are 0.
double FloodBearing(double dx, double dy);

}  // namespace zarvo::core

#endif
