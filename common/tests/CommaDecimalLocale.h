#ifndef ZARVO_COMMON_TESTS_COMMA_DECIMAL_LOCALE_H
#define ZARVO_COMMON_TESTS_COMMA_DECIMAL_LOCALE_H

#include <clocale>
#include <cstring>
#include <string>

namespace zarvo::test {

// Switches the process to a German locale, whose decimal separator is a
// comma, for the scope: what a desktop program does when it takes its locale
// from a German user's environment. scripts/install-deps.sh generates it.
class CommaDecimalLocale {
 public:
  static constexpr const char* kName = "de_DE.UTF-8";

  CommaDecimalLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, kName) != nullptr &&
              std::strcmp(std::localeconv()->decimal_point, ",") == 0;
  }
  ~CommaDecimalLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

  bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

}  // namespace zarvo::test

#endif
