// The converter that places frames under the view: made once per texture
// view, rebuilt only when the texture's size, centre or radius change, and
// placing points as a converter of the engine made afresh does.
#include <gtest/gtest.h>

#include <utility>

#include "weather/TextureGeoConverter.h"
#include "zarvoRender.h"

namespace skelvane {
namespace {

const GeoTextureAttributes kTexture{640, 480, -30.0, 20.0, 256};

std::pair<int, int> freshlyPlaced(const GeoTextureAttributes& t, double latitude, double longitude) {
  GeoConverterHandle converter =
      zarvoCreateGeoConverter(unsigned(t.width), unsigned(t.height), t.radius, t.latitude, t.longitude);
  int x = 0, y = 0;
  zarvoGeo2Screen(converter, latitude, longitude, &x, &y);
  zarvoDeleteGeoConverter(converter);
  return {x, y};
}

TEST(TextureGeoConverter, OneConverterWhileTheTextureStaysTheSame) {
  TextureGeoConverter converter;
  // The view moves over the same texture, also beyond its edges.
  for (const auto& [lat, lon] : {std::pair{20.0, -30.0}, std::pair{25.5, -28.0}, std::pair{-60.0, 100.0}}) {
    int x = 0, y = 0;
    ASSERT_TRUE(converter.geoToScreen(kTexture, lat, lon, x, y));
    EXPECT_EQ(std::make_pair(x, y), freshlyPlaced(kTexture, lat, lon)) << lat << "," << lon;
  }
  EXPECT_EQ(converter.convertersMade(), 1);
}

TEST(TextureGeoConverter, RebuiltWhenTheTextureChanges) {
  const auto changed = [](auto change) {
    GeoTextureAttributes t = kTexture;
    change(t);
    return t;
  };
  const GeoTextureAttributes textures[] = {
      changed([](GeoTextureAttributes& t) { t.width = 800; }),
      changed([](GeoTextureAttributes& t) { t.height = 600; }),
      changed([](GeoTextureAttributes& t) { t.radius = 512; }),
      changed([](GeoTextureAttributes& t) { t.latitude = -10.0; }),
      changed([](GeoTextureAttributes& t) { t.longitude = 150.0; }),
  };
  TextureGeoConverter converter;
  int x = 0, y = 0;
  ASSERT_TRUE(converter.geoToScreen(kTexture, 10.0, -20.0, x, y));
  int made = 1;
  for (const GeoTextureAttributes& texture : textures) {
    ASSERT_TRUE(converter.geoToScreen(texture, 10.0, -20.0, x, y));
    EXPECT_EQ(converter.convertersMade(), ++made);
    EXPECT_EQ(std::make_pair(x, y), freshlyPlaced(texture, 10.0, -20.0));
    // The same texture again keeps its converter.
    ASSERT_TRUE(converter.geoToScreen(texture, 12.0, -22.0, x, y));
    EXPECT_EQ(converter.convertersMade(), made);
  }
}

TEST(TextureGeoConverter, NothingIsPlacedBeforeAFrameIsDrawn) {
  TextureGeoConverter converter;
  int x = -1, y = -1;
  EXPECT_FALSE(converter.geoToScreen(GeoTextureAttributes{}, 10.0, -20.0, x, y));
  EXPECT_FALSE(converter.geoToScreen(GeoTextureAttributes{0, 0, 1.0, 2.0, 256}, 10.0, -20.0, x, y));
  EXPECT_EQ(converter.convertersMade(), 0);
  EXPECT_EQ(x, -1);
}

}  // namespace
}  // namespace skelvane
