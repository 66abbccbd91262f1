#pragma once

#include <memory>

namespace skelvane {

// Reads and writes saved download requests.
class IWeatherRequestPatternAssistant {
 public:
  virtual ~IWeatherRequestPatternAssistant() = default;
};

class IWeatherRequestPatternAssistantFactory {
 public:
  virtual ~IWeatherRequestPatternAssistantFactory() = default;
  virtual std::shared_ptr<IWeatherRequestPatternAssistant> create() = 0;
};

}  // namespace skelvane
