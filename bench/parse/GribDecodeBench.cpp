// Decode time of one 1440 x 721 GRIB2 message, ours against ecCodes, per
// packing, and of the simple-packed field rewritten as GRIB edition 1 by
// ecCodes ("simple_grib1", ours through grib_dec). ecCodes reads the message into a handle once and each iteration
// times codes_get_double_array("values"); ours reads the same message from
// memory through the section reader with data. After the runs a summary line
// per packing gives the ratio ours / ecCodes (below 1: we are faster), from
// the median over repetitions (--benchmark_repetitions=N). JPEG 2000 is also
// timed with our decode on 1, 2 and 8 threads ("jpeg_threads_N"), each against
// ecCodes' single-threaded decode of the same message.

#include <benchmark/benchmark.h>
#include <eccodes.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "parse/grib1/Grib1Common.h"
#include "parse/grib1/Grib1Sections.h"
#include "parse/grib2/Grib2SectionReader.h"
#include "parse/grib2/packing/Jpeg2000Packing.h"

using namespace zarvo::parse;

namespace {

const char* const kPackings[] = {"simple", "complex_sd", "jpeg", "png", "simple_grib1", "simple13_grib1"};
const uint32_t kJpegThreads[] = {1, 2, 8};

// The GRIB1 cases: the simple-packed GRIB2 field re-encoded by ecCodes as
// edition 1, at its own 16 bits per value (whole octets) and at 13 (values
// straddle octets).
struct Grib1Case {
  const char* name;
  long bitsPerValue;  // 0: as in the GRIB2 field
};
const Grib1Case kGrib1Cases[] = {{"simple_grib1", 0}, {"simple13_grib1", 13}};

struct HandleDeleter {
  void operator()(codes_handle* h) const { codes_handle_delete(h); }
};

std::vector<char> LoadGrib2Message(const std::string& packing) {
  const std::string path = std::string(ZARVO_BENCH_DATA) + "/bench_" + packing + ".grb2";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing benchmark file " + path);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Packs the values again with another number of bits per value.
bool Repack(codes_handle* handle, long bitsPerValue) {
  size_t count = 0;
  if (codes_get_size(handle, "values", &count) != CODES_SUCCESS) return false;
  std::vector<double> values(count);
  return codes_get_double_array(handle, "values", values.data(), &count) == CODES_SUCCESS &&
         codes_set_long(handle, "bitsPerValue", bitsPerValue) == CODES_SUCCESS &&
         codes_set_double_array(handle, "values", values.data(), count) == CODES_SUCCESS;
}

std::vector<char> LoadGrib1Message(const Grib1Case& grib1) {
  std::vector<char> grib2 = LoadGrib2Message("simple");
  std::unique_ptr<codes_handle, HandleDeleter> handle(
      codes_handle_new_from_message_copy(nullptr, grib2.data(), grib2.size()));
  const void* bytes = nullptr;
  size_t size = 0;
  if (!handle || codes_set_long(handle.get(), "edition", 1) != CODES_SUCCESS ||
      (grib1.bitsPerValue != 0 && !Repack(handle.get(), grib1.bitsPerValue)) ||
      codes_get_message(handle.get(), &bytes, &size) != CODES_SUCCESS) {
    throw std::runtime_error(std::string("ecCodes cannot write ") + grib1.name + " as GRIB edition 1");
  }
  const char* begin = static_cast<const char*>(bytes);
  return std::vector<char>(begin, begin + size);
}

const Grib1Case* FindGrib1Case(const std::string& packing) {
  for (const Grib1Case& grib1 : kGrib1Cases) {
    if (packing == grib1.name) return &grib1;
  }
  return nullptr;
}

std::vector<char> LoadMessage(const std::string& packing) {
  const Grib1Case* grib1 = FindGrib1Case(packing);
  return grib1 ? LoadGrib1Message(*grib1) : LoadGrib2Message(packing);
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

void OursGrib1(benchmark::State& state, const std::vector<char>& message) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(message.data());
  char error[1024] = "";
  for (auto _ : state) {
    zarvo::parse::product_def_sec pds;
    zarvo::parse::grid_desc_sec gds;
    zarvo::parse::binary_data_head bds;
    zarvo::parse::bitmap_sec bms;
    zarvo::parse::init_dec_records(&pds, &gds, &bds, &bms);
    float* raw = nullptr;
    if (zarvo::parse::grib_dec(bytes, message.size(), &pds, &gds, &bds, &bms, &raw, error) != 0) {
      state.SkipWithError(error);
      break;
    }
    zarvo::parse::Grib1Values values(raw);
    benchmark::DoNotOptimize(values.get());
  }
}

// `threads`: the JPEG 2000 decode threads (0: one per hardware thread).
void Ours(benchmark::State& state, std::string packing, uint32_t threads) {
  std::vector<char> message = LoadMessage(packing);
  grib2::SetJpeg2000DecodeThreads(threads);
  if (FindGrib1Case(packing)) {
    OursGrib1(state, message);
    return;
  }
  std::unique_ptr<FILE, FileCloser> file(fmemopen(message.data(), message.size(), "rb"));
  for (auto _ : state) {
    Grib2SectionReader reader;
    int64_t length = 0;
    reader.Read(file.get(), 0, length, true);
    if (!reader.Ok()) {
      state.SkipWithError(reader.Error().c_str());
      break;
    }
    benchmark::DoNotOptimize(reader.GetRecord()->values);
  }
  grib2::SetJpeg2000DecodeThreads(0);
}

void Eccodes(benchmark::State& state, std::string packing) {
  std::vector<char> message = LoadMessage(packing);
  std::unique_ptr<codes_handle, HandleDeleter> handle(codes_handle_new_from_message(nullptr, message.data(), message.size()));
  size_t count = 0;
  if (!handle || codes_get_size(handle.get(), "values", &count) != CODES_SUCCESS) {
    state.SkipWithError("ecCodes cannot read the message");
    return;
  }
  std::vector<double> values(count);
  for (auto _ : state) {
    size_t size = values.size();
    if (codes_get_double_array(handle.get(), "values", values.data(), &size) != CODES_SUCCESS) {
      state.SkipWithError("ecCodes cannot decode the message");
      break;
    }
    benchmark::DoNotOptimize(values.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* packing : kPackings) {
    benchmark::RegisterBenchmark((std::string("ours/") + packing).c_str(), Ours, std::string(packing), 0u)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("ecCodes/") + packing).c_str(), Eccodes, std::string(packing))
        ->Unit(benchmark::kMillisecond);
  }
  for (const uint32_t threads : kJpegThreads) {
    benchmark::RegisterBenchmark(("ours/jpeg_threads_" + std::to_string(threads)).c_str(), Ours, std::string("jpeg"),
                                 threads)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zarvo::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* packing : kPackings) {
    reporter.PrintRatio(std::string("ours/ecCodes ") + packing, std::string("ours/") + packing,
                        std::string("ecCodes/") + packing, "ecCodes");
  }
  for (const uint32_t threads : kJpegThreads) {
    const std::string name = "jpeg_threads_" + std::to_string(threads);
    reporter.PrintRatio("ours/ecCodes " + name, "ours/" + name, "ecCodes/jpeg", "ecCodes");
  }
  benchmark::Shutdown();
  return 0;
}
