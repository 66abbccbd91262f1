#ifndef ZARVO_SAILROUTING_BOAT_POLAR_H
#define ZARVO_SAILROUTING_BOAT_POLAR_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::sail_routing {

// Knots to metres per second (1 / 1.94384).
constexpr double kKnotsToMetresPerSecond = 0.5144456333854638;

// The bicubic patch between two angle rows and two wind-speed columns:
// P[i + 4j] is 4 x the coefficient of u^i t^j (u between the rows, t between
// the columns, both 0 to 1).
struct PolarPatch {
  double P[16];
};

// A boat's speed through the water by true wind angle and true wind speed,
// read from a ".pol" table and interpolated with Catmull-Rom patches.
//
// The table: a header line with a corner label and the true wind speeds in
// knots, then one line per true wind angle (degrees, 0 to 180) with the boat
// speeds in knots. Fields are separated by TAB or ';' (runs of separators and
// spaces around fields separate nothing); lines end in LF or CR LF; blank
// lines are skipped. Wind speeds and angles must ascend strictly, every line
// must have the header's number of fields, every number must be a finite
// non-negative number, and the table must have at least two rows and two
// columns; anything else is refused and leaves the polar empty.
class BoatPolar {
 public:
  // Reads a polar file (at most 16 MiB). False, with the polar empty and the
  // reason in Error(), when the file cannot be read or is refused.
  bool loadPolar(const std::string& path);
  // The same for a table already in memory.
  bool ParsePolar(std::string_view text);

  // Boat speed in m/s for a true wind angle in degrees (any sign, any turn)
  // and a true wind speed in m/s; 0 beyond the largest angle, for an empty
  // polar and for arguments that are no finite numbers.
  double boatSpeed(double angle, double speed) const;

  bool Empty() const { return patches_.empty(); }
  // The greatest true wind angle of the table (degrees); 0 when empty.
  double LargestAngle() const { return largestAngle_; }
  // Whether a table wind speed is greater than `speed` (m/s).
  bool HasSpeedAbove(double speed) const { return speeds_.upper_bound(speed) != speeds_.end(); }
  const std::string& Error() const { return error_; }

 private:
  struct Bracket {
    std::int32_t index;
    double fraction;
  };
  static Bracket BracketOf(const std::map<double, std::int32_t>& table, double value);
  bool Refuse(std::string reason);
  void Clear();
  void BuildPatches();

  std::map<double, std::int32_t> speeds_;
  std::map<double, std::int32_t> angles_;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  double largestAngle_ = 0.0;
  std::vector<double> values_;
  std::vector<PolarPatch> patches_;
  std::string error_;
};

}  // namespace zarvo::sail_routing

#endif
