// A global 1/12-degree field (4320 x 2161 points; the step is no whole
// thousandth of a degree) drawn through the C interfaces: at the grid's east
// and west edges every drawn pixel shows the colour of the value the reader
// gives for that position.
#include <GL/glew.h>
#include <eccodes.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/testing/TemporaryFolder.h"
#include "parse/zarvoParse.h"
#include "render/Source/zarvoRender.h"

namespace {

constexpr uint64_t kPressure = 0x301650000ULL;
constexpr int kColumns = 4320;
constexpr int kRows = 2161;
constexpr int kBlock = 12;  // one degree: the field is constant on blocks of 12 x 12 points
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Pressure in pascals of a block: neighbours always differ, and every value
// lies halfway between two stops of the colour scale (every 10 hPa).
double BlockPressure(int blockRow, int blockColumn) {
  return 100.0 * (985.0 + 10.0 * ((blockRow * 2 + blockColumn * 3) % 7));
}

// The field written by ecCodes, as a forecaster's file would hold it.
bool WriteField(const std::string& path) {
  codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "regular_ll_sfc_grib2");
  if (h == nullptr) return false;
  codes_set_long(h, "Ni", kColumns);
  codes_set_long(h, "Nj", kRows);
  codes_set_double(h, "latitudeOfFirstGridPointInDegrees", 90.0);
  codes_set_double(h, "longitudeOfFirstGridPointInDegrees", 0.0);
  codes_set_double(h, "latitudeOfLastGridPointInDegrees", -90.0);
  codes_set_double(h, "longitudeOfLastGridPointInDegrees", 360.0 - 1.0 / 12);
  codes_set_double(h, "iDirectionIncrementInDegrees", 1.0 / 12);
  codes_set_double(h, "jDirectionIncrementInDegrees", 1.0 / 12);
  codes_set_long(h, "discipline", 0);
  codes_set_long(h, "parameterCategory", 3);
  codes_set_long(h, "parameterNumber", 1);
  codes_set_long(h, "typeOfFirstFixedSurface", 101);
  codes_set_long(h, "bitsPerValue", 12);
  std::vector<double> values(static_cast<size_t>(kColumns) * kRows);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      values[static_cast<size_t>(r) * kColumns + c] = BlockPressure(r / kBlock, c / kBlock);
    }
  }
  bool written = codes_set_double_array(h, "values", values.data(), values.size()) == 0;
  const void* message = nullptr;
  size_t size = 0;
  written = written && codes_get_message(h, &message, &size) == 0;
  FILE* out = written ? std::fopen(path.c_str(), "wb") : nullptr;
  written = out != nullptr && std::fwrite(message, 1, size, out) == size;
  if (out != nullptr) std::fclose(out);
  codes_handle_delete(h);
  return written;
}

// True where the bicubic support of the position (4 x 4 points) lies inside
// one block, so that any interpolation gives the block's value there. The
// points lie where the grid's own spacing (360 / 4320 degrees) puts them.
bool InsideOneBlock(double latitude, double longitude) {
  const double row = (90.0 - latitude) * 12.0;
  const double column = std::fmod(longitude + 360.0, 360.0) * 12.0;
  const int r0 = static_cast<int>(std::floor(row));
  const int c0 = static_cast<int>(std::floor(column));
  if (r0 - 1 < 0 || r0 + 2 >= kRows || c0 - 1 < 0 || c0 + 2 >= kColumns) return false;
  return (r0 - 1) / kBlock == (r0 + 2) / kBlock && (c0 - 1) / kBlock == (c0 + 2) / kBlock;
}

class TwelfthDegreeDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(zarvoInitDisplayMode(false), 1);
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
  }
  zarvo::test_support::TemporaryFolder folder_{"zarvo-render-twelfth"};
};

TEST_F(TwelfthDegreeDrawingTest, PixelsAndReaderValuesAgreeAtTheEdges) {
  const std::string path = folder_.File("global_twelfth.grb2");
  ASSERT_TRUE(WriteField(path));
  GribHandle file = zarvoOpenGribFile(path.c_str());
  ASSERT_NE(file, nullptr);
  StyleHandle style = zarvoCreateStyle();
  ColorScaleHandle scale = zarvoCreateDefaultColorScale(kPressure);
  ASSERT_EQ(zarvoAssignColorScale(style, scale), 1);
  zarvoDeleteColorScale(scale);
  zarvoSetMeteoUnit(style, 17);  // hPa

  // Views across the seam where the last column (359.917 E) meets the first
  // (0 E), at the equator and at 60 N.
  for (const double centreLatitude : {0.0, 60.0}) {
    SCOPED_TRACE(centreLatitude);
    SurfaceHandle surface = zarvoCreateSurface(kWidth, kHeight);
    ASSERT_NE(surface, nullptr);
    const int radius = 8192;
    zarvoSetSurfaceCenterPoint(surface, -1.0, centreLatitude);
    zarvoSetSurfaceRadius(surface, radius);
    zarvoClearSurface(surface, 0);
    ASSERT_EQ(zarvoDrawSingleMeteoData(surface, file, kPressure, style), 1);

    int fbo = -1;
    ASSERT_EQ(zarvoExportSurfaceToOpenGL(surface, &fbo), 1);
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    GeoConverterHandle converter = zarvoCreateGeoConverter(kWidth, kHeight, radius, centreLatitude, -1.0);
    int compared = 0;
    int eastOfTheOldEdge = 0;
    for (int y = 3; y < kHeight; y += 11) {
      for (int x = 3; x < kWidth; x += 11) {
        double latitude = 0.0;
        double longitude = 0.0;
        ASSERT_EQ(zarvoScreen2Geo(converter, x, y, &latitude, &longitude), 1);
        if (!InsideOneBlock(latitude, longitude)) continue;
        const float value = zarvoGetMeteoValueAt(file, static_cast<float>(latitude), static_cast<float>(longitude),
                                                 kPressure);
        const int expected = zarvoGetValueColor(style, value / 100.0);
        uint8_t want[4];
        std::memcpy(want, &expected, sizeof want);
        const uint8_t* got = &pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        bool same = true;
        for (int k = 0; k < 4; ++k) same = same && std::abs(got[k] - want[k]) <= 1;
        ASSERT_TRUE(same) << "pixel (" << x << ", " << y << ") at " << latitude << ", " << longitude << ": reader "
                          << value << " Pa, colour (" << int{got[0]} << ", " << int{got[1]} << ", " << int{got[2]}
                          << ", " << int{got[3]} << ") where (" << int{want[0]} << ", " << int{want[1]} << ", "
                          << int{want[2]} << ", " << int{want[3]} << ") belongs";
        ++compared;
        const double east = std::fmod(longitude + 360.0, 360.0);
        if (east > 358.5) ++eastOfTheOldEdge;
      }
    }
    zarvoDeleteGeoConverter(converter);
    zarvoDeleteSurface(surface);
    EXPECT_GT(compared, 1000);
    EXPECT_GT(eastOfTheOldEdge, 100) << "the last degrees of the grid were not looked at";
  }
  zarvoDeleteStyle(style);
  zarvoCloseGribFile(file);
}

}  // namespace
