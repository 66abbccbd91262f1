#ifndef ZARVO_RENDER_FACTORY_REGISTRY_H
#define ZARVO_RENDER_FACTORY_REGISTRY_H

#include <memory>

#include "render/interfaces/IColorScale.h"
#include "render/interfaces/ICompoundSurface.h"
#include "render/interfaces/IConvertCoordinate.h"
#include "render/interfaces/IMeasureEntry.h"
#include "render/interfaces/IStyle.h"
#include "render/interfaces/ISurfaceFactory.h"
#include "render/interfaces/ITileProvider.h"

namespace zarvo::render {

// The library's single set of factories, built on first use under a
// process-wide mutex and kept until the library unloads. Each accessor hands
// out its own reference, which the caller holds for the duration of its call.
class FactoryRegistry {
 public:
  static std::shared_ptr<ISurfaceFactory> Surfaces();
  static std::shared_ptr<ICompoundSurfaceFactory> CompoundSurfaces();
  static std::shared_ptr<IStyleFactory> Styles();
  static std::shared_ptr<IColorScaleFactory> ColorScales();
  static std::shared_ptr<IMeasureEntryFactory> MeasureEntries();
  static std::shared_ptr<IConvertCoordinateFactory> ConvertCoordinates();
  // Surfaces made through the C interface get a provider of the tile store
  // when a tile path is set.
  static std::shared_ptr<ITileProviderFactory> TileProviders();

 private:
  struct Factories;
  static const Factories& Instance();
};

}  // namespace zarvo::render

#endif
