/*
 * Turns a fatal signal into a file and passes that file on at a later start. The work is split in
 * two: sentry_init does what needs allocation, randomness or library loading and leaves the
 * results in handlerState, and the signal handler then works from those fixed buffers with plain
 * descriptors. Options and transport must be set before sentry_init, because it delivers pending
 * files before it returns. From that call on the kit owns the options, until sentry_close frees
 * them.
 */
#include "shell/CrashKit.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Owns its transport: sentry_options_free deletes it, and so does setting another one. loggerData
// is only handed back to the logger and stays the caller's.
struct sentry_options_s {
  std::string database;
  std::string dsn;
  std::string release;
  sentry_transport_t* transport = nullptr;
  sentry_logger_function_t logger = nullptr;
  void* loggerData = nullptr;
  bool debug = false;
};

struct sentry_transport_s {
  sentry_transport_send_function_t send = nullptr;
  void* state = nullptr;
};

// Holds the serialized bytes as they are; nothing here parses them, so a file read back is passed
// on unchanged.
struct sentry_envelope_s {
  std::string bytes;
};

namespace {

namespace fs = std::filesystem;

// The position in this array is also the index into handlerState.previous, so saving and restoring
// must both go through it in the same order.
constexpr int kCaughtSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};
constexpr size_t kSignalCount = sizeof(kCaughtSignals) / sizeof(kCaughtSignals[0]);
constexpr const char* kCrashPrefix = "crash-";
constexpr const char* kEnvelopeSuffix = ".envelope";

// Set by sentry_init and cleared by sentry_close; null means the kit is closed, which also
// silences kitLog.
sentry_options_t* activeOptions = nullptr;

// Everything the signal handler reads is prepared at init in plain arrays.
struct CrashHandlerState {
  // Ends in a slash unless empty, because crashFilePath appends the file name directly.
  char folder[4096] = {};
  // 32 hex digits and the terminator.
  char eventId[33] = {};
  char release[64] = {};
  struct sigaction previous[kSignalCount] = {};
  bool installed = false;
  // The kernel keeps a pointer into this memory after sigaltstack, so it must outlive the
  // installing function.
  std::vector<char> alternateStack;
};
CrashHandlerState handlerState;
// Set on the first crash and not reset: a second caught signal raised while the envelope is being
// written skips the writing and goes straight to ending the process. The type is one a signal
// handler may write.
volatile sig_atomic_t handlingCrash = 0;

void kitLog(int level, const char* format, ...) {
  // A logger alone is not enough: without debug set, messages of every level are dropped, errors
  // included.
  if (!activeOptions || !activeOptions->logger || !activeOptions->debug) return;
  va_list args;
  va_start(args, format);
  activeOptions->logger(level, format, args, activeOptions->loggerData);
  va_end(args);
}

// --- signal-safe writing -------------------------------------------------

void writeText(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = ::write(fd, text, left);
    // write() may take only part of the text, so the loop resumes after the bytes taken. On
    // failure it gives up quietly, as the handler has nobody to report to.
    if (written <= 0) return;
    text += written;
    left -= static_cast<size_t>(written);
  }
}

// Decimal digits of `value` into `out` (at least 21 bytes).
void formatUnsigned(unsigned long long value, char* out) {
  // The largest 64-bit value has 20 digits, which with the terminator makes the 21 bytes asked of
  // the caller. Digits come out last first: 407 is collected as 7, 0, 4 and then reversed. The
  // do-while makes zero come out as "0", not as empty text.
  char digits[21];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  out[count] = '\0';
}

void writeUnsigned(int fd, unsigned long long value) {
  char text[21];
  formatUnsigned(value, text);
  writeText(fd, text);
}

// folder + "crash-<seconds>-<pid>" + suffix, truncated safely.
void crashFilePath(char* out, size_t size, unsigned long long seconds, unsigned long long pid, const char* suffix) {
  char number[21];
  out[0] = '\0';
  auto append = [&](const char* part) {
    const size_t used = std::strlen(out);
    // strncat adds a terminator beyond its count, hence the extra 1. The 4200-byte buffers of the
    // caller hold the longest case: 4095 for the folder, 6 for the prefix, 20 + 1 + 20 for the
    // numbers and 9 for ".envelope" make 4151.
    std::strncat(out, part, size - used - 1);
  };
  append(handlerState.folder);
  append(kCrashPrefix);
  formatUnsigned(seconds, number);
  append(number);
  append("-");
  formatUnsigned(pid, number);
  append(number);
  append(suffix);
}

const char* signalName(int signo) {
  switch (signo) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    default: return "signal";
  }
}

const char* signalDescription(int signo) {
  switch (signo) {
    case SIGSEGV: return "Segmentation fault";
    case SIGABRT: return "Aborted";
    case SIGBUS: return "Bus error";
    case SIGILL: return "Illegal instruction";
    case SIGFPE: return "Floating-point exception";
    default: return "Fatal signal";
  }
}

// Runs inside the signal handler, so it avoids the heap and stdio. The envelope is built under a
// ".part" name and renamed after the last write; a process killed midway leaves a name that
// crashEnvelopes deletes instead of delivering.
void writeCrashEnvelope(int signo) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto seconds = static_cast<unsigned long long>(now.tv_sec);
  const auto pid = static_cast<unsigned long long>(getpid());
  char tracePath[4200], partPath[4200], finalPath[4200];
  crashFilePath(tracePath, sizeof tracePath, seconds, pid, ".trace");
  crashFilePath(partPath, sizeof partPath, seconds, pid, ".part");
  crashFilePath(finalPath, sizeof finalPath, seconds, pid, kEnvelopeSuffix);

  // The backtrace goes to a file of its own first because the attachment header must state its
  // length before the content, and the length is known only once the symbols are written.
  const int trace = ::open(tracePath, O_CREAT | O_RDWR | O_TRUNC, 0600);
  off_t traceLength = 0;
  if (trace >= 0) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    // Writes straight to the descriptor; backtrace_symbols would call malloc, which may be the
    // very thing that crashed.
    backtrace_symbols_fd(frames, count, trace);
    traceLength = lseek(trace, 0, SEEK_END);
    if (traceLength < 0) traceLength = 0;
  }

  const int out = ::open(partPath, O_CREAT | O_WRONLY | O_TRUNC, 0600);
  if (out >= 0) {
    // One JSON object per line: envelope header, item header, event, then the attachment header
    // and its raw bytes. Strings are inserted without escaping, which is why the release was
    // filtered by copyJsonSafe beforehand.
    writeText(out, "{\"event_id\":\"");
    writeText(out, handlerState.eventId);
    writeText(out, "\"}\n{\"type\":\"event\"}\n{\"event_id\":\"");
    writeText(out, handlerState.eventId);
    writeText(out, "\",\"timestamp\":");
    writeUnsigned(out, seconds);
    writeText(out, ",\"platform\":\"native\",\"level\":\"fatal\",\"release\":\"");
    writeText(out, handlerState.release);
    writeText(out, "\",\"exception\":{\"values\":[{\"type\":\"");
    writeText(out, signalName(signo));
    writeText(out, "\",\"value\":\"");
    writeText(out, signalDescription(signo));
    writeText(out, "\",\"mechanism\":{\"type\":\"signalhandler\",\"handled\":false}}]}}\n");
    writeText(out, "{\"type\":\"attachment\",\"length\":");
    writeUnsigned(out, static_cast<unsigned long long>(traceLength));
    writeText(out, ",\"filename\":\"backtrace.txt\",\"content_type\":\"text/plain\"}\n");
    // Measuring the length left the offset at the end of the file, so it must go back to the start
    // before copying. If the trace file could not be opened, the attachment is announced with
    // length 0 and stays empty.
    if (trace >= 0 && lseek(trace, 0, SEEK_SET) == 0) {
      char buffer[4096];
      ssize_t got;
      while ((got = ::read(trace, buffer, sizeof buffer)) > 0) {
        if (::write(out, buffer, static_cast<size_t>(got)) != got) break;
      }
    }
    writeText(out, "\n");
    ::close(out);
    ::rename(partPath, finalPath);
  }
  if (trace >= 0) {
    ::close(trace);
    ::unlink(tracePath);
  }
}

void onCrashSignal(int signo, siginfo_t*, void*) {
  if (!handlingCrash) {
    handlingCrash = 1;
    writeCrashEnvelope(signo);
  }
  // Let the signal end the process as it would have without the kit.
  for (size_t i = 0; i < kSignalCount; ++i)
    if (kCaughtSignals[i] == signo) sigaction(signo, &handlerState.previous[i], nullptr);
  // The signal is blocked while its own handler runs, so this one stays pending and is delivered
  // on return, when the previous disposition is back in place. Restoring must therefore come
  // before raising.
  raise(signo);
}

// --- set-up ----------------------------------------------------------------

std::string randomEventId() {
  std::random_device device;
  // Two 32-bit draws make one 64-bit seed, the first in the upper half. This happens at set-up
  // because random_device is not usable in a signal handler.
  std::mt19937_64 generator((static_cast<unsigned long long>(device()) << 32) ^ device());
  const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id.push_back(hex[generator() & 0xf]);
  return id;
}

// Drops quotes, backslashes and control characters instead of escaping them, so the result can
// stand between JSON quotes: a"b\c becomes abc. At most size - 1 bytes are kept, 63 for the
// release; size must be at least 1.
void copyJsonSafe(const std::string& text, char* out, size_t size) {
  size_t used = 0;
  for (char c : text) {
    if (used + 1 >= size) break;
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) continue;
    out[used++] = c;
  }
  out[used] = '\0';
}

void installCrashHandler(const sentry_options_t& options) {
  std::string folder = options.database;
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  // Copying one byte less than the array leaves its last byte at the initial zero, so a folder cut
  // at 4095 characters is still terminated.
  std::strncpy(handlerState.folder, folder.c_str(), sizeof handlerState.folder - 1);
  std::strncpy(handlerState.eventId, randomEventId().c_str(), sizeof handlerState.eventId - 1);
  copyJsonSafe(options.release, handlerState.release, sizeof handlerState.release);

  // backtrace() loads its unwinder on first use, which is not safe inside a
  // signal handler: use it once here.
  void* frame[1];
  backtrace(frame, 1);

  // A stack of its own, so that a stack overflow still reaches the handler.
  handlerState.alternateStack.resize(std::max<size_t>(SIGSTKSZ, 64 * 1024));
  // The path and copy buffers and the frame array of writeCrashEnvelope alone take about 17 KB (3
  // x 4200 + 4096 + 64 x 8 on a 64-bit system), hence the floor of 64 KB. sigaltstack registers
  // the stack for the calling thread.
  stack_t stack {};
  stack.ss_sp = handlerState.alternateStack.data();
  stack.ss_size = handlerState.alternateStack.size();
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = onCrashSignal;
  // SA_ONSTACK is what makes the handler use the stack registered above; SA_SIGINFO selects the
  // three-argument form of the handler.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  // Must not run twice without removeCrashHandler in between: previous would then hold
  // onCrashSignal itself, and raising the signal again would not end the process. sentry_init
  // keeps to this by closing first.
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kCaughtSignals[i], &action, &handlerState.previous[i]);
  handlerState.installed = true;

  // The kit's envelope is the crash record: no core files.
  struct rlimit noCore {0, 0};
  // Lowers the hard limit too, so an unprivileged process cannot raise it again; child processes
  // inherit it and removeCrashHandler does not undo it.
  setrlimit(RLIMIT_CORE, &noCore);
}

void removeCrashHandler() {
  // Without a prior install, previous holds zeroed entries, and restoring them would overwrite
  // handlers the kit never replaced.
  if (!handlerState.installed) return;
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kCaughtSignals[i], &handlerState.previous[i], nullptr);
  handlerState.installed = false;
}

bool isCrashEnvelope(const fs::path& path) {
  const std::string name = path.filename().string();
  // rfind with position 0 tests only the start of the name, so "crash-17-5.envelope" matches and
  // "old-crash-17-5.envelope" does not.
  return name.rfind(kCrashPrefix, 0) == 0 && path.extension() == kEnvelopeSuffix;
}

// Lists finished envelopes and, on the way, deletes the remains of interrupted writes. A folder
// that cannot be read gives an empty list.
std::vector<fs::path> crashEnvelopes(const std::string& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    const bool leftOver = name.rfind(kCrashPrefix, 0) == 0 &&
                          (path.extension() == ".part" || path.extension() == ".trace");
    if (leftOver) {
      fs::remove(path, error);
      // The loop condition tests the same error variable, so a failed removal would otherwise end
      // the listing early.
      error.clear();
    } else if (isCrashEnvelope(path)) {
      found.push_back(path);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Hands the envelopes of earlier crashes to the transport, or keeps the
// newest of them when there is nowhere to send them.
void sendPendingCrashReports(const sentry_options_t& options) {
  std::vector<fs::path> pending = crashEnvelopes(options.database);
  std::error_code error;
  if (options.dsn.empty() || !options.transport || !options.transport->send) {
    if (!pending.empty())
      kitLog(SENTRY_LEVEL_INFO, "%d crash report(s) kept: no crash-report endpoint is configured",
             static_cast<int>(pending.size()));
    // With 23 files and a limit of 20, indices 0 to 2 are removed. The size test in the loop
    // condition comes first because the subtraction is unsigned and would wrap to a huge number
    // for fewer than 20 files.
    const size_t kept = static_cast<size_t>(skelvane::kKeptCrashReports);
    // Names begin with the crash time, so the oldest sort first.
    for (size_t i = 0; pending.size() > kept && i < pending.size() - kept; ++i) fs::remove(pending[i], error);
    return;
  }
  for (const fs::path& path : pending) {
    auto* envelope = new sentry_envelope_t{readFile(path)};
    kitLog(SENTRY_LEVEL_DEBUG, "sending crash report %s", path.filename().c_str());
    // Ownership of the envelope passes to the callback, which must free it. It returns no result
    // and the crash file is removed right after, so it has to store the bytes before it returns.
    options.transport->send(envelope, options.transport->state);
    fs::remove(path, error);
  }
}

}  // namespace

sentry_options_t* sentry_options_new() { return new sentry_options_t(); }

void sentry_options_free(sentry_options_t* options) {
  if (!options) return;
  // The transport goes with the options; a caller must not free it separately.
  delete options->transport;
  delete options;
}

void sentry_options_set_database_path(sentry_options_t* options, const char* path) {
  if (options) options->database = path ? path : "";
}

sentry_transport_t* sentry_transport_new(sentry_transport_send_function_t send) {
  auto* transport = new sentry_transport_t();
  transport->send = send;
  return transport;
}

void sentry_transport_set_state(sentry_transport_t* transport, void* state) {
  if (transport) transport->state = state;
}

void sentry_options_set_transport(sentry_options_t* options, sentry_transport_t* transport) {
  if (!options) return;
  delete options->transport;
  options->transport = transport;
}

void sentry_options_set_logger(sentry_options_t* options, sentry_logger_function_t logger, void* userdata) {
  if (!options) return;
  options->logger = logger;
  options->loggerData = userdata;
}

void sentry_options_set_dsn(sentry_options_t* options, const char* dsn) {
  // An empty DSN, also the result of null, counts as no endpoint: pending reports then stay in the
  // folder up to the limit.
  if (options) options->dsn = dsn ? dsn : "";
}

void sentry_options_set_debug(sentry_options_t* options, int debug) {
  if (options) options->debug = debug != 0;
}

void sentry_options_set_release(sentry_options_t* options, const char* release) {
  if (options) options->release = release ? release : "";
}

int sentry_init(sentry_options_t* options) {
  if (!options) return 1;
  if (activeOptions) sentry_close();
  // Set before anything can fail, so kitLog can report the folder error. The options therefore
  // belong to the kit even when 1 is returned, and sentry_close frees them.
  activeOptions = options;
  std::error_code error;
  fs::create_directories(options->database, error);
  if (error) {
    kitLog(SENTRY_LEVEL_ERROR, "cannot make the crash database folder %s", options->database.c_str());
    return 1;
  }
  installCrashHandler(*options);
  kitLog(SENTRY_LEVEL_DEBUG, "crash kit started, database %s, release %s", options->database.c_str(),
         options->release.c_str());
  sendPendingCrashReports(*options);
  return 0;
}

// The handlers go first, then the last message, then the options, since kitLog still reads the
// logger from them. Returns 1 when the kit is not open.
int sentry_close() {
  if (!activeOptions) return 1;
  removeCrashHandler();
  kitLog(SENTRY_LEVEL_DEBUG, "crash kit closed");
  sentry_options_free(activeOptions);
  activeOptions = nullptr;
  return 0;
}

sentry_envelope_t* sentry_envelope_from_bytes(const char* bytes, size_t size) {
  // Null bytes give an empty envelope whatever the size says.
  return new sentry_envelope_t{std::string(bytes ? bytes : "", bytes ? size : 0)};
}

// The caller releases the buffer with std::free, as it comes from malloc. It carries a terminator
// that size does not count: 5 bytes of content take 6 and report 5.
char* sentry_envelope_serialize(const sentry_envelope_t* envelope, size_t* size) {
  if (!envelope) {
    if (size) *size = 0;
    return nullptr;
  }
  char* buffer = static_cast<char*>(std::malloc(envelope->bytes.size() + 1));
  if (!buffer) return nullptr;
  std::memcpy(buffer, envelope->bytes.data(), envelope->bytes.size());
  buffer[envelope->bytes.size()] = '\0';
  if (size) *size = envelope->bytes.size();
  return buffer;
}

int sentry_envelope_write_to_file(const sentry_envelope_t* envelope, const char* path) {
  if (!envelope || !path) return 1;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(envelope->bytes.data(), static_cast<std::streamsize>(envelope->bytes.size()));
  // A file that could not be opened also ends here, since the stream is then already in a failed
  // state and the write does nothing.
  return out.good() ? 0 : 1;
}

void sentry_envelope_free(sentry_envelope_t* envelope) { delete envelope; }
