#ifndef ZARVO_BUOY_BUOY_INTERFACES_H
#define ZARVO_BUOY_BUOY_INTERFACES_H

#include <memory>
#include <string>

namespace zarvo::buoy {

// Buoy type codes, chosen by the station's icon.
enum BuoyType : int {
  kBuoyTypeFixedStation = 2,
  kBuoyTypeMooredBuoy = 3,
  kBuoyTypeOilRig = 4,
  kBuoyTypeShip = 5,
  kBuoyTypeTaoBuoy = 6,
  kBuoyTypeTsunamiBuoy = 7,
};

// Buoy parameter type codes, chosen by the observation name.
enum BuoyParameterType : int {
  kParameterOther = 0,
  kParameterWind = 1,
  kParameterPressure = 2,
  kParameterAirTemperature = 8,
  kParameterWaveHeight = 16,
  kParameterWavePeriod = 17,
  kParameterWaveDirection = 18,
  kParameterWaterTemperature = 32,
  kParameterTide = 64,
  kParameterVisibility = 128,
  kParameterDewPoint = 256,
};

// Observation time and observation lines of one placemark's description.
class IBuoyData {
 public:
  virtual ~IBuoyData() = default;
  virtual int GetUpdateTime() = 0;
  virtual int GetParametersCount() = 0;
  // Parses line `index`; the outputs are written only when it succeeds.
  virtual bool GetParameter(int index, std::string& name, int& type, double& value,
                            double& value2) = 0;
};

class IPlacemark {
 public:
  virtual ~IPlacemark() = default;
  virtual double GetLatitude() = 0;
  virtual double GetLongitude() = 0;
  virtual std::string GetName() = 0;
  virtual std::string GetSnippet() = 0;
  virtual std::string GetDescription() = 0;
  virtual int GetType() = 0;
  // Parses the description on first use and keeps the result.
  virtual std::shared_ptr<IBuoyData> GetBuoyData() = 0;
};

class IKMLFile {
 public:
  virtual ~IKMLFile() = default;
  virtual int Count() = 0;
  virtual std::shared_ptr<IPlacemark> GetPlacemark(int index) = 0;
  virtual int FindNearest(double latitude, double longitude) = 0;
  virtual int FindByName(const std::string& name) = 0;
};

// Cursor over a file's placemarks. It holds the file weakly: once the file is
// gone, Count is 0 and every move fails.
class IPlacemarkIterator {
 public:
  virtual ~IPlacemarkIterator() = default;
  virtual int Count() = 0;
  virtual int CurrentIndex() = 0;
  virtual std::shared_ptr<IPlacemark> GoTo(int index) = 0;
  virtual std::shared_ptr<IPlacemark> Current() = 0;
  virtual std::shared_ptr<IPlacemark> First() = 0;
  virtual std::shared_ptr<IPlacemark> Next() = 0;
  virtual std::shared_ptr<IPlacemark> Prev() = 0;
  virtual std::shared_ptr<IPlacemark> Last() = 0;
};

class IBuoyDataFactory {
 public:
  virtual ~IBuoyDataFactory() = default;
  virtual std::shared_ptr<IBuoyData> Create(std::shared_ptr<IPlacemark> placemark) = 0;
};

class IPlacemarkIteratorFactory {
 public:
  virtual ~IPlacemarkIteratorFactory() = default;
  virtual std::shared_ptr<IPlacemarkIterator> Create(std::weak_ptr<IKMLFile> file) = 0;
};

class IPlacemarkFactory {
 public:
  virtual ~IPlacemarkFactory() = default;
  virtual std::shared_ptr<IPlacemark> Create(int type, double latitude, double longitude,
                                             std::string name, std::string snippet,
                                             std::string description) = 0;
};

class IKMLFileFactory {
 public:
  virtual ~IKMLFileFactory() = default;
  virtual std::shared_ptr<IKMLFile> Create(const char* path) = 0;
};

}  // namespace zarvo::buoy

#endif
