/*
 * Builds one instance of each factory on the first call of an accessor and hands out shared
 * references to them. Every accessor goes through Instance, which takes the lock, builds the set
 * if that is still to be done and returns it; the accessor then copies the pointer it wants.
 */
#include "render/registry/FactoryRegistry.h"

#include <mutex>

#include "render/style/ColorScaleFactory.h"
#include "render/surfaces/CompoundSurfaceFactory.h"
#include "render/projection/ConvertCoordinateFactory.h"
#include "render/style/MeasureEntryFactory.h"
#include "render/style/StyleFactory.h"
#include "render/surfaces/SurfaceFactory.h"
#include "render/tiles/TileProviderFactory.h"

namespace zarvo::render {

// Defined here so that the header needs only the factory interfaces.
struct FactoryRegistry::Factories {
  std::shared_ptr<ISurfaceFactory> surfaces;
  std::shared_ptr<ICompoundSurfaceFactory> compoundSurfaces;
  std::shared_ptr<IStyleFactory> styles;
  std::shared_ptr<IColorScaleFactory> colorScales;
  std::shared_ptr<IMeasureEntryFactory> measureEntries;
  std::shared_ptr<IConvertCoordinateFactory> convertCoordinates;
  std::shared_ptr<ITileProviderFactory> tileProviders;
};

const FactoryRegistry::Factories& FactoryRegistry::Instance() {
  static std::recursive_mutex mutex;
  static bool built = false;
  static Factories factories;
  // Threads that arrive during the first build wait here until the whole set is there.
  std::lock_guard<std::recursive_mutex> lock(mutex);
  if (!built) {
    factories.surfaces = std::make_shared<SurfaceFactory>();
    factories.compoundSurfaces = std::make_shared<CompoundSurfaceFactory>();
    // Default styles take the built-in scales from the registry's own colour-scale factory.
    factories.colorScales = std::make_shared<ColorScaleFactory>();
    // Needs colorScales already made: moved above that line, it would pass a null pointer on.
    factories.styles = std::make_shared<StyleFactory>(factories.colorScales);
    factories.measureEntries = std::make_shared<MeasureEntryFactory>();
    factories.convertCoordinates = std::make_shared<ConvertCoordinateFactory>();
    factories.tileProviders = std::make_shared<TileProviderFactory>();
    // Set last, so if a constructor throws, the next call builds the set again from the start.
    built = true;
  }
  // The reference is read after the lock is released. This works because the pointers are not
  // written again once built is true.
  return factories;
}

std::shared_ptr<ISurfaceFactory> FactoryRegistry::Surfaces() { return Instance().surfaces; }
std::shared_ptr<ICompoundSurfaceFactory> FactoryRegistry::CompoundSurfaces() { return Instance().compoundSurfaces; }
std::shared_ptr<IStyleFactory> FactoryRegistry::Styles() { return Instance().styles; }
std::shared_ptr<IColorScaleFactory> FactoryRegistry::ColorScales() { return Instance().colorScales; }
std::shared_ptr<IMeasureEntryFactory> FactoryRegistry::MeasureEntries() { return Instance().measureEntries; }
std::shared_ptr<IConvertCoordinateFactory> FactoryRegistry::ConvertCoordinates() {
  return Instance().convertCoordinates;
}

std::shared_ptr<ITileProviderFactory> FactoryRegistry::TileProviders() { return Instance().tileProviders; }

}  // namespace zarvo::render
