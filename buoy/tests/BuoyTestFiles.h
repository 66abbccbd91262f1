#ifndef ZARVO_BUOY_TESTS_BUOY_TEST_FILES_H
#define ZARVO_BUOY_TESTS_BUOY_TEST_FILES_H

#include <fstream>
#include <string>

#include "common/testing/TemporaryFolder.h"

namespace zarvo::buoy::test {

inline std::string FixturePath(const std::string& name) {
  return std::string(ZARVO_BUOY_FIXTURES) + "/" + name;
}

// A KML text written to a file in a temporary folder of its own, removed
// again at scope end.
class TempKml {
 public:
  explicit TempKml(const std::string& content) : folder_("zarvo-buoy"), path_(folder_.File("feed.kml")) {
    std::ofstream(path_, std::ios::binary) << content;
  }

  const char* path() const { return path_.c_str(); }

 private:
  zarvo::test_support::TemporaryFolder folder_;
  std::string path_;
};

// A KML document whose body is the given placemark elements.
inline std::string KmlDocument(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>" +
         body + "</Document></kml>\n";
}

inline std::string PlacemarkXml(const std::string& name, const std::string& latitude = "0",
                                const std::string& longitude = "0", const std::string& icon = "",
                                const std::string& description = "") {
  return "<Placemark><name>" + name + "</name><description><![CDATA[" + description +
         "]]></description><LookAt><longitude>" + longitude + "</longitude><latitude>" +
         latitude + "</latitude></LookAt><Style><IconStyle><Icon><href>" + icon +
         "</href></Icon></IconStyle></Style></Placemark>";
}

}  // namespace zarvo::buoy::test

#endif
