/*
 * Gives the readers' failures a common base over std::runtime_error, each class carrying just a
 * message and told apart by type.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace skelvane {

// What the inventory and request-pattern readers throw.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A handler for this type also catches the three below, so handlers for those must come first.
class PatternAssistantException : public Exception {
 public:
  using Exception::Exception;
};

class PatternLoadException : public PatternAssistantException {
 public:
  using PatternAssistantException::PatternAssistantException;
};

class InventoryBuildException : public PatternAssistantException {
 public:
  using PatternAssistantException::PatternAssistantException;
};

class InventorySaveException : public PatternAssistantException {
 public:
  using PatternAssistantException::PatternAssistantException;
};

}  // namespace skelvane
