/*
 * Checks the built-in colour scales, the default styles and the packing of colours into integers
 * against fixed values. A table of scales written as text is the reference: one test parses it and
 * compares the factory's scales stop by stop, another uses its names to say which scale an id has
 * to select. The style tests build on the same ids, since a default style takes its scale from the
 * ColorScaleFactory it was given. Several checks compare pointers, not contents, so they rely on
 * one factory handing out the same scale object on repeated calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "render/style/ColorScaleFactory.h"
#include "render/style/StyleFactory.h"

namespace zarvo::render {
namespace {

// Stops written as "value rrggbbaa ...", the value read as the nearest float.
std::vector<ColorScaleEntry> ParseStops(const std::string& text) {
  std::istringstream in(text);
  std::vector<ColorScaleEntry> stops;
  std::string value;
  std::string color;
  // A stop counts only when both its words are read, so a value without a colour at the end of the
  // text is dropped silently. The stop counts in the test below catch such a loss.
  while (in >> value >> color) {
    // The eight hex digits become one number with red in the top byte: aaf8c4ff gives red 0xaa,
    // green 0xf8, blue 0xc4 and alpha 0xff. The casts below keep only the low eight bits after
    // each shift. A word that is not hexadecimal makes stoul throw, which fails the test.
    const auto rgba = static_cast<uint32_t>(std::stoul(color, nullptr, 16));
    // strtof rounds the decimal text straight to float. The stops are later compared with plain
    // equality, so a detour with a second rounding could make a correct scale look wrong.
    stops.push_back({std::strtof(value.c_str(), nullptr), static_cast<uint8_t>(rgba >> 24),
                     static_cast<uint8_t>(rgba >> 16), static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)});
  }
  return stops;
}

// One expected scale. The name is both the label in failure messages and the key by which the
// selection test finds the row, so it has to be unique in the table.
struct BuiltInScale {
  const char* name;
  uint64_t meteoId;  // an id that selects the scale
  const char* stops;
};

// The order of the rows matters: expectedCounts in the first test is matched to them by index. A
// new row needs its count at the same place there, or the loop reads past the end of that array.
const BuiltInScale kBuiltInScales[] = {
    {"air temperature", 0x670002,
     "223.15 0028faff 228.15 0032f0ff 233.15 003ce6ff 238.15 0546dcff 243.15 0a50d2ff 248.15 0f5ac8ff "
     "253.15 1364c1ff 261.15 256dbdff 265.15 3676b9ff 269.15 4981b5ff 271.15 5c8ab2ff 273.15 6d94aeff "
     "275.15 7d9cabff 277.15 8fa5a7ff 279.15 a1b0a3ff 281.15 b3b9a0ff 283.15 aca594ff 285.15 a48f7fff "
     "288.15 987b6fff 293.15 92645dff 298.15 8a4f4cff 303.15 813a3aff 308.15 813030ff 313.15 8c2626ff "
     "318.15 961c1cff 323.15 a01212ff 333.15 aa0808ff"},
    {"precipitation", 0x108010000,
     "0 ffffff00 0.4 aaf8f8ff 0.8 aaf8c4ff 1.6 75d384ff 3.2 35c268ff 4.8 35a44aff 6.4 007c00ff"},
    {"wind", 0x20267000a,
     "0 0000ffff 0.3086664 0078ffff 1.543332 00aef5ff 3.343886 69daefff 5.658884 8cf0f0ff 8.231104 a8fafaff "
     "10.803324 fefea8ff 13.889988 fecc99ff 16.976652 ff9966ff 20.577759 fe6532ff 24.693312 ff3300ff "
     "28.29442 cc3300ff 32.409973 cc0000ff 36.525524 980000ff"},
    {"pressure", 0x300010000,
     "900 cc00a0ff 910 c400a8ff 920 bc00b0ff 930 b400b6ff 940 ac00beff 950 a100c7ff 960 6e00dcff 970 1f3dfaff "
     "980 00a1e6ff 990 00d18cff 1000 00dc00ff 1010 a1e633ff 1020 e6b02eff 1030 f08229ff 1040 f33c28ff "
     "1050 f63223ff 1060 f9281eff 1070 fc1e19ff 1080 ff1414ff 1090 ff0a0fff 1100 ff000aff"},
    {"waves", 0xa0003010000,
     "0 ffffff00 0.3 ff00ffff 0.6 d500ffff 0.9 9900ffff 1.2 6600ffff 1.5 0000ffff 1.8 004affff 2.1 0073ffff "
     "2.4 00a6ffff 2.7 00ccffff 3 00e6ffff 3.5 00ffffff 4 00ffb3ff 4.5 7eff00ff 5 ccff00ff 5.5 ffff00ff "
     "6 ffe600ff 7 ffcc00ff 8 ffac00ff 9 ff9900ff 10 ff7d00ff 11 ff5200ff 12 ff0000ff 13 ff5353ff "
     "14 ff7373ff 15 ff8a8aff 16 ff9999ff 17 ffb5b5ff"},
    {"currents", 0xa0102010000,
     "0 00ff00ff 0.5 00d42aff 1 00aa55ff 1.5 007f7fff 2 0055aaff 2.5 002ad4ff 3 0000ffff 3.5 2a00d4ff "
     "4 5500aaff 4.5 7f007fff 5 aa0055ff 5.5 d4002aff 6 ff0000ff"},
    {"current components", 0xa0103a0ffff,
     "0 00ff00ff 0.05 00d42aff 0.1 00aa55ff 0.15 007f7fff 0.2 0055aaff 0.3 002ad4ff 0.4 0000ffff "
     "0.5 2a00d4ff 0.6 5500aaff 0.8 7f007fff 1.2 aa0055ff 1.6 d4002aff 2 ff0000ff"},
    {"precipitation rate", 0x107010000,
     "0 dcffff00 0.04 e2e2e2ff 0.08 04e9e7ff 0.16 019ff4ff 0.32 0300f4ff 0.65 02fd02ff 1.35 01c501ff "
     "2.75 008e00ff 5.65 fdf802ff 11.5 e5bc00ff 23.7 fd8b00ff 48.6 fd0000ff 99.9 d40000ff "
     "205 bc0000ff 401 f800fdff"},
    {"sea-surface temperature", 0x10000,
     "274.15 21006bff 275.15 4b006bff 276.15 6e006eff 277.15 830083ff 278.15 990099ff 279.15 b500b5ff "
     "280.15 cc00ccff 281.15 e600e6ff 282.15 ff00ffff 283.15 cc00ffff 284.15 9900ffff 285.15 6600ffff "
     "286.15 0000ffff 287.15 004affff 288.15 0073ffff 289.15 00a4ffff 290.15 00ccffff 291.15 00e6ffff "
     "292.15 00ffffff 293.15 00ffb4ff 294.15 7dff00ff 295.15 ccff00ff 296.15 ffff00ff 297.15 ffe600ff "
     "298.15 ffcc00ff 299.15 ffae00ff 300.15 ff9900ff 301.15 ff7a00ff 302.15 ff5200ff 303.15 ff0000ff "
     "304.15 ff5151ff 305.15 ff7272ff"},
    {"ice cover", 0xa0200010000,
     "0 ffffff00 0.1 e6e6e6ff 0.2 e9e9e9ff 0.3 ecececff 0.4 efefefff 0.5 f2f2f2ff 0.6 f4f4f4ff 0.7 f6f6f6ff "
     "0.8 f8f8f8ff 0.9 fafafaff 1 ffffffff"},
    {"relative humidity", 0x101670002,
     "10 fa2c0eff 20 fc860cff 30 fcb66fff 40 fce284ff 50 fcfc48ff 60 e4fe04ff 70 34ee04ff 80 047e04ff "
     "90 044604ff 100 042804ff"},
    {"cloud cover", 0x601000000,
     "0 ffffff00 10 dde7eeff 20 c8d6e2ff 30 b3c6d6ff 40 9ab5c8ff 50 81a5baff 60 7296a9ff 70 638798ff "
     "80 4e7990ff 90 396b89ff"},
    {"visibility", 0x1300600000,
     "100 000000ff 200 141414ff 500 323232ff 800 505050ff 1000 646464ff 1500 787878ff 2000 8c8c8cff "
     "3000 a0a0a0ff 4000 b4b4b4ff 5000 c8c8c8ff 6000 dcdcdcff 8000 f0f0f0ff 10000 ffffff00"},
    {"salinity", 0xa0403a00000,
     "0.036 be02beff 0.037 2a02efff 0.038 458afeff 0.039 56edabff 0.0392 18cf83ff 0.0394 18cf65ff "
     "0.0396 18cf47ff 0.0398 18cf29ff 0.04 18cf0cff 0.0402 ff0000ff 0.0404 ff0000ff 0.0406 ff0000ff "
     "0.0408 ff0000ff 0.0409 ff0000ff 0.041 ddf76fff 0.042 feab2dff 0.043 c84a02ff 0.044 7f0202ff"},
};

TEST(ColorScaleFactory, FourteenBuiltInScalesHoldTheirStops) {
  ColorScaleFactory factory;
  // These counts are written out apart from the table, so a stop lost from the text is noticed
  // even if the factory's scale lacks the same stop.
  const size_t expectedCounts[] = {27, 7, 14, 21, 28, 13, 13, 15, 32, 11, 10, 10, 13, 18};
  // The addresses seen so far, used only for comparison and never dereferenced. They show that no
  // two rows of the table are served by one shared scale object.
  std::vector<IColorScale*> distinct;
  for (size_t i = 0; i < std::size(kBuiltInScales); ++i) {
    const BuiltInScale& expected = kBuiltInScales[i];
    SCOPED_TRACE(expected.name);
    auto scale = factory.createDefault(expected.meteoId);
    // A fatal check, because the lines below dereference the scale. The two count checks are fatal
    // as well, since the loop indexes the parsed stops with the scale's own count.
    ASSERT_NE(scale, nullptr);
    const auto stops = ParseStops(expected.stops);
    ASSERT_EQ(stops.size(), expectedCounts[i]);
    ASSERT_EQ(scale->count(), static_cast<int32_t>(stops.size()));
    for (int32_t s = 0; s < scale->count(); ++s) {
      const ColorScaleEntry& got = scale->entry(s);
      const ColorScaleEntry& want = stops[static_cast<size_t>(s)];
      // Exact float equality is intended: the factory has to hold the nearest float to the decimal
      // in the table, for example for 0.3086664, and a value that is merely close fails.
      EXPECT_EQ(got.value, want.value) << "stop " << s;
      EXPECT_EQ(got.red, want.red) << "stop " << s;
      EXPECT_EQ(got.green, want.green) << "stop " << s;
      EXPECT_EQ(got.blue, want.blue) << "stop " << s;
      EXPECT_EQ(got.alpha, want.alpha) << "stop " << s;
    }
    for (IColorScale* other : distinct) {
      EXPECT_NE(other, scale.get());
    }
    distinct.push_back(scale.get());
  }
}

TEST(ColorScaleFactory, SelectionByMeteoId) {
  ColorScaleFactory factory;
  // Asks the factory again with the id of the named row, so the result can be compared by
  // identity. It compares the characters of the names, and gives an empty pointer for a name that
  // is not in the table.
  auto scaleOf = [&](const char* name) {
    for (const BuiltInScale& scale : kBuiltInScales) {
      if (std::string(scale.name) == name) return factory.createDefault(scale.meteoId);
    }
    return std::shared_ptr<IColorScale>();
  };
  struct Case {
    uint64_t id;
    const char* scale;  // nullptr: no built-in scale
  };
  // In these ids the low 16 bits are the level value and the next byte is the level type, with the
  // parameter, its category and the discipline in the bytes above. So 0x101670002 reads as
  // category 1, parameter 1, level type 0x67 and level value 2, which is relative humidity. The
  // same parameter with level type 1 and value 0, 0x101010000, selects precipitation instead.
  const Case cases[] = {
      {0x107010000, "precipitation rate"},
      {0x108010000, "precipitation"},
      {0x10000, "sea-surface temperature"},
      {0x3010000, "sea-surface temperature"},
      {0x670002, "air temperature"},
      {0x10001, "air temperature"},  // level value 1 is no longer the surface
      {0xa0102a00000, "current components"},
      {0xa0102a0ffff, "current components"},
      {0xa0102af1234, "current components"},  // level type 175, still in 160-175
      {0xa0102b00000, "currents"},            // level type 176
      {0xa0102010000, "currents"},
      {0x101670002, "relative humidity"},
      {0x101010000, "precipitation"},
      {0x601000000, "cloud cover"},
      {0x6010f0000, "cloud cover"},
      {0x1300600000, "visibility"},
      {0x130066000a, "visibility"},
      {0xa0200010000, "ice cover"},
      {0xa0403a00000, "salinity"},
      {0x20267000a, "wind"},
      {0x300010000, "pressure"},
      {0xa0003010000, "waves"},
      {0xa0201010000, nullptr},  // ice parameter 1: 2562 is no map key
      {0x601100000, "cloud cover"},  // cloud cover at level type 16
      {0x601c80000, "cloud cover"},  // NCEP: entire atmosphere, level type 200
      {0x601d60000, "cloud cover"},  // a cloud layer, level type 214
      {0xa0300010000, "sea-surface temperature"},  // ocean discipline
      {0xa0300010001, nullptr},
      {0x602000000, nullptr},    // other cloud parameter
      {0x1301600000, nullptr},   // other type-19 parameter
      {0xa0400000000, nullptr},
      {~uint64_t{0}, nullptr},
      {0x1000000670002, "air temperature"},  // bits 48-63 are no part of the meteo type
  };
  for (const Case& c : cases) {
    // Puts the id in hexadecimal on every failure of this pass, in the form in which it is written
    // in the table.
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    auto got = factory.createDefault(c.id);
    if (c.scale == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      // Compares the pointers, so different ids that select one scale must get the very same
      // object, not a copy with equal stops.
      EXPECT_EQ(got, scaleOf(c.scale)) << c.scale;
    }
  }
}

TEST(ColorScale, KeepsInsertionOrderAndClears) {
  ColorScaleFactory factory;
  auto scale = factory.create();
  // Each call of create gives a separate scale, so filling one cannot change another. Both objects
  // are alive during the comparison, so their addresses cannot coincide.
  EXPECT_NE(scale, factory.create());
  scale->addEntry({10.0f, 1, 2, 3, 4});
  // A value below the previous one and then a duplicate: the scale neither sorts its entries nor
  // merges equal values. Whoever adds the stops is responsible for their order.
  scale->addEntry({5.0f, 5, 6, 7, 8});
  scale->addEntry({5.0f, 9, 9, 9, 9});
  ASSERT_EQ(scale->count(), 3);
  EXPECT_EQ(scale->entry(0).value, 10.0f);
  EXPECT_EQ(scale->entry(1).value, 5.0f);
  EXPECT_EQ(scale->entry(2).red, 9);
  scale->clear();
  EXPECT_EQ(scale->count(), 0);
}

TEST(StyleFactory, DefaultUnits) {
  StyleFactory factory(std::make_shared<ColorScaleFactory>());
  struct Case {
    uint64_t id;
    uint32_t unit;
  };
  // A unit of 0 does not mean that the id has no built-in scale: cloud cover, visibility and
  // salinity have one and still give 0. The id with all bits set has no scale and gives 0 too.
  const Case cases[] = {{0x107010000, 65}, {0x108010000, 49}, {0x20267000a, 5},   {0x670002, 33},
                        {0x601000000, 0},  {0xa0102a00000, 2}, {0xa0200010000, 51}, {0x130066000a, 0},
                        {~uint64_t{0}, 0}, {0x300010000, 17}, {0xa0003010000, 51}, {0xa0403a00000, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(factory.defaultMeteoUnit(c.id), c.unit) << std::hex << c.id;
  }
}

TEST(StyleFactory, NewStyleHoldsTheDefaults) {
  StyleFactory factory(std::make_shared<ColorScaleFactory>());
  auto style = factory.create();
  // A style from create has no scale until one is set, so code that reads its stops has to check
  // for null first.
  EXPECT_EQ(style->colorScale(), nullptr);
  EXPECT_EQ(style->viewStyle(), 1);
  EXPECT_EQ(style->symbolColor(), (Color{0, 0, 0, 255}));
  EXPECT_EQ(style->isolineColor(), (Color{128, 192, 255, 255}));
  EXPECT_EQ(style->isolineLabelBackgroundColor(), (Color{153, 217, 230, 255}));
  EXPECT_EQ(style->isolineLabelTextColor(), (Color{0, 0, 0, 255}));
  EXPECT_EQ(style->isolineLabelFrameColor(), (Color{0, 0, 0, 255}));
  EXPECT_EQ(style->meteoUnit(), 0);
  EXPECT_EQ(style->baseMeteoUnit(), 0);
  EXPECT_EQ(style->isolineLabelVisibility(), 1);
}

TEST(StyleFactory, DefaultStyleSharesTheBuiltInScale) {
  // The test keeps its own hold on the scale factory, so it can ask that same factory for the
  // scale the style should have received.
  auto scales = std::make_shared<ColorScaleFactory>();
  StyleFactory factory(scales);
  auto wind = factory.createDefault(0x20267000a);
  // The style refers to the factory's scale and does not copy it. A change made to that scale
  // through one style would therefore show in every style that shares it.
  EXPECT_EQ(wind->colorScale(), scales->createDefault(0x20267000a));
  EXPECT_EQ(wind->meteoUnit(), 5);
  EXPECT_EQ(wind->viewStyle(), 1);
  EXPECT_EQ(wind->isolineColor(), (Color{128, 192, 255, 255}));

  auto cloud = factory.createDefault(0x602000000);  // no built-in scale
  // An id without a built-in scale still yields a usable style with the ordinary defaults. Only
  // the scale is null, and the style itself is not.
  EXPECT_EQ(cloud->colorScale(), nullptr);
  EXPECT_EQ(cloud->viewStyle(), 1);
  EXPECT_EQ(cloud->meteoUnit(), 0);
}

TEST(Style, SettersKeepAnyValue) {
  // A null scale factory is enough here because the test calls only create, which leaves the scale
  // unset.
  StyleFactory factory(nullptr);
  auto style = factory.create();
  // The setters store what they are given without checking or clamping it, so a number such as 7
  // or 999 comes back unchanged. Code that acts on these values has to cope with ones it does not
  // know.
  style->setViewStyle(7);
  style->setMeteoUnit(999);
  style->setBaseMeteoUnit(72);
  style->setIsolineLabelVisibility(0);
  // Goes through the packed integer and back. Four different channel values make a swap of any two
  // channels visible.
  style->setSymbolColor(ColorFromInt(ColorToInt(Color{1, 2, 3, 4})));
  EXPECT_EQ(style->viewStyle(), 7);
  EXPECT_EQ(style->meteoUnit(), 999);
  EXPECT_EQ(style->baseMeteoUnit(), 72);
  EXPECT_EQ(style->isolineLabelVisibility(), 0);
  EXPECT_EQ(style->symbolColor(), (Color{1, 2, 3, 4}));
}

TEST(Color, IntegerBytesAreRedGreenBlueAlphaInMemory) {
  const uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
  int32_t packed = 0;
  // Copying the bytes fixes the layout in memory rather than the numeric value, so the test does
  // not depend on the byte order of the machine. On a little-endian one packed is 0x44332211, with
  // red in the lowest byte.
  std::memcpy(&packed, bytes, 4);
  EXPECT_EQ(ColorFromInt(packed), (Color{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(ColorToInt(Color{0x11, 0x22, 0x33, 0x44}), packed);
}

}  // namespace
}  // namespace zarvo::render
