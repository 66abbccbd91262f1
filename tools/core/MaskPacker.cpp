// Packs a land/water grid of one byte per node (non-zero = water), rows from
// north to south, into the depth mask's one bit per cell, most significant
// bit first. Writes to a temporary name and renames, so a failed run never
// leaves a partial mask behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "zarvoMaskPacker: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    return Fail("usage: zarvoMaskPacker <grid bytes or -> <mask> <rows> <columns>");
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  const std::int64_t rows = std::strtoll(argv[3], nullptr, 10);
  const std::int64_t columns = std::strtoll(argv[4], nullptr, 10);
  if (rows <= 0 || columns <= 0 || (rows * columns) % 8 != 0) {
    return Fail("the grid must hold a whole number of bytes of cells");
  }

  FILE* in = input == "-" ? stdin : std::fopen(input.c_str(), "rb");
  if (in == nullptr) {
    return Fail("cannot open " + input);
  }
  const std::string partial = output + ".part";
  FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) {
    return Fail("cannot create " + partial);
  }

  std::vector<unsigned char> row(static_cast<std::size_t>(columns));
  std::vector<unsigned char> packed;
  std::uint8_t byte = 0;
  std::int64_t cell = 0;
  for (std::int64_t r = 0; r < rows; ++r) {
    if (std::fread(row.data(), 1, row.size(), in) != row.size()) {
      std::fclose(out);
      std::remove(partial.c_str());
      return Fail("the grid ends before row " + std::to_string(r));
    }
    packed.clear();
    for (const unsigned char node : row) {
      if (node != 0) {
        byte = static_cast<std::uint8_t>(byte | (0x80 >> (cell % 8)));
      }
      if (++cell % 8 == 0) {
        packed.push_back(byte);
        byte = 0;
      }
    }
    if (std::fwrite(packed.data(), 1, packed.size(), out) != packed.size()) {
      std::fclose(out);
      std::remove(partial.c_str());
      return Fail("cannot write " + partial);
    }
  }
  const bool extra = std::fgetc(in) != EOF;
  if (in != stdin) {
    std::fclose(in);
  }
  if (std::fclose(out) != 0 || extra) {
    std::remove(partial.c_str());
    return Fail(extra ? "the grid holds more nodes than expected" : "cannot write " + partial);
  }
  if (std::rename(partial.c_str(), output.c_str()) != 0) {
    std::remove(partial.c_str());
    return Fail("cannot rename " + partial);
  }
  return 0;
}
