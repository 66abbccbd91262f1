#ifndef ZARVO_TESTS_PARSE_GRIB_FIXTURES_H
#define ZARVO_TESTS_PARSE_GRIB_FIXTURES_H

// The GRIB fixture files the decoder tests run over, one test case a file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zarvo::test {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Every file of the grib1 and grib2 folders below root, sorted.
inline std::vector<std::string> GribFixtureFiles(const std::filesystem::path& root) {
  std::vector<std::string> files;
  for (const char* folder : {"grib1", "grib2"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      if (entry.is_regular_file()) files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// "<folder>_<file name>" with every other character than a letter or digit as "_".
inline std::string GribFixtureTestName(const testing::TestParamInfo<std::string>& info) {
  const std::filesystem::path path(info.param);
  std::string name = path.parent_path().filename().string() + "_" + path.filename().string();
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

}  // namespace zarvo::test

#endif
