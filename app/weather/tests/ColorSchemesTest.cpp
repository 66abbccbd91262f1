/*
 * Checks how colour schemes are found, chosen and turned into the engine's colour scales. Scheme
 * files are written to or shipped in a data folder, a repository lists them and holds the current
 * one, and a builder makes scales from it by entity or by meteo id. The tests read the scales back
 * stop by stop, or through a style when the colour between stops matters. Scales are raw handles,
 * so whoever asks for one deletes it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ShellTestEnvironment.h"
#include "base/AppSettings.h"
#include "common/testing/UnreadableFile.h"
#include "weather/ColorSchemesRepository.h"
#include "weather/JsonColorScaleBuilder.h"
#include "zarvoRender.h"

namespace skelvane {
namespace {

using test::writeFile;

// A style holding a scale, read through the engine's own colour lookup.
class StyleLookup {
 public:
  // The base unit and the shown unit are set to the same value, so a number passed to colorAt() is
  // looked up as it stands.
  explicit StyleLookup(ColorScaleHandle scale) : style_(zarvoCreateStyle()) {
    zarvoAssignColorScale(style_, scale);
    zarvoSetBaseMeteoUnit(style_, kPlain);
    zarvoSetMeteoUnit(style_, kPlain);
  }
  // Frees the style alone; the scale stays with the caller, who deletes it.
  ~StyleLookup() { zarvoDeleteStyle(style_); }
  int colorAt(double value) const { return zarvoGetValueColor(style_, value); }

 private:
  static constexpr unsigned kPlain = 70;
  StyleHandle style_;
};

// Two lists of equal length: the colour at an index belongs to the value at the same index.
struct Stops {
  std::vector<double> values;
  std::vector<std::array<uint8_t, 4>> colors;
};

// Copies the entries out, so the result can still be used once the scale is deleted.
Stops stopsOf(ColorScaleHandle scale) {
  Stops stops;
  for (int i = 0; i < zarvoGetScaleEntriesCount(scale); ++i) {
    double value = 0;
    std::array<uint8_t, 4> rgba{};
    zarvoGetScaleEntry(scale, i, &value, rgba.data());
    stops.values.push_back(value);
    stops.colors.push_back(rgba);
  }
  return stops;
}

// The schemes as the program finds them: in "colorkeys" of its data folder,
// here the test's own.
std::shared_ptr<IColorSchemesRepository> schemesOfDataFolder(const QString& dataFolder,
                                                             std::shared_ptr<IAppSettings> settings) {
  // The variable is set around create() alone. Later calls on the repository run without it, and
  // so does whatever else the process does.
  qputenv("SKELVANE_DATA_DIR", QFile::encodeName(dataFolder));
  auto repository = ColorSchemesRepositoryFactory().create(std::move(settings));
  qunsetenv("SKELVANE_DATA_DIR");
  return repository;
}

class ColorSchemesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_shared<AppSettings>(nullptr, folder.filePath(QStringLiteral("s.ini")));
    settings->load();
  }
  QString schemes() const { return folder.filePath(QStringLiteral("colorkeys")); }
  void scheme(const char* file, const QByteArray& text) { writeFile(schemes() + QLatin1Char('/') + file, text); }
  // Each call builds a new repository, so a scheme file written after one call is seen by the
  // next.
  std::shared_ptr<IColorSchemesRepository> installed() const { return schemesOfDataFolder(folder.path(), settings); }

  QTemporaryDir folder;
  std::shared_ptr<AppSettings> settings;
};

// Of the five files only two count: the others are no JSON, have an empty scheme name or lack the
// .json ending. "gone" is not among the names and there is no "default", so the first name in
// order is taken and written back to the settings.
TEST_F(ColorSchemesTest, NamesSortedAndTheCurrentSchemeFallsBack) {
  scheme("b.json", R"({"scheme": "zulu", "scales": []})");
  scheme("a.json", R"({"scheme": "alpha", "scales": []})");
  scheme("c.json", "not json");
  scheme("d.json", R"({"scheme": "", "scales": []})");
  scheme("e.txt", R"({"scheme": "ignored"})");
  settings->setColorScheme(QStringLiteral("gone"));
  const auto repository = installed();
  EXPECT_EQ(repository->schemeNames(), QStringList({"alpha", "zulu"}));
  EXPECT_EQ(repository->currentScheme(), QStringLiteral("alpha"));
  EXPECT_EQ(settings->colorScheme(), QStringLiteral("alpha"));

  scheme("f.json", R"({"scheme": "default", "scales": []})");
  const auto withDefault = installed();
  // With a "default" present an unknown name leads there, no longer to the first name, which would
  // be "alpha".
  withDefault->setCurrentScheme(QStringLiteral("missing"));
  EXPECT_EQ(withDefault->currentScheme(), QStringLiteral("default"));
  QSignalSpy changed(withDefault.get(), &IColorSchemesRepository::currentColorSchemeChanged);
  EXPECT_FALSE(withDefault->setCurrentScheme(QStringLiteral("default")));
  EXPECT_EQ(changed.count(), 0);
  // The result is false here as well as for the unchanged scheme above, so the signal and not the
  // result tells whether the scheme changed.
  EXPECT_FALSE(withDefault->setCurrentScheme(QStringLiteral("zulu")));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(withDefault->currentSchemePath(), schemes() + QStringLiteral("/b.json"));
}

TEST_F(ColorSchemesTest, AFileThatCannotBeReadIsSkipped) {
  scheme("a.json", R"({"scheme": "alpha", "scales": []})");
  scheme("b.json", R"({"scheme": "bravo", "scales": []})");
  scheme("c.json", R"({"scheme": "charlie", "scales": []})");
  QFile::remove(schemes() + QStringLiteral("/b.json"));
  QDir().mkpath(schemes() + QStringLiteral("/b.json"));  // a folder named like a scheme file
  // A scheme file that does not open, not even for root, between the others.
  ASSERT_TRUE(zarvo::test_support::IsUnreadableRegularFile(zarvo::test_support::kUnreadableFile));
  // Named so that it sorts between the folder b.json and c.json. "charlie" in the result shows
  // that reading goes on after both.
  ASSERT_TRUE(QFile::link(QString::fromLatin1(zarvo::test_support::kUnreadableFile), schemes() + QStringLiteral("/bb.json")));
  EXPECT_EQ(installed()->schemeNames(), QStringList({"alpha", "charlie"}));
  // A data folder that does not exist gives an empty list, not an error.
  EXPECT_EQ(schemesOfDataFolder(folder.filePath(QStringLiteral("none")), settings)->schemeNames(), QStringList());
}

TEST_F(ColorSchemesTest, ValuesAreConvertedByScaleNameAndColoursReadAsThePartSays) {
  scheme("a.json", R"({"scheme": "default", "scales": [
      {"name": "wind", "entries": [{"value": 10, "color": [1, 2, 3, 4]}]},
      {"name": "temperature", "entries": [{"value": 20, "color": [1, 2, 3]}]},
      {"name": "nexrad", "entries": [{"value": 0.5}]},
      {"name": "pressure", "entries": [{"value": 1000, "color": [300, 2.5, 3, 255]}]},
      {"name": "pressure", "entries": [{"value": 1010, "color": [1, 1, 1, 255]}]},
      {"name": "waves"}]})");
  JsonColorScaleBuilder builder(installed());
  // Builds and deletes a scale for each call. A null scale becomes an empty Stops, whose at(0)
  // throws, so a missing scale fails the test instead of reading past the end.
  auto stops = [&](int entity) {
    ColorScaleHandle scale = builder.colorScaleForEntity(entity);
    const Stops result = scale ? stopsOf(scale) : Stops{};
    zarvoDeleteColorScale(scale);
    return result;
  };
  // The scale's name decides the conversion: wind 10 becomes about 5.144, temperature 20 becomes
  // 20 + 273.15 = 293.15, and nexrad 0.5 becomes 0.5 * 3600 = 1800.
  EXPECT_FLOAT_EQ(float(stops(1).values.at(0)), 10.0f * 0.5144439935684204f);
  EXPECT_EQ(stops(1).colors.at(0), (std::array<uint8_t, 4>{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(float(stops(5).values.at(0)), 293.15f);
  // A colour of three numbers gets alpha 0, while an entry with no colour at all, as in nexrad,
  // becomes opaque black.
  EXPECT_EQ(stops(5).colors.at(0), (std::array<uint8_t, 4>{1, 2, 3, 0}));
  EXPECT_FLOAT_EQ(float(stops(18).values.at(0)), 293.15f);
  EXPECT_FLOAT_EQ(float(stops(10).values.at(0)), 1800.0f);
  EXPECT_EQ(stops(10).colors.at(0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
  // The two scales named "pressure" are joined into one with both stops.
  ASSERT_EQ(stops(3).values.size(), 2u);
  // 300 keeps its low eight bits, 300 - 256 = 44, and 2.5, which is no whole number, reads as 0.
  EXPECT_EQ(stops(3).colors.at(0), (std::array<uint8_t, 4>{44, 0, 3, 255}));
  EXPECT_EQ(builder.colorScaleForEntity(7), nullptr);   // no entries
  EXPECT_EQ(builder.colorScaleForEntity(8), nullptr);   // not in the scheme
  EXPECT_EQ(builder.colorScaleForEntity(13), nullptr);  // no scale name
  ColorScaleHandle builtIn = builder.colorScaleForMeteoId(0x9999000000LL);  // a type without a name
  EXPECT_NE(builtIn, nullptr);
  zarvoDeleteColorScale(builtIn);
}

TEST(ColorScaleNamesTest, ByMeteoIdAndEntity) {
  struct Case {
    uint64_t id;
    const char* name;
  };
  // Several ids may share a name, as the three for "cloud" do. The last one has none and gives an
  // empty string, not an error. A failure prints the id in hex, as it is written here.
  for (const Case& c : {Case{0x107010000ULL, "nexrad"}, Case{0x10000ULL, "sst"}, Case{0x670002ULL, "temperature"},
                        Case{0x6670002ULL, "temperature"}, Case{0xa0102a00005ULL, "currents"},
                        Case{0xa0103a00000ULL, "currents"}, Case{0x101670002ULL, "humidity"},
                        Case{0x6010a0000ULL, "cloud"}, Case{0x601c80000ULL, "cloud"},
                        Case{0x601d60000ULL, "cloud"}, Case{0xa0300010000ULL, "sst"},
                        Case{0x130066000aULL, "visibility"},
                        Case{0xa0200010000ULL, "ice"}, Case{0xa0403a00005ULL, "salinity"},
                        Case{0x108010000ULL, "precipitation"}, Case{0x20267000aULL, "wind"},
                        Case{0x301650000ULL, "pressure"}, Case{0xa0003010000ULL, "waves"},
                        Case{0xa0101010000ULL, "tidal"}, Case{0x1300010000ULL, ""}})
    EXPECT_EQ(JsonColorScaleBuilder::scaleNameForMeteoId(c.id), c.name) << std::hex << c.id;
  EXPECT_EQ(JsonColorScaleBuilder::scaleNameForEntity(4), "precipitation");
  EXPECT_EQ(JsonColorScaleBuilder::scaleNameForEntity(6), "waves");
  EXPECT_EQ(JsonColorScaleBuilder::scaleNameForEntity(18), "temperature");
  EXPECT_EQ(JsonColorScaleBuilder::scaleNameForEntity(15), "");
}

// The shipped schemes: every scale loads; "default" colours every field as
// the engine's built-in scale does; the colour-blind-safe scheme differs.
TEST(ShippedColorSchemesTest, DefaultMatchesTheEngineAndTheOtherDiffers) {
  // The repository is made without settings, so it must also work when there is nowhere to keep
  // the choice.
  const auto shared = schemesOfDataFolder(QStringLiteral(ZARVO_DATA_FOLDER), nullptr);
  ASSERT_EQ(shared->schemeNames(), QStringList({"colour-blind safe", "default"}));
  const uint64_t ids[] = {0x670002ULL,     0x108010000ULL, 0x20267000aULL,  0x301650000ULL,  0xa0003010000ULL,
                          0xa0101010000ULL, 0xa0102a00000ULL, 0x107010000ULL, 0x10000ULL,      0xa0200010000ULL,
                          0x101670002ULL,  0x6010a0000ULL,  0x130066000aULL, 0xa0403a00005ULL};
  for (const QString& name : shared->schemeNames()) {
    shared->setCurrentScheme(name);
    JsonColorScaleBuilder builder(shared);
    // Entities 13, 14 and 15 are left out; the tests above show that 13 gets no scale and that 15
    // has no scale name.
    for (int entity : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19, 20}) {
      ColorScaleHandle scale = builder.colorScaleForEntity(entity);
      EXPECT_NE(scale, nullptr) << name.toStdString() << " entity " << entity;
      zarvoDeleteColorScale(scale);
    }
    for (uint64_t id : ids) {
      ColorScaleHandle fromScheme = builder.colorScaleForMeteoId(static_cast<qint64>(id));
      ColorScaleHandle engine = zarvoCreateDefaultColorScale(id);
      const Stops ours = stopsOf(fromScheme), theirs = stopsOf(engine);
      // Both schemes must have their stops at the engine's values and may differ only in colour.
      // The loop below relies on it, as it takes its sample values from the engine's stops alone.
      ASSERT_EQ(ours.values, theirs.values) << name.toStdString() << std::hex << " " << id;
      const StyleLookup ourColors(fromScheme), engineColors(engine);
      int differing = 0;
      for (size_t i = 0; i < theirs.values.size(); ++i) {
        // Each stop is sampled at its own value and halfway to the next, which also tests the
        // colours in between. Stops at 10 and 20 give 10, 15, 20 and 20.5, as the last one is
        // given a next stop 1.0 further on.
        const double next = i + 1 < theirs.values.size() ? theirs.values[i + 1] : theirs.values[i] + 1.0;
        for (double value : {theirs.values[i], (theirs.values[i] + next) / 2}) {
          if (name == QLatin1String("default")) {
            EXPECT_EQ(ourColors.colorAt(value), engineColors.colorAt(value)) << std::hex << id << " at " << value;
          }
          differing += ourColors.colorAt(value) != engineColors.colorAt(value) ? 1 : 0;
        }
      }
      // One differing sample per field is enough: the other scheme may share some colours with the
      // engine, but not a whole scale.
      if (name != QLatin1String("default")) {
        EXPECT_GT(differing, 0) << std::hex << id;
      }
      zarvoDeleteColorScale(fromScheme);
      zarvoDeleteColorScale(engine);
    }
  }
}

}  // namespace
}  // namespace skelvane
