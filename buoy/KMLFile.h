#ifndef ZARVO_BUOY_KML_FILE_H
#define ZARVO_BUOY_KML_FILE_H

#include "buoy/BuoyInterfaces.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zarvo::buoy {

// The placemarks of one KML document of buoy observations, in document order.
// The list is written only by Load, before the factory hands the file out.
class KMLFile : public IKMLFile {
 public:
  int Count() override;
  std::shared_ptr<IPlacemark> GetPlacemark(int index) override;
  // Index of the placemark nearest in plain squared degrees (no wrap across
  // the 180th meridian); 0 for an empty file; the first of equals wins.
  int FindNearest(double latitude, double longitude) override;
  // Index of the first placemark whose name has exactly these bytes, -1 when none.
  int FindByName(const std::string& name) override;

  // Parses the document and reads every placemark. False when the document
  // is not well-formed XML; the list is then left as it was.
  bool Load(const char* path);

 private:
  std::vector<std::shared_ptr<IPlacemark>> placemarks_;
  std::recursive_mutex lock_;
};

class KMLFileFactory : public IKMLFileFactory {
 public:
  // Null for a null path, a file that is not readable, cannot be opened, is
  // empty or is not well-formed XML.
  std::shared_ptr<IKMLFile> Create(const char* path) override;
};

// Removes the bold tags and line breaks of a placemark description and turns
// its "<br />" / "<BR />" tags into line feeds.
std::string CleanDescription(const std::string& description);

// Buoy type code from the end of the station's icon reference.
int BuoyTypeFromIcon(const std::string& icon);

// A tsunami buoy's description carries an image; the placemark shows its
// address instead. Gives the description unchanged when there is no image tag
// with a non-empty quoted source.
std::string TsunamiImageAddress(const std::string& description);

}  // namespace zarvo::buoy

#endif
