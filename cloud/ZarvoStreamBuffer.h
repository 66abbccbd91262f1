#ifndef ZARVO_CLOUD_ZARVO_STREAM_BUFFER_H
#define ZARVO_CLOUD_ZARVO_STREAM_BUFFER_H

#include <cstdint>
#include <cstdio>
#include <streambuf>
#include <vector>

#include "zarvoServiceTypes.h"

namespace zarvo {

// Marine mode: the catalogue request goes to standard output and the answer
// comes from the caller's source instead of the connection.
class ZarvoStreamBuffer : public std::streambuf {
 public:
  explicit ZarvoStreamBuffer(MarineModeSource source, FILE* output = stdout);

 protected:
  int_type overflow(int_type character) override;
  int sync() override;
  int_type underflow() override;

 private:
  void writeBuffered();

  static constexpr size_t kOutputSize = 1024;
  char output_[kOutputSize];
  std::vector<uint8_t> input_;
  MarineModeSource source_;
  FILE* sink_;
};

}  // namespace zarvo

#endif
