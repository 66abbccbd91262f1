#pragma once

#include <QObject>
#include <memory>

#include "base/IColorSchemesRepository.h"
#include "zarvoRender.h"

namespace skelvane {

// Builds the rendering engine's colour scales from the current scheme. The
// caller owns each scale and releases it with zarvoDeleteColorScale; null
// when the scheme has no scale of that name.
class IColorScaleBuilder : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~IColorScaleBuilder() override = default;
  virtual ColorScaleHandle colorScaleForEntity(int meteoEntity) = 0;
  // Ids without a scale name get the engine's built-in scale.
  virtual ColorScaleHandle colorScaleForMeteoId(const qint64& meteoId) = 0;
};

class IColorScaleBuilderFactory {
 public:
  virtual ~IColorScaleBuilderFactory() = default;
  virtual std::shared_ptr<IColorScaleBuilder> create(std::shared_ptr<IColorSchemesRepository> repository) = 0;
};

}  // namespace skelvane
