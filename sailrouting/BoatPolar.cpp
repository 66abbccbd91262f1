/*
 * Turns a text table of boat speeds into bicubic patches once, then answers speed queries by
 * evaluating a single patch. Loading goes from raw text through lines and fields to values_, with
 * the ascending wind speeds and angles kept as maps from key to index, and ends with BuildPatches.
 * A query brackets its speed and angle in those maps to find the patch and the position inside it.
 * Every failed load goes through Refuse, which empties everything, so patches_ is filled only once
 * a whole table has passed.
 */
#include "sailrouting/BoatPolar.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>

#include "common/RegularFile.h"

namespace zarvo::sail_routing {
namespace {

constexpr std::size_t kMaxFileSize = 16u << 20;
constexpr double kLargestSpeedAnswer = 100000.0;

// The doubled Catmull-Rom polynomial: row i holds the coefficients of s^i
// taken from the four control values.
constexpr double kCatmullRom[4][4] = {{0, 2, 0, 0}, {-1, 0, 1, 0}, {2, -5, 4, -1}, {-1, 3, -3, 1}};

// The views point into text, so the caller's buffer must outlive them. A last line without LF is
// kept, and text ending in LF gives no extra empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool isSeparator(char c) { return c == '\t' || c == ';'; }

std::string_view trimmed(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\r')) {
    field.remove_prefix(1);
  }
  while (!field.empty() && (field.back() == ' ' || field.back() == '\r')) {
    field.remove_suffix(1);
  }
  return field;
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || isSeparator(line[i])) {
      const std::string_view field = trimmed(line.substr(start, i - start));
      // Dropping empty fields means "6;;7" gives two fields, so a row with a blank cell fails the
      // field count in ParsePolar instead of reading as zero.
      if (!field.empty()) {
        fields.push_back(field);
      }
      start = i + 1;
    }
  }
  return fields;
}

// A finite, non-negative number in the C locale's notation, whatever the
// process locale is; the whole field must be the number.
bool readNumber(std::string_view field, double& value) {
  // std::from_chars accepts a minus sign but no leading plus. It also accepts inf and nan, which
  // the finite check below turns away.
  if (!field.empty() && field.front() == '+') {
    field.remove_prefix(1);
  }
  const char* end = field.data() + field.size();
  const auto [rest, error] = std::from_chars(field.data(), end, value);
  return error == std::errc() && rest == end && std::isfinite(value) && value >= 0.0;
}

}  // namespace

bool BoatPolar::loadPolar(const std::string& path) {
  Clear();
  const int descriptor = OpenRegularFileForReading(path.c_str());
  std::unique_ptr<FILE, int (*)(FILE*)> file(descriptor >= 0 ? ::fdopen(descriptor, "rb") : nullptr, &std::fclose);
  if (!file) {
    // fdopen takes over the descriptor only on success; after a failure it is still ours to close.
    if (descriptor >= 0) {
      ::close(descriptor);
    }
    return Refuse("cannot open " + path);
  }
  std::string text;
  text.reserve(4096);
  char buffer[4096];
  for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    text.append(buffer, got);
    // Checked after each block, so the text can exceed the limit by no more than one buffer,
    // however long the file is.
    if (text.size() > kMaxFileSize) {
      return Refuse("larger than 16 MiB");
    }
  }
  if (std::ferror(file.get())) {
    return Refuse("read error");
  }
  return ParsePolar(text);
}

bool BoatPolar::ParsePolar(std::string_view text) {
  Clear();
  std::vector<std::vector<std::string_view>> lines;
  for (std::string_view line : splitLines(text)) {
    std::vector<std::string_view> fields = splitFields(line);
    if (!fields.empty()) {
      lines.push_back(std::move(fields));
    }
  }
  if (lines.empty()) {
    return Refuse("no table");
  }
  const std::size_t fieldCount = lines.front().size();
  if (fieldCount < 3) {
    return Refuse("the header needs a label and at least two wind speeds");
  }
  if (lines.size() < 3) {
    return Refuse("the table needs at least two angle rows");
  }
  columns_ = static_cast<std::int32_t>(fieldCount - 1);
  rows_ = static_cast<std::int32_t>(lines.size() - 1);
  // Starts below zero so that a first wind speed of 0 passes the strict comparison.
  double previous = -1.0;
  for (std::size_t k = 1; k < fieldCount; ++k) {
    double knots;
    if (!readNumber(lines.front()[k], knots) || knots <= previous) {
      return Refuse("header field " + std::to_string(k + 1) + " is no ascending wind speed");
    }
    previous = knots;
    speeds_.emplace(knots * kKnotsToMetresPerSecond, static_cast<std::int32_t>(k - 1));
  }
  values_.reserve(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_));
  previous = -1.0;
  for (std::size_t r = 1; r < lines.size(); ++r) {
    const std::vector<std::string_view>& fields = lines[r];
    const std::string where = "row " + std::to_string(r);
    if (fields.size() != fieldCount) {
      return Refuse(where + " has " + std::to_string(fields.size()) + " fields, the header " +
                    std::to_string(fieldCount));
    }
    double angle;
    if (!readNumber(fields[0], angle) || angle <= previous || angle > 180.0) {
      return Refuse(where + ": no ascending true wind angle from 0 to 180");
    }
    previous = angle;
    angles_.emplace(angle, static_cast<std::int32_t>(r - 1));
    for (std::size_t k = 1; k < fieldCount; ++k) {
      double knots;
      if (!readNumber(fields[k], knots)) {
        return Refuse(where + ", field " + std::to_string(k + 1) + " is no boat speed");
      }
      values_.push_back(knots * kKnotsToMetresPerSecond);
    }
  }
  largestAngle_ = angles_.rbegin()->first;
  BuildPatches();
  return true;
}

// The values padded with a column of zeros before the first wind speed, a
// linearly extrapolated column after the last, and the first and last rows
// repeated; then one patch per cell of the table.
void BoatPolar::BuildPatches() {
  // Table cell (r, c) sits at grid (r + 1, c + 1), so patch (a, c) reads grid rows a to a + 3 and
  // columns c to c + 3 without leaving the grid. A table of 2 rows and 2 columns gives a 4 x 4
  // grid and one patch.
  const std::size_t m = static_cast<std::size_t>(rows_);
  const std::size_t n = static_cast<std::size_t>(columns_);
  const std::size_t width = n + 2;
  std::vector<double> grid((m + 2) * width, 0.0);
  auto at = [&](std::size_t r, std::size_t c) -> double& { return grid[r * width + c]; };
  for (std::size_t r = 0; r < m; ++r) {
    for (std::size_t c = 0; c < n; ++c) {
      at(r + 1, c + 1) = values_[r * n + c];
    }
  }
  for (std::size_t c = 1; c <= n; ++c) {
    at(0, c) = at(1, c);
    at(m + 1, c) = at(m, c);
  }
  // Covers the repeated rows as well, so it must follow the loop that fills them. Last speeds of 6
  // and 7 extrapolate to 8.
  for (std::size_t r = 0; r < m + 2; ++r) {
    at(r, 0) = 0.0;
    at(r, n + 1) = 2.0 * at(r, n) - at(r, n - 1);
  }
  patches_.resize((m - 1) * (n - 1));
  for (std::size_t a = 0; a + 1 < m; ++a) {
    for (std::size_t c = 0; c + 1 < n; ++c) {
      PolarPatch& patch = patches_[a * (n - 1) + c];
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          double sum = 0.0;
          for (int k = 0; k < 4; ++k) {
            for (int l = 0; l < 4; ++l) {
              sum += kCatmullRom[i][k] * kCatmullRom[j][l] * at(a + static_cast<std::size_t>(k),
                                                                c + static_cast<std::size_t>(l));
            }
          }
          patch.P[i + 4 * j] = sum;
        }
      }
    }
  }
}

// Finds the lower neighbour's index and how far value lies towards the next key. With keys 4, 6
// and 8, 5 gives index 0 and fraction 0.5; 8 gives index 1 and fraction 1, since no patch begins
// at the last key; 10 gives index 1 and fraction 2, which extrapolates; 3 gives index 0 and
// fraction 0, so values below the table use its first entry. The table must not be empty.
BoatPolar::Bracket BoatPolar::BracketOf(const std::map<double, std::int32_t>& table, double value) {
  auto high = table.upper_bound(value);
  if (high == table.end()) {
    --high;
  }
  auto low = high == table.begin() ? high : std::prev(high);
  const double span = high->first - low->first;
  return {low->second, span != 0.0 ? (value - low->first) / span : 0.0};
}

double BoatPolar::boatSpeed(double angle, double speed) const {
  if (patches_.empty() || !std::isfinite(angle) || !std::isfinite(speed)) {
    return 0.0;
  }
  // Both sides of the boat share one table: -190 becomes 190 and then 170, and 370 becomes 10.
  double folded = std::fabs(std::fmod(angle, 360.0));
  if (folded >= 180.0) {
    folded = 360.0 - folded;
  }
  if (folded > largestAngle_) {
    return 0.0;
  }
  // Only the speed can extrapolate: the angle is at most the last row's here, so its fraction
  // stays within 0 to 1.
  const Bracket column = BracketOf(speeds_, speed);
  const Bracket row = BracketOf(angles_, folded);
  const PolarPatch& p =
      patches_[static_cast<std::size_t>(row.index) * static_cast<std::size_t>(columns_ - 1) +
               static_cast<std::size_t>(column.index)];
  const double u = row.fraction;
  const double t = column.fraction;
  double R[4];
  for (int j = 0; j < 4; ++j) {
    R[j] = p.P[4 * j] + u * (p.P[4 * j + 1] + u * (p.P[4 * j + 2] + u * p.P[4 * j + 3]));
  }
  // The factor 0.25 undoes the two doubled polynomials, 2 x 2.
  const double v = 0.25 * (R[0] + t * (R[1] + t * (R[2] + t * R[3])));
  // Extrapolation far beyond the table (or overflow) answers 0, never NaN.
  return std::fabs(v) <= kLargestSpeedAnswer ? v : 0.0;
}

// Clear has to come first because it empties error_ too.
bool BoatPolar::Refuse(std::string reason) {
  Clear();
  error_ = std::move(reason);
  return false;
}

void BoatPolar::Clear() {
  speeds_.clear();
  angles_.clear();
  columns_ = 0;
  rows_ = 0;
  largestAngle_ = 0.0;
  values_.clear();
  patches_.clear();
  error_.clear();
}

}  // namespace zarvo::sail_routing
