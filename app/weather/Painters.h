#pragma once

#include <QtGlobal>
#include <memory>
#include <mutex>

#include "base/IColorScaleBuilder.h"
#include "base/IDepthData.h"
#include "base/IWeatherFile.h"
#include "weather/ITexturePainter.h"
#include "zarvoRender.h"

namespace skelvane {

// A painter over a proxy surface of the rendering engine: the framebuffer
// handed to paint() is wrapped once and drawn through draw().
class GeoPainter : public ITexturePainter {
 public:
  GeoPainter(int width, int height, double latitude, double longitude, int radius);
  virtual ~GeoPainter();
  GeoPainter(const GeoPainter&) = delete;
  GeoPainter& operator=(const GeoPainter&) = delete;

  void initialize() override {}
  bool paint(unsigned fbo, unsigned texture) override;

 protected:
  virtual void draw(SurfaceHandle surface) = 0;

 private:
  std::recursive_mutex surfaceMutex_;
  SurfaceHandle surface_ = nullptr;
  int width_;
  int height_;
  double latitude_;
  double longitude_;
  int radius_;
};

// One meteo entity of one weather file, for one frame.
class BaseMeteoPainter : public GeoPainter {
 public:
  using GeoPainter::GeoPainter;
  void setWeatherFile(std::shared_ptr<IWeatherFile> file);
  void setDepthData(std::shared_ptr<IDepthData> depth) { depthData_ = std::move(depth); }
  void setSlideShowStopped(bool stopped) { slideShowStopped_ = stopped; }

 protected:
  void draw(SurfaceHandle surface) override;
  virtual void drawData(SurfaceHandle surface) = 0;
  virtual void drawOverlay(SurfaceHandle /*surface*/) {}
  // The reader's handle of the file; null without a file.
  GribHandle handle() const;
  // The first meteo id of a type, -1 when the file has none.
  qint64 firstIdOfType(uint32_t meteoType) const;
  // The field whose colours show an entity, as read under the pointer; -1 when none.
  qint64 fieldIdOf(int meteoEntity) const;
  bool present(qint64 id) const;
  // The u and v ids of the wind (see windMeteoIds).
  void windIds(qint64& id1, qint64& id2) const;

 private:
  mutable std::recursive_mutex fileMutex_;
  std::shared_ptr<IWeatherFile> weatherFile_;
  std::shared_ptr<IDepthData> depthData_;
  bool slideShowStopped_ = true;
};

class ColorDataPainter : public BaseMeteoPainter {
 public:
  ColorDataPainter(std::shared_ptr<IColorScaleBuilder> builder, int width, int height, double latitude,
                   double longitude, int radius);

 protected:
  // A colour-field style with the scale of the id; the caller deletes it.
  StyleHandle makeStyle(qint64 meteoId) const;

 private:
  std::shared_ptr<IColorScaleBuilder> builder_;
};

class SingleColorDataPainter : public ColorDataPainter {
 public:
  using ColorDataPainter::ColorDataPainter;
  virtual qint64 meteoId() const = 0;

 protected:
  void drawData(SurfaceHandle surface) override;
};

// A colour field of the first pass, then barbs or arrows of the second.
class DualDataPainter : public ColorDataPainter {
 public:
  using ColorDataPainter::ColorDataPainter;
  virtual void firstPassIds(qint64& id1, qint64& id2) const = 0;
  virtual void secondPassIds(qint64& id1, qint64& id2) const = 0;
  virtual int secondPassViewStyle() const = 0;

 protected:
  void drawData(SurfaceHandle surface) override;
};

#define SKELVANE_SINGLE_PAINTER(Name)                      \
  class Name : public SingleColorDataPainter {             \
   public:                                                 \
    using SingleColorDataPainter::SingleColorDataPainter; \
    qint64 meteoId() const override;                       \
  };
SKELVANE_SINGLE_PAINTER(PrecipitationPainter)
SKELVANE_SINGLE_PAINTER(AirTemperaturePainter)
SKELVANE_SINGLE_PAINTER(HumidityPainter)
SKELVANE_SINGLE_PAINTER(NexRadPainter)
SKELVANE_SINGLE_PAINTER(SalinityPainter)
SKELVANE_SINGLE_PAINTER(SSTPainter)
SKELVANE_SINGLE_PAINTER(DewPointPainter)
SKELVANE_SINGLE_PAINTER(IcePainter)
SKELVANE_SINGLE_PAINTER(VisibilityPainter)
SKELVANE_SINGLE_PAINTER(CloudPainter)
#undef SKELVANE_SINGLE_PAINTER

// Pressure colours and, when the setting asks, isobars every 10 hPa.
class PressurePainter : public SingleColorDataPainter {
 public:
  PressurePainter(std::shared_ptr<IColorScaleBuilder> builder, int width, int height, double latitude,
                  double longitude, int radius, bool isobarsShown, int pressureUnit);
  qint64 meteoId() const override;

 protected:
  void drawOverlay(SurfaceHandle surface) override;

 private:
  bool isobarsShown_;
  int pressureUnit_;
};

class WindPainter : public DualDataPainter {
 public:
  using DualDataPainter::DualDataPainter;
  void firstPassIds(qint64& id1, qint64& id2) const override;
  void secondPassIds(qint64& id1, qint64& id2) const override;
  int secondPassViewStyle() const override { return 2; }
};

// Precipitation colours, wind barbs and isobars every 5 hPa.
class ComboPainter : public WindPainter {
 public:
  ComboPainter(std::shared_ptr<IColorScaleBuilder> builder, int width, int height, double latitude,
               double longitude, int radius, int pressureUnit);
  void firstPassIds(qint64& id1, qint64& id2) const override;

 protected:
  void drawOverlay(SurfaceHandle surface) override;

 private:
  int pressureUnit_;
};

class WavesPainter : public DualDataPainter {
 public:
  using DualDataPainter::DualDataPainter;
  void firstPassIds(qint64& id1, qint64& id2) const override;
  void secondPassIds(qint64& id1, qint64& id2) const override;
  int secondPassViewStyle() const override { return 3; }

 private:
  // Height and direction ids of the first wave pair the file holds.
  void waveIds(qint64& height, qint64& direction) const;
};

class WindWavesPainter : public WavesPainter {
 public:
  using WavesPainter::WavesPainter;
  void secondPassIds(qint64& id1, qint64& id2) const override;
  int secondPassViewStyle() const override { return 2; }
};

class CurrentsPainter : public DualDataPainter {
 public:
  using DualDataPainter::DualDataPainter;
  void firstPassIds(qint64& id1, qint64& id2) const override;
  void secondPassIds(qint64& id1, qint64& id2) const override { firstPassIds(id1, id2); }
  int secondPassViewStyle() const override { return 3; }
};

class TidalPainter : public DualDataPainter {
 public:
  using DualDataPainter::DualDataPainter;
  void firstPassIds(qint64& id1, qint64& id2) const override;
  void secondPassIds(qint64& id1, qint64& id2) const override;
  int secondPassViewStyle() const override { return 3; }
};

// The view a painter draws: pixel size, centre and engine radius.
struct PainterView {
  int width = 0;
  int height = 0;
  double latitude = 0.0;
  double longitude = 0.0;
  int radius = 0;
};

// The painter of a meteo entity, null for entities that are not drawn.
std::shared_ptr<BaseMeteoPainter> createMeteoPainter(int meteoEntity, std::shared_ptr<IColorScaleBuilder> builder,
                                                     const PainterView& view, bool isobarsShown, int pressureUnit);
// Entities drawn over the sea only.
bool isMarineEntity(int meteoEntity);

}  // namespace skelvane
