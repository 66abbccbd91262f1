#include "buoy/BuoyData.h"

#include <cstdlib>
#include <ctime>
#include <regex>

#include "common/CLocaleNumber.h"

namespace zarvo::buoy {

namespace {

// Month, day, year, hour, minute.
constexpr const char kTimePattern[] = R"((\d{2})/(\d{2})/(\d{4}) (\d{2})(\d{2}) UTC)";

// name: [compass (degrees&#176;)] text number [&#176;]unit [rest]
//    or name: compass (degrees&#176;)
// The degree sign comes as the HTML reference "&#176;", as the feed writes it.
constexpr const char kObservationPattern[] =
    R"(([A-Za-z\(\) ]+): ?(((([SENW]+) \((([+-]?[0-9]+)&#176;)\))?(.*) ([+-]?[0-9]+\.?[0-9]*) ((&#176;)?([A-Za-z]+))( )?(.*))|(([SENW]+) \((([+-]?[0-9]+)&#176;)\))))";

static_assert(sizeof kTimePattern - 1 == 42, "time pattern text");
static_assert(sizeof kObservationPattern - 1 == 157, "observation pattern text");

enum TimeGroup { kMonth = 1, kDay, kYear, kHour, kMinute };
enum ObservationGroup { kName = 1, kDirectionDegrees = 7, kNumber = 9, kDirectionOnlyDegrees = 18 };

// Compiled once per process; matching with a const regex is safe from
// several threads.
const std::regex& TimeExpression() {
  static const std::regex expression(kTimePattern);
  return expression;
}

const std::regex& ObservationExpression() {
  static const std::regex expression(kObservationPattern);
  return expression;
}

// The observation name: letters, parentheses and blanks.
bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '(' || c == ')' || c == ' ';
}

// The second form of an observation (compass and degrees only), matched right
// after the name's colon.
const std::regex& DirectionOnlyExpression() {
  static const std::regex expression(R"( ?[SENW]+ \([+-]?[0-9]+&#176;\))");
  return expression;
}

bool MatchesFrom(const std::string& line, size_t start, const std::regex& expression,
                 std::smatch& match) {
  auto flags = std::regex_constants::match_continuous;
  if (start > 0) {
    flags |= std::regex_constants::match_prev_avail;
  }
  return std::regex_search(line.cbegin() + static_cast<std::ptrdiff_t>(start), line.cend(), match,
                           expression, flags);
}

}  // namespace

// Gives the same first match as a plain regex_search of the observation
// pattern, without its worst cases: the backtracking matcher retries the whole
// rest of the line from every start, which costs cubic time on lines such as
// many short names with colons followed by a long digit run.
//  - A match starts where a run of name characters starts (a match starting
//    inside a run would also match from the run's first character) and its
//    name is the whole run, so the run must end at a colon.
//  - When the first form ("text number unit") fails after one colon, it fails
//    after every later colon too: its free text can stretch back over the
//    later name, as long as no line break lies between. Later starts can then
//    only match by the second form, which a small expression checks cheaply.
bool SearchObservation(const std::string& line, std::smatch& match) {
  const std::regex& expression = ObservationExpression();
  const bool freeTextSpansLine = line.find_first_of("\r\n") == std::string::npos;
  bool firstFormFailed = false;
  size_t start = 0;
  while (start < line.size()) {
    if (!IsNameCharacter(line[start])) {
      ++start;
      continue;
    }
    size_t runEnd = start;
    while (runEnd < line.size() && IsNameCharacter(line[runEnd])) {
      ++runEnd;
    }
    if (runEnd < line.size() && line[runEnd] == ':') {
      std::smatch directionOnly;
      const bool worthMatching =
          !firstFormFailed || MatchesFrom(line, runEnd + 1, DirectionOnlyExpression(), directionOnly);
      if (worthMatching && MatchesFrom(line, start, expression, match)) {
        return true;
      }
      firstFormFailed = firstFormFailed || freeTextSpansLine;
    }
    start = runEnd;
  }
  return false;
}

namespace {

double GroupNumber(const std::smatch& match, int group) {
  return match[group].matched ? ReadCLocaleDouble(match[group].str().c_str()) : 0.0;
}

int GroupInteger(const std::smatch& match, int group) {
  return std::atoi(match[group].str().c_str());
}

struct NamedType {
  const char* name;
  int type;
};

int ParameterTypeForName(const std::string& name) {
  static const NamedType kExactNames[] = {
      {"Air Temperature", kParameterAirTemperature},
      {"Winds", kParameterWind},
      {"Atmospheric Pressure", kParameterPressure},
      {"Water Temperature", kParameterWaterTemperature},
      {"Significant Wave Height", kParameterWaveHeight},
      {"Dominant Wave period", kParameterWavePeriod},
      {"Mean Wave Direction", kParameterWaveDirection},
  };
  for (const NamedType& entry : kExactNames) {
    if (name == entry.name) {
      return entry.type;
    }
  }
  if (name.find("Tide") != std::string::npos) {
    return kParameterTide;
  }
  if (name == "Visibility") {
    return kParameterVisibility;
  }
  if (name == "Dew Point") {
    return kParameterDewPoint;
  }
  return kParameterOther;
}

// timegm rolls fields out of range over (month 13 is January of the next
// year) and gives -1 only for a time it cannot represent.
int32_t UtcSeconds(const std::smatch& match) {
  std::tm calendar{};
  calendar.tm_sec = 0;
  calendar.tm_min = GroupInteger(match, kMinute);
  calendar.tm_hour = GroupInteger(match, kHour);
  calendar.tm_mday = GroupInteger(match, kDay);
  calendar.tm_mon = GroupInteger(match, kMonth) - 1;
  calendar.tm_year = GroupInteger(match, kYear) - 1900;
  const int64_t seconds = static_cast<int64_t>(timegm(&calendar));
  return static_cast<int32_t>(static_cast<uint32_t>(seconds));
}

}  // namespace

const char* BuoyTimePattern() { return kTimePattern; }
const char* BuoyObservationPattern() { return kObservationPattern; }

BuoyData::BuoyData(const std::string& description) : description_(description) { Parse(); }

void BuoyData::Parse() {
  if (description_.empty() || description_.find("No recent data") != std::string::npos) {
    return;
  }
  std::smatch match;
  if (!std::regex_search(description_, match, TimeExpression())) {
    return;
  }
  updateTime_ = UtcSeconds(match);

  const std::string rest = match.suffix().str();
  size_t start = 0;
  for (size_t feed = rest.find('\n'); feed != std::string::npos; feed = rest.find('\n', start)) {
    if (feed > start) {
      lines_.push_back(rest.substr(start, feed - start));
    }
    start = feed + 1;
  }
}

bool BuoyData::GetParameter(int index, std::string& name, int& type, double& value,
                            double& value2) {
  if (index < 0 || index >= GetParametersCount()) {
    return false;
  }
  const std::string& line = lines_[static_cast<size_t>(index)];
  if (line.size() > kMaxObservationLineLength) {
    return false;
  }
  std::smatch match;
  if (!SearchObservation(line, match) || match.size() <= 1) {
    return false;
  }
  name = match[kName].str();
  type = ParameterTypeForName(name);
  value = GroupNumber(match, kNumber);
  value2 = 0.0;
  if (type == kParameterWind) {
    value2 = GroupNumber(match, kDirectionDegrees);
  } else if (type == kParameterWaveDirection) {
    value = GroupNumber(match, kDirectionOnlyDegrees);
  }
  return true;
}

std::shared_ptr<IBuoyData> BuoyDataFactory::Create(std::shared_ptr<IPlacemark> placemark) {
  return std::make_shared<BuoyData>(placemark ? placemark->GetDescription() : std::string());
}

}  // namespace zarvo::buoy
