#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/IColorScaleBuilder.h"

namespace skelvane {

struct ColorScaleEntry {
  float value = 0.0f;
  uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

// Reads the current scheme's scales, converting file units to the units of
// the decoded fields (wind knots to m/s, temperatures degrees C to K, radar
// rates to mm/h), and builds the engine's scales from them. The table is
// re-read when the scheme changes (GUI thread) while painters build scales on
// the render thread: one lock serialises the two.
class JsonColorScaleBuilder : public IColorScaleBuilder {
  Q_OBJECT
 public:
  explicit JsonColorScaleBuilder(std::shared_ptr<IColorSchemesRepository> repository);

  ColorScaleHandle colorScaleForEntity(int meteoEntity) override;
  ColorScaleHandle colorScaleForMeteoId(const qint64& meteoId) override;

  void readScheme(const QString& path);
  ColorScaleHandle buildScale(const std::string& name);

  static std::string scaleNameForMeteoId(uint64_t meteoId);
  static std::string scaleNameForEntity(int meteoEntity);
  // A file value of the named scale in the units of the decoded fields.
  static float convertedValue(const std::string& scaleName, double value);

 public Q_SLOTS:
  void onRepositoryColorSchemeChanged();

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<ColorScaleEntry>> scales_;
  std::shared_ptr<IColorSchemesRepository> repository_;
};

class ColorScaleBuilderFactory : public IColorScaleBuilderFactory {
 public:
  std::shared_ptr<IColorScaleBuilder> create(std::shared_ptr<IColorSchemesRepository> repository) override;
};

}  // namespace skelvane
