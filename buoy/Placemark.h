#ifndef ZARVO_BUOY_PLACEMARK_H
#define ZARVO_BUOY_PLACEMARK_H

#include "buoy/BuoyInterfaces.h"

#include <memory>
#include <string>

namespace zarvo::buoy {

// One buoy or station of a KML file. Its observations are parsed on first
// request and kept; that first request is not locked, so callers that may
// reach one placemark from several threads serialise it themselves.
class Placemark : public IPlacemark, public std::enable_shared_from_this<Placemark> {
 public:
  Placemark(int type, double latitude, double longitude, std::string name, std::string snippet,
            std::string description);

  double GetLatitude() override { return latitude_; }
  double GetLongitude() override { return longitude_; }
  std::string GetName() override { return name_; }
  std::string GetSnippet() override { return snippet_; }
  std::string GetDescription() override { return description_; }
  int GetType() override { return type_; }
  std::shared_ptr<IBuoyData> GetBuoyData() override;

 private:
  double latitude_;
  double longitude_;
  std::string name_;
  std::string snippet_;
  std::string description_;
  int type_;
  std::shared_ptr<IBuoyData> buoyData_;
};

class PlacemarkFactory : public IPlacemarkFactory {
 public:
  std::shared_ptr<IPlacemark> Create(int type, double latitude, double longitude, std::string name,
                                     std::string snippet, std::string description) override;
};

}  // namespace zarvo::buoy

#endif
