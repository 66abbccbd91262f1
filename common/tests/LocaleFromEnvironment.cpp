// Linked into the test programs of code that reads outside text: they take
// their locale from the environment, as the desktop program does, so that a
// run with LC_ALL set to a comma-decimal locale checks what its users meet.
#include <clocale>

namespace {

[[maybe_unused]] const bool kLocaleFromEnvironment = std::setlocale(LC_ALL, "") != nullptr;

}  // namespace
