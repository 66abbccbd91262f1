#pragma once

#include <memory>

namespace skelvane {

// Maps meteo ids to the drawable entities and back.
class IMeteoEntityAssistant {
 public:
  virtual ~IMeteoEntityAssistant() = default;
};

class IMeteoEntityAssistantFactory {
 public:
  virtual ~IMeteoEntityAssistantFactory() = default;
  virtual std::shared_ptr<IMeteoEntityAssistant> create() = 0;
};

}  // namespace skelvane
