/*
 * Tests the KML loader and the placemark iterator directly rather than through the C interface.
 * Input comes from fixture files or from short KML texts written to a temporary file, and both
 * ways end in KMLFileFactory().Create, which gives null for a refused file. The tests then check
 * the count, order and searches of the loaded file, the position, type and description of its
 * placemarks, and the moves of a PlacemarkIterator over it. BuoyTypeFromIcon and CleanDescription
 * are also called on their own with tables of inputs.
 */
#include "buoy/KMLFile.h"
#include "buoy/PlacemarkIterator.h"
#include "buoy/tests/BuoyTestFiles.h"
#include "common/testing/UnreadableFile.h"
#include "common/tests/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zarvo::buoy {
namespace {

using namespace test;

// Passes a null result on unchecked: the refusal tests expect it, and the others assert against it
// before using the file.
std::shared_ptr<IKMLFile> Open(const std::string& path) {
  return KMLFileFactory().Create(path.c_str());
}

// The temporary file is removed when this function returns, so the returned object must answer
// later calls without opening the path again.
std::shared_ptr<IKMLFile> OpenText(const std::string& kml) {
  TempKml file(kml);
  return KMLFileFactory().Create(file.path());
}

// Relies on GetPlacemark giving a placemark for each index below Count(), since the result is
// dereferenced at once.
std::vector<std::string> Names(IKMLFile& file) {
  std::vector<std::string> names;
  for (int i = 0; i < file.Count(); ++i) {
    names.push_back(file.GetPlacemark(i)->GetName());
  }
  return names;
}

TEST(KMLFileFactoryTest, RefusesWhatIsNotAKmlDocument) {
  EXPECT_EQ(KMLFileFactory().Create(nullptr), nullptr);
  EXPECT_EQ(Open(FixturePath("missing.kml")), nullptr);
  for (const char* name : {"empty.kml", "not_xml.kml", "binary.kml", "truncated.kml",
                           "unclosed_cdata.kml"}) {
    EXPECT_EQ(Open(FixturePath(name)), nullptr) << name;
  }
  // On Linux a folder can be opened for reading and only the read itself fails, so this takes a
  // different path from the missing file above.
  EXPECT_EQ(Open(ZARVO_BUOY_FIXTURES), nullptr) << "a folder is not a file";
}

TEST(KMLFileFactoryTest, RefusesAFileThatCannotBeRead) {
  using zarvo::test_support::kUnreadableFile;
  // Confirms first that the path names a regular file that cannot be read; a missing file would
  // also give null and pass the next check for the wrong reason.
  ASSERT_TRUE(zarvo::test_support::IsUnreadableRegularFile(kUnreadableFile));
  EXPECT_EQ(KMLFileFactory().Create(kUnreadableFile), nullptr);
}

TEST(KMLFileFactoryTest, DocumentWithoutPlacemarksLoads) {
  const auto file = Open(FixturePath("no_placemarks.kml"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Count(), 0);
  EXPECT_EQ(file->GetPlacemark(0), nullptr);
  // The two searches answer differently when there is nothing to find: FindNearest gives 0 and
  // FindByName gives -1. An index of 0 from FindNearest therefore does not prove that a placemark
  // exists, as GetPlacemark(0) is null here.
  EXPECT_EQ(file->FindNearest(10, 10), 0);
  EXPECT_EQ(file->FindByName("41001"), -1);
}

TEST(KMLFileTest, PlacemarksInFoldersAtAnyDepthComeInDocumentOrder) {
  const auto file = Open(FixturePath("feed.kml"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Names(*file), (std::vector<std::string>{"41001", "41002", "41003", "FWYF1", "42001",
                                                    "SHIP", "52001", "21413", "UNKN1"}));
  // These are the nearest indexes outside the range on either side. Because -1 gives null, a
  // failed FindByName can be passed straight to GetPlacemark and shows up as a null placemark.
  EXPECT_EQ(file->GetPlacemark(-1), nullptr);
  EXPECT_EQ(file->GetPlacemark(file->Count()), nullptr);
  const auto first = file->GetPlacemark(0);
  EXPECT_EQ(first->GetSnippet(), "East Hatteras");
  EXPECT_DOUBLE_EQ(first->GetLatitude(), 34.724);
  EXPECT_DOUBLE_EQ(first->GetLongitude(), -72.317);
  EXPECT_EQ(first->GetType(), kBuoyTypeMooredBuoy);
}

// A desktop program takes its locale from the environment; a German one
// reads "34.724" as 34 with the C library's own number reader.
TEST(KMLFileTest, PositionsReadTheSameUnderACommaDecimalLocale) {
  // Set before the file is opened, and alive to the end of the test, so that both parsing and the
  // getters run under the comma-decimal locale.
  zarvo::test::CommaDecimalLocale locale;
  // If the locale could not be set, the checks below would run with a decimal point and prove
  // nothing, so the test stops here.
  ASSERT_TRUE(locale.active()) << zarvo::test::CommaDecimalLocale::kName
                               << " is missing: run scripts/install-deps.sh";
  const auto file = Open(FixturePath("feed.kml"));
  ASSERT_NE(file, nullptr);
  const auto first = file->GetPlacemark(0);
  EXPECT_DOUBLE_EQ(first->GetLatitude(), 34.724);
  EXPECT_DOUBLE_EQ(first->GetLongitude(), -72.317);
  EXPECT_NEAR(file->GetPlacemark(file->FindByName("FWYF1"))->GetLongitude(), -80.1, 1e-9);
}

TEST(KMLFileTest, ReadsPositionTypeAndCleanedDescriptionOfEachPlacemark) {
  const auto file = Open(FixturePath("feed.kml"));
  ASSERT_NE(file, nullptr);
  struct Expected {
    const char* name;
    int type;
    double longitude;
  };
  const Expected expected[] = {{"41002", kBuoyTypeMooredBuoy, -75.0}, {"FWYF1", kBuoyTypeFixedStation, -80.1},
                               {"42001", kBuoyTypeOilRig, -89.7},     {"SHIP", kBuoyTypeShip, -170.0},
                               {"52001", kBuoyTypeTaoBuoy, -165.0},   {"21413", kBuoyTypeTsunamiBuoy, 152.1},
                               {"UNKN1", kBuoyTypeFixedStation, 18.4}};
  for (const auto& entry : expected) {
    const auto placemark = file->GetPlacemark(file->FindByName(entry.name));
    ASSERT_NE(placemark, nullptr) << entry.name;
    EXPECT_EQ(placemark->GetType(), entry.type) << entry.name;
    EXPECT_NEAR(placemark->GetLongitude(), entry.longitude, 1e-9) << entry.name;
  }
  // Escaped (not CDATA) markup in capitals cleans the same way.
  EXPECT_EQ(file->GetPlacemark(1)->GetDescription(),
            "Last Updated: 06/07/2019 1850 UTC\n"
            "Winds: SW (225&#176;) 12.3 kts\n"
            "Atmospheric Pressure: 30.06 in (1018.0 mb)\n"
            "Air Temperature: 70.0 &#176;F (21.1&#176;C)\n");
  // The description of a tsunami buoy is the image address alone, without the markup around it.
  EXPECT_EQ(file->GetPlacemark(file->FindByName("21413"))->GetDescription(),
            "https://buoys.example/tsunami/21413.png");
}

TEST(KMLFileTest, LongitudeIsBroughtIntoRangeAndLatitudeKeptAsRead) {
  struct Case {
    const char* text;
    double longitude;
  };
  // Whole turns are added or taken off until the value fits: 540 - 360 = 180, -540 + 360 = -180
  // and 181 - 360 = -179. Both 180 and -180 are in range and keep their sign. 720.5 needs two
  // turns and ends at 0.5, while text without a number and empty text read as 0.
  const Case cases[] = {{"540", 180},  {"-540", -180}, {"181", -179}, {"-181", 179}, {"180", 180},
                        {"-180", -180}, {"360", 0},    {"720.5", 0.5}, {"abc", 0},   {"", 0}};
  for (const auto& c : cases) {
    // Latitude 95 lies beyond the pole and still comes back as 95, so users of GetLatitude cannot
    // count on a limit of 90 degrees.
    const auto file = OpenText(KmlDocument(PlacemarkXml("P", "95", c.text)));
    ASSERT_NE(file, nullptr);
    EXPECT_DOUBLE_EQ(file->GetPlacemark(0)->GetLongitude(), c.longitude) << c.text;
    EXPECT_DOUBLE_EQ(file->GetPlacemark(0)->GetLatitude(), 95.0);
  }
}

// Subtracting 360 until a huge value lies in range would never end (the
// normalisation itself is tested with the other common pieces).
TEST(KMLFileTest, HugeLongitudesDoNotHang) {
  const auto file = Open(FixturePath("odd_numbers.kml"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Count(), 7);
  // A NaN would fail this comparison too, so it shows that the longitude is a number as well as in
  // range.
  EXPECT_LE(std::fabs(file->GetPlacemark(2)->GetLongitude()), 180.0);
}

TEST(KMLFileTest, IconEndDecidesTheType) {
  struct Case {
    const char* icon;
    int type;
  };
  // The end of the address is compared with regard to case, and nothing may follow it:
  // MooredBuoyIcon.png and ship.png?size=2 both fall back to the fixed station, as do an unknown
  // icon and an empty address.
  const Case cases[] = {
      {"https://buoys.example/markers/fixed", kBuoyTypeFixedStation},
      {"https://buoys.example/markers/mooredbuoyicon.png", kBuoyTypeMooredBuoy},
      {"https://buoys.example/markers/oilrig.png", kBuoyTypeOilRig},
      {"https://buoys.example/markers/ship.png", kBuoyTypeShip},
      {"https://buoys.example/markers/taoicon.png", kBuoyTypeTaoBuoy},
      {"https://buoys.example/markers/tsunamiicon.png", kBuoyTypeTsunamiBuoy},
      {"https://buoys.example/markers/MooredBuoyIcon.png", kBuoyTypeFixedStation},
      {"https://buoys.example/markers/ship.png?size=2", kBuoyTypeFixedStation},
      {"https://buoys.example/markers/buoy.png", kBuoyTypeFixedStation},
      {"", kBuoyTypeFixedStation},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuoyTypeFromIcon(c.icon), c.type) << c.icon;
  }
  // Here the placemark has no Style element at all, which must give the same type as the empty
  // address in the table.
  const auto withoutIcon = OpenText(KmlDocument("<Placemark><name>X</name></Placemark>"));
  ASSERT_NE(withoutIcon, nullptr);
  EXPECT_EQ(withoutIcon->GetPlacemark(0)->GetType(), kBuoyTypeFixedStation);
}

TEST(KMLFileTest, DescriptionCleaning) {
  struct Case {
    const char* raw;
    const char* clean;
  };
  // Bold tags are dropped, and of the break tags only <br /> and <BR /> turn into a line break;
  // mixed case and the forms without a space stay as text. Line breaks already in the raw text are
  // removed with nothing put in their place, so "N<br />\r\n" gives one break rather than two, and
  // "line\r\nbreaks" becomes "linebreaks".
  const Case cases[] = {
      {"<b>Winds:</b> N<br />\r\n<B>Tide:</B> 1 ft<BR />\n", "Winds: N\nTide: 1 ft\n"},
      {"a<Br />b<bR />c", "a<Br />b<bR />c"},
      {"a<br/>b<br>c", "a<br/>b<br>c"},
      {"<i>kept</i><b></b>", "<i>kept</i>"},
      {"line\r\nbreaks\nof its own<br />", "linebreaksof its own\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CleanDescription(c.raw), c.clean) << c.raw;
  }
}

TEST(KMLFileTest, TsunamiDescriptionBecomesItsImageAddress) {
  const std::string image = "<img src=\"https://buoys.example/t/1.png\" width=\"3\">";
  const std::string emptyImage = "<img src=\"\">text";
  const std::string tsunami = "https://buoys.example/m/tsunamiicon.png";
  const std::string moored = "https://buoys.example/m/mooredbuoyicon.png";
  // T1 is reduced to the text between the quotes of src. T2 has an empty src and T3 a quote that
  // never closes, so both keep their description. M has the same image as T1 but another icon,
  // which shows that the type decides.
  const auto file = OpenText(KmlDocument(PlacemarkXml("T1", "0", "0", tsunami, image) +
                                         PlacemarkXml("T2", "0", "0", tsunami, emptyImage) +
                                         PlacemarkXml("M", "0", "0", moored, image) +
                                         PlacemarkXml("T3", "0", "0", tsunami, "<img src=\"open")));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetPlacemark(0)->GetDescription(), "https://buoys.example/t/1.png");
  EXPECT_EQ(file->GetPlacemark(1)->GetDescription(), emptyImage);
  EXPECT_EQ(file->GetPlacemark(2)->GetDescription(), image);
  EXPECT_EQ(file->GetPlacemark(3)->GetDescription(), "<img src=\"open");
}

TEST(KMLFileTest, FindByNameIsExactAndFindsTheFirst) {
  const auto file = OpenText(
      KmlDocument(PlacemarkXml("abc") + PlacemarkXml("ABC") + PlacemarkXml("abc") + PlacemarkXml("ab")));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->FindByName("abc"), 0);
  EXPECT_EQ(file->FindByName("ABC"), 1);
  // "ab" is also the start of the name at index 0, so finding 3 shows that a prefix does not
  // match.
  EXPECT_EQ(file->FindByName("ab"), 3);
  EXPECT_EQ(file->FindByName("a"), -1);
  // This string has four characters, the last a NUL. A comparison that stopped at the NUL would
  // find "abc" at index 0.
  EXPECT_EQ(file->FindByName(std::string("abc\0", 4)), -1);
}

TEST(PlacemarkIteratorTest, MovesKeepTheirBounds) {
  const auto file = OpenText(KmlDocument(PlacemarkXml("A") + PlacemarkXml("B") + PlacemarkXml("C")));
  ASSERT_NE(file, nullptr);
  PlacemarkIterator iterator(file);
  // A new iterator stands on no placemark, and Next does not step from there to the first one; a
  // move such as First or Last has to come before it.
  EXPECT_EQ(iterator.CurrentIndex(), -1);
  EXPECT_EQ(iterator.Current(), nullptr);
  EXPECT_EQ(iterator.Next(), nullptr) << "no current placemark yet";
  EXPECT_EQ(iterator.Prev(), nullptr);

  ASSERT_NE(iterator.Last(), nullptr);
  EXPECT_EQ(iterator.CurrentIndex(), 2);
  // A move past the end gives null but keeps the position, so Current still answers with C. GoTo
  // with an index out of range behaves the same.
  EXPECT_EQ(iterator.Next(), nullptr);
  EXPECT_EQ(iterator.CurrentIndex(), 2);
  EXPECT_EQ(iterator.Current()->GetName(), "C");
  EXPECT_EQ(iterator.GoTo(3), nullptr);
  EXPECT_EQ(iterator.GoTo(-1), nullptr);
  EXPECT_EQ(iterator.CurrentIndex(), 2);

  ASSERT_NE(iterator.First(), nullptr);
  EXPECT_EQ(iterator.Prev(), nullptr);
  EXPECT_EQ(iterator.CurrentIndex(), 0);
  EXPECT_EQ(iterator.Next()->GetName(), "B");
  EXPECT_EQ(iterator.Prev()->GetName(), "A");
}

TEST(PlacemarkIteratorTest, DoesNotKeepTheFileAlive) {
  auto file = OpenText(KmlDocument(PlacemarkXml("A") + PlacemarkXml("B")));
  ASSERT_NE(file, nullptr);
  PlacemarkIterator iterator(file);
  ASSERT_NE(iterator.First(), nullptr);
  // The weak pointer expires only when the last owner is gone, so it proves that the iterator does
  // not share ownership of the file.
  const std::weak_ptr<IKMLFile> watch = file;
  file.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(iterator.Count(), 0);
  EXPECT_EQ(iterator.Next(), nullptr);
  EXPECT_EQ(iterator.First(), nullptr);
  // The iterator still holds the placemark it fetched last, and the failed Next and First just
  // before have not cleared it.
  ASSERT_NE(iterator.Current(), nullptr) << "the current placemark outlives its file";
  EXPECT_EQ(iterator.Current()->GetName(), "A");
}

}  // namespace
}  // namespace zarvo::buoy
