#ifndef ZARVO_BUOY_BUOY_DATA_H
#define ZARVO_BUOY_BUOY_DATA_H

#include "buoy/BuoyInterfaces.h"

#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace zarvo::buoy {

// Observation lines longer than this are refused before any pattern matching:
// the standard library's backtracking matcher recurses once per character and
// its time grows steeply with the length of a line.
constexpr size_t kMaxObservationLineLength = 1024;

// The observation time and the observation lines of one placemark
// description, parsed at construction; read-only afterwards, so GetParameter
// may run on several threads at once.
class BuoyData : public IBuoyData {
 public:
  explicit BuoyData(const std::string& description);

  // Seconds since the Unix epoch (UTC), 0 when the description gives none,
  // -1 when its calendar time cannot be converted. Only the low 32 bits are
  // kept: as a signed value the time turns negative after
  // 2038-01-19 03:14:07 UTC.
  int GetUpdateTime() override { return updateTime_; }
  int GetParametersCount() override { return static_cast<int>(lines_.size()); }
  bool GetParameter(int index, std::string& name, int& type, double& value,
                    double& value2) override;

 private:
  void Parse();

  int32_t updateTime_ = 0;
  std::vector<std::string> lines_;
  std::string description_;
};

class BuoyDataFactory : public IBuoyDataFactory {
 public:
  std::shared_ptr<IBuoyData> Create(std::shared_ptr<IPlacemark> placemark) override;
};

// Searches one observation line with the observation pattern: the same first
// match as std::regex_search, in at most quadratic time.
bool SearchObservation(const std::string& line, std::smatch& match);

// The two patterns the parser matches, as the descriptions of the feed need
// them (exposed for tests of the texts themselves).
const char* BuoyTimePattern();
const char* BuoyObservationPattern();

}  // namespace zarvo::buoy

#endif
