#ifndef ZARVO_COMMON_LOG_DEBUG_MESSAGE_H
#define ZARVO_COMMON_LOG_DEBUG_MESSAGE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes one trace line "[mm:ss.mmm] - <message>\r\n" (UTC minute, second and
 * millisecond). The sink is chosen by the environment variable ZARVO_DEBUG_LOG:
 * unset or empty keeps the line silent, "stderr" writes it to standard error,
 * anything else is a file path the line is appended to. Messages longer than
 * 511 characters are cut. */
void LogDebugMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* Formats the line prefix for a time given in 100-nanosecond ticks since
 * 1970-01-01 UTC into `out` (at least 19 bytes); returns its length. */
int FormatDebugLogPrefix(int64_t ticks, char* out, size_t size);

#ifdef __cplusplus
}
#endif

#endif
