/*
 * Lets a stream write its request to a C file and read the answer from a callback. Output collects
 * in a fixed buffer, and a read that finds no input left first flushes it, then asks the source
 * for another chunk.
 */
#include "cloud/ZarvoStreamBuffer.h"

#include <algorithm>

namespace zarvo {

namespace {

// A source may report any size; one answer is refused beyond this.
constexpr int32_t kMaxSourceChunk = 256 << 20;

}  // namespace

ZarvoStreamBuffer::ZarvoStreamBuffer(MarineModeSource source, FILE* output) : source_(source), sink_(output) {
  setp(output_, output_ + kOutputSize);
  setg(nullptr, nullptr, nullptr);
}

void ZarvoStreamBuffer::writeBuffered() {
  for (char* c = pbase(); c < pptr(); ++c) std::fputc(static_cast<unsigned char>(*c), sink_);
  setp(output_, output_ + kOutputSize);
}

ZarvoStreamBuffer::int_type ZarvoStreamBuffer::overflow(int_type character) {
  writeBuffered();
  // The extra character goes straight to the sink after the buffered ones, which keeps the order;
  // an eof argument only empties the buffer.
  if (!traits_type::eq_int_type(character, traits_type::eof())) std::fputc(traits_type::to_char_type(character), sink_);
  return traits_type::not_eof(character);
}

int ZarvoStreamBuffer::sync() {
  writeBuffered();
  std::fflush(sink_);
  return 0;
}

ZarvoStreamBuffer::int_type ZarvoStreamBuffer::underflow() {
  if (gptr() && gptr() < egptr()) return traits_type::to_int_type(*gptr());
  sync();
  if (!source_) return traits_type::eof();
  int32_t size = 0;
  // The first call passes no buffer and asks only for the size. A false result ends the input only
  // if the size also stayed 0.
  if (!source_(nullptr, &size) && size == 0) return traits_type::eof();
  if (size <= 0 || size > kMaxSourceChunk) return traits_type::eof();
  input_.assign(static_cast<size_t>(size), 0);
  int32_t placed = size;
  source_(input_.data(), &placed);
  if (placed <= 0) return traits_type::eof();
  // If 5000 bytes were announced and 4000 placed, 4000 are readable; a count above 5000 is cut to
  // 5000.
  const size_t readable = std::min(static_cast<size_t>(placed), input_.size());
  char* begin = reinterpret_cast<char*>(input_.data());
  setg(begin, begin, begin + readable);
  return traits_type::to_int_type(*gptr());
}

}  // namespace zarvo
