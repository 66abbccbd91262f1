// Global fields drawn through the C interfaces: at the grid's east and west
// edges, and in the strip between the last column and the first one a turn
// later, every drawn pixel shows the colour of the value the reader gives for
// that position. A 1/12-degree field (4320 x 2161 points; the step is no whole
// thousandth of a degree) and a 2.5-degree one (144 x 73), whose strip is wide.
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
#include "render/zarvoRender.h"

namespace {

constexpr uint64_t kPressure = 0x301650000ULL;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A global field, constant on blocks of points; the blocks start `shift`
// columns west of the first column, so one block may straddle the seam.
struct GlobalField {
  int columns;
  int rows;
  int block;
  int shift;

  double Step() const { return 360.0 / columns; }
  int BlockColumn(int column) const { return ((column % columns + columns + shift) % columns) / block; }

  // Pressure in pascals at a point: neighbouring blocks always differ, and
  // every value lies halfway between two stops of the colour scale (every 10 hPa).
  double Pressure(int row, int column) const {
    return 100.0 * (985.0 + 10.0 * (((row / block) * 2 + BlockColumn(column) * 3) % 7));
  }

  // True where the bicubic support of the position (4 x 4 points, taken
  // round the seam) lies inside one block, so that any interpolation gives
  // the block's value there. The points lie where the grid's own spacing
  // (360 / columns degrees) puts them.
  bool InsideOneBlock(double latitude, double longitude) const {
    const double row = (90.0 - latitude) / Step();
    const double column = std::fmod(longitude + 360.0, 360.0) / Step();
    const int r0 = static_cast<int>(std::floor(row));
    const int c0 = static_cast<int>(std::floor(column));
    if (r0 - 1 < 0 || r0 + 2 >= rows) return false;
    return (r0 - 1) / block == (r0 + 2) / block && BlockColumn(c0 - 1) == BlockColumn(c0 + 2) &&
           BlockColumn(c0) == BlockColumn(c0 - 1) && BlockColumn(c0 + 1) == BlockColumn(c0 - 1);
  }

  // The field written by ecCodes, as a forecaster's file would hold it.
  bool Write(const std::string& path) const {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "regular_ll_sfc_grib2");
    if (h == nullptr) return false;
    codes_set_long(h, "Ni", columns);
    codes_set_long(h, "Nj", rows);
    codes_set_double(h, "latitudeOfFirstGridPointInDegrees", 90.0);
    codes_set_double(h, "longitudeOfFirstGridPointInDegrees", 0.0);
    codes_set_double(h, "latitudeOfLastGridPointInDegrees", -90.0);
    codes_set_double(h, "longitudeOfLastGridPointInDegrees", 360.0 - Step());
    codes_set_double(h, "iDirectionIncrementInDegrees", Step());
    codes_set_double(h, "jDirectionIncrementInDegrees", Step());
    codes_set_long(h, "discipline", 0);
    codes_set_long(h, "parameterCategory", 3);
    codes_set_long(h, "parameterNumber", 1);
    codes_set_long(h, "typeOfFirstFixedSurface", 101);
    codes_set_long(h, "bitsPerValue", 12);
    std::vector<double> values(static_cast<size_t>(columns) * rows);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) values[static_cast<size_t>(r) * columns + c] = Pressure(r, c);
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
};

// Where the pixels of a view were compared.
struct Comparison {
  int compared = 0;
  int eastOf = 0;  // pixels east of the given longitude (0..360)
};

class TwelfthDegreeDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(zarvoInitDisplayMode(false), 1);
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
  }
  zarvo::test_support::TemporaryFolder folder_{"zarvo-render-twelfth"};


  // Draws the file at a view centred on the seam and compares every `step`th
  // pixel whose value the field fixes with the reader's value there.
  Comparison CompareView(GribHandle file, StyleHandle style, const GlobalField& field, unsigned radius,
                         double centreLatitude, int step, double eastOf) {
    Comparison result;
    SurfaceHandle surface = zarvoCreateSurface(kWidth, kHeight);
    EXPECT_NE(surface, nullptr);
    if (surface == nullptr) return result;
    zarvoSetSurfaceCenterPoint(surface, -1.0, centreLatitude);
    zarvoSetSurfaceRadius(surface, radius);
    zarvoClearSurface(surface, 0);
    EXPECT_EQ(zarvoDrawSingleMeteoData(surface, file, kPressure, style), 1);

    int fbo = -1;
    EXPECT_EQ(zarvoExportSurfaceToOpenGL(surface, &fbo), 1);
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    GeoConverterHandle converter =
        zarvoCreateGeoConverter(kWidth, kHeight, static_cast<int>(radius), centreLatitude, -1.0);
    int mismatches = 0;
    for (int y = 3; y < kHeight; y += step) {
      for (int x = 3; x < kWidth; x += step) {
        double latitude = 0.0;
        double longitude = 0.0;
        if (zarvoScreen2Geo(converter, x, y, &latitude, &longitude) != 1) continue;
        if (!field.InsideOneBlock(latitude, longitude)) continue;
        const float value = zarvoGetMeteoValueAt(file, static_cast<float>(latitude), static_cast<float>(longitude),
                                                 kPressure);
        const int expected = zarvoGetValueColor(style, value / 100.0);
        uint8_t want[4];
        std::memcpy(want, &expected, sizeof want);
        const uint8_t* got = &pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        bool same = true;
        for (int k = 0; k < 4; ++k) same = same && std::abs(got[k] - want[k]) <= 1;
        if (!same && ++mismatches <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") at " << latitude << ", " << longitude << ": reader "
                        << value << " Pa, colour (" << int{got[0]} << ", " << int{got[1]} << ", " << int{got[2]}
                        << ", " << int{got[3]} << ") where (" << int{want[0]} << ", " << int{want[1]} << ", "
                        << int{want[2]} << ", " << int{want[3]} << ") belongs";
        }
        ++result.compared;
        if (std::fmod(longitude + 360.0, 360.0) > eastOf) ++result.eastOf;
      }
    }
    EXPECT_EQ(mismatches, 0);
    zarvoDeleteGeoConverter(converter);
    zarvoDeleteSurface(surface);
    return result;
  }

  // A pressure file written by ecCodes and a style with the default scale in hPa.
  void Open(const GlobalField& field, const std::string& name) {
    const std::string path = folder_.File(name);
    ASSERT_TRUE(field.Write(path));
    file_ = zarvoOpenGribFile(path.c_str());
    ASSERT_NE(file_, nullptr);
    style_ = zarvoCreateStyle();
    ColorScaleHandle scale = zarvoCreateDefaultColorScale(kPressure);
    ASSERT_EQ(zarvoAssignColorScale(style_, scale), 1);
    zarvoDeleteColorScale(scale);
    zarvoSetMeteoUnit(style_, 17);  // hPa
  }

  void TearDown() override {
    if (style_ != nullptr) zarvoDeleteStyle(style_);
    if (file_ != nullptr) zarvoCloseGribFile(file_);
  }

  GribHandle file_ = nullptr;
  StyleHandle style_ = nullptr;
};

TEST_F(TwelfthDegreeDrawingTest, PixelsAndReaderValuesAgreeAtTheEdges) {
  const GlobalField field{4320, 2161, 12, 0};  // blocks of one degree
  Open(field, "global_twelfth.grb2");
  ASSERT_FALSE(HasFatalFailure());
  // Views across the seam where the last column (359.917 E) meets the first
  // (0 E), at the equator and at 60 N.
  for (const double centreLatitude : {0.0, 60.0}) {
    SCOPED_TRACE(centreLatitude);
    const Comparison seen = CompareView(file_, style_, field, 8192, centreLatitude, 11, 358.5);
    EXPECT_GT(seen.compared, 1000);
    EXPECT_GT(seen.eastOf, 100) << "the last degrees of the grid were not looked at";
  }
}

// A 2.5-degree field ends at 357.5 E: the colour field goes on to 360 E with
// values interpolated across the seam, as the reader's are.
TEST_F(TwelfthDegreeDrawingTest, TheStripBetweenTheLastColumnAndTheFirstIsDrawn) {
  const GlobalField field{144, 73, 8, 4};  // blocks of 20 degrees, one from 350 E to 10 E
  Open(field, "global_two_and_a_half.grb2");
  ASSERT_FALSE(HasFatalFailure());
  for (const double centreLatitude : {0.0, 40.0}) {
    SCOPED_TRACE(centreLatitude);
    const Comparison seen = CompareView(file_, style_, field, 2048, centreLatitude, 5, 357.5);
    EXPECT_GT(seen.compared, 1000);
    EXPECT_GT(seen.eastOf, 200) << "the strip east of the last column was not looked at";
  }
}

}  // namespace
