/*
 * Turns a printf-style call into one line with a time prefix and sends it to the sink named by an
 * environment variable. The variable is read on each call, before any formatting, so a silent call
 * does little work. A file sink is opened, appended to and closed within the call, so nothing
 * stays open in between.
 */
#include "common/LogDebugMessage.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The longest prefix, such as "[59:59.999] - ", has 14 characters and a NUL, so it fits.
constexpr size_t kPrefixSize = 19;
constexpr size_t kMessageSize = 512;
constexpr const char* kSinkVariable = "ZARVO_DEBUG_LOG";

int64_t CurrentTicks() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 10000000 + now.tv_nsec / 100;
}

// The prefix, the message and the line end go out as three writes, like the
// debugger output this sink stands in for.
void WriteLine(FILE* sink, const char* prefix, const char* message) {
  std::fputs(prefix, sink);
  std::fputs(message, sink);
  std::fputs("\r\n", sink);
}

}  // namespace

extern "C" int FormatDebugLogPrefix(int64_t ticks, char* out, size_t size) {
  // For example 615000000 ticks are 61500 ms, which gives "[01:01.500] - ".
  const int64_t milliseconds = ticks / 10000;
  const int millisecond = static_cast<int>(milliseconds % 1000);
  const int second = static_cast<int>((milliseconds / 1000) % 60);
  const int minute = static_cast<int>((milliseconds / 60000) % 60);
  return std::snprintf(out, size, "[%02d:%02d.%03d] - ", minute, second, millisecond);
}

extern "C" void LogDebugMessage(const char* format, ...) {
  const char* sinkName = std::getenv(kSinkVariable);
  if (sinkName == nullptr || *sinkName == '\0' || format == nullptr) {
    return;
  }

  char prefix[kPrefixSize] = {};
  FormatDebugLogPrefix(CurrentTicks(), prefix, sizeof prefix);

  char message[kMessageSize] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);

  if (std::strcmp(sinkName, "stderr") == 0) {
    WriteLine(stderr, prefix, message);
    return;
  }
  // If the file does not open, the line is dropped without notice.
  if (FILE* file = std::fopen(sinkName, "ab")) {
    WriteLine(file, prefix, message);
    std::fclose(file);
  }
}
