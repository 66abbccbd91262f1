#pragma once

// The crash-reporting kit of the program: options, a custom transport,
// logger, endpoint, release, init and close, and envelopes. A crash (SIGSEGV,
// SIGABRT, SIGBUS, SIGILL, SIGFPE) is caught by a signal-safe handler that
// writes a minimal envelope (signal, release, time, backtrace) into the
// database folder as "crash-<time>-<pid>.envelope"; the next init hands every
// such envelope to the transport and removes it. Without an endpoint the
// envelopes stay in the folder (at most kKeptCrashReports) and nothing is sent.

#include <cstdarg>
#include <cstddef>

struct sentry_options_s;
struct sentry_transport_s;
struct sentry_envelope_s;
typedef struct sentry_options_s sentry_options_t;
typedef struct sentry_transport_s sentry_transport_t;
typedef struct sentry_envelope_s sentry_envelope_t;

typedef void (*sentry_transport_send_function_t)(sentry_envelope_t* envelope, void* state);
typedef void (*sentry_logger_function_t)(int level, const char* format, va_list args, void* userdata);

enum { SENTRY_LEVEL_DEBUG = -1, SENTRY_LEVEL_INFO = 0, SENTRY_LEVEL_WARNING = 1, SENTRY_LEVEL_ERROR = 2,
       SENTRY_LEVEL_FATAL = 3 };

sentry_options_t* sentry_options_new();
void sentry_options_free(sentry_options_t* options);
void sentry_options_set_database_path(sentry_options_t* options, const char* path);
sentry_transport_t* sentry_transport_new(sentry_transport_send_function_t send);
void sentry_transport_set_state(sentry_transport_t* transport, void* state);
void sentry_options_set_transport(sentry_options_t* options, sentry_transport_t* transport);
void sentry_options_set_logger(sentry_options_t* options, sentry_logger_function_t logger, void* userdata);
void sentry_options_set_dsn(sentry_options_t* options, const char* dsn);
void sentry_options_set_debug(sentry_options_t* options, int debug);
void sentry_options_set_release(sentry_options_t* options, const char* release);
// Takes the options; 0 on success.
int sentry_init(sentry_options_t* options);
int sentry_close();

// Envelopes: bytes as the kit wrote them.
sentry_envelope_t* sentry_envelope_from_bytes(const char* bytes, size_t size);
char* sentry_envelope_serialize(const sentry_envelope_t* envelope, size_t* size);
int sentry_envelope_write_to_file(const sentry_envelope_t* envelope, const char* path);
void sentry_envelope_free(sentry_envelope_t* envelope);

namespace skelvane {
inline constexpr int kKeptCrashReports = 20;
}
