#ifndef ZARVO_PARSE_READER_DIAGNOSTIC_H
#define ZARVO_PARSE_READER_DIAGNOSTIC_H

#include <cstdarg>
#include <cstdio>

namespace zarvo::parse {

// The reader's messages about damaged or unsupported data, on standard output
// one whole line each: a message never runs into the next one or into the
// lines of the program that reads, even from decoding threads.
__attribute__((format(printf, 1, 2))) inline void PrintDiagnostic(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  flockfile(stdout);
  std::vprintf(format, arguments);
  std::putchar('\n');
  funlockfile(stdout);
  va_end(arguments);
}

}  // namespace zarvo::parse

#endif  // ZARVO_PARSE_READER_DIAGNOSTIC_H
