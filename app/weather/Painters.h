#pragma once

#include <QtGlobal>
#include <memory>
#include <mutex>

#include "base/IColorScaleBuilder.h"
#include "base/IDepthData.h"
#include "base/IWeatherFile.h"
#include "weather/ITexturePainter.h"
#include "weather/MeteoEntityTable.h"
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

// One meteo entity of one weather file, for one frame: the fields it draws
// are those of the entity's rule (MeteoEntityTable.h).
class BaseMeteoPainter : public GeoPainter {
 public:
  BaseMeteoPainter(int entity, int width, int height, double latitude, double longitude, int radius);
  void setWeatherFile(std::shared_ptr<IWeatherFile> file);
  void setDepthData(std::shared_ptr<IDepthData> depth) { depthData_ = std::move(depth); }
  void setSlideShowStopped(bool stopped) { slideShowStopped_ = stopped; }
  int entity() const { return entity_; }

 protected:
  void draw(SurfaceHandle surface) override;
  virtual void drawData(SurfaceHandle surface) = 0;
  virtual void drawOverlay(SurfaceHandle /*surface*/) {}
  // The reader's handle of the file; null without a file.
  GribHandle handle() const;
  // The first of the choices the file holds; -1 each for none.
  void chosenIds(const std::vector<FieldChoice>& choices, qint64& id1, qint64& id2) const;
  // The fields whose colours show the entity, as offered and read under the
  // pointer (entityValueFields); -1 each for none.
  void valueIds(qint64& id1, qint64& id2) const;
  qint64 valueId() const;
  bool present(qint64 id) const;
  // The u and v ids of the wind (see windMeteoIds).
  void windIds(qint64& id1, qint64& id2) const;
  const MeteoEntityRule& rule() const { return *rule_; }

 private:
  mutable std::recursive_mutex fileMutex_;
  std::shared_ptr<IWeatherFile> weatherFile_;
  std::shared_ptr<IDepthData> depthData_;
  bool slideShowStopped_ = true;
  int entity_;
  const MeteoEntityRule* rule_;
};

class ColorDataPainter : public BaseMeteoPainter {
 public:
  ColorDataPainter(std::shared_ptr<IColorScaleBuilder> builder, int entity, int width, int height, double latitude,
                   double longitude, int radius);

 protected:
  // A colour-field style with the entity's scale (the engine's own scale of
  // the id without a builder or where the scheme has none); the caller
  // deletes it.
  StyleHandle makeStyle(qint64 meteoId) const;

 private:
  std::shared_ptr<IColorScaleBuilder> builder_;
};

// The colour field of one field: the entity's value.
class SingleColorDataPainter : public ColorDataPainter {
 public:
  using ColorDataPainter::ColorDataPainter;
  virtual qint64 meteoId() const { return valueId(); }

 protected:
  void drawData(SurfaceHandle surface) override;
};

// A colour field of the first pass (the entity's value), then barbs or
// arrows of the second (its directions).
class DualDataPainter : public ColorDataPainter {
 public:
  using ColorDataPainter::ColorDataPainter;
  virtual void firstPassIds(qint64& id1, qint64& id2) const { valueIds(id1, id2); }
  virtual void secondPassIds(qint64& id1, qint64& id2) const { chosenIds(rule().directions, id1, id2); }
  virtual int secondPassViewStyle() const = 0;

 protected:
  void drawData(SurfaceHandle surface) override;
};

// Pressure colours and, when the setting asks, isobars every 10 hPa.
class PressurePainter : public SingleColorDataPainter {
 public:
  PressurePainter(std::shared_ptr<IColorScaleBuilder> builder, int entity, int width, int height, double latitude,
                  double longitude, int radius, bool isobarsShown, int pressureUnit);

 protected:
  void drawOverlay(SurfaceHandle surface) override;

 private:
  bool isobarsShown_;
  int pressureUnit_;
};

class WindPainter : public DualDataPainter {
 public:
  using DualDataPainter::DualDataPainter;
  int secondPassViewStyle() const override { return 2; }
};

// Precipitation colours, wind barbs and isobars every 5 hPa.
class ComboPainter : public WindPainter {
 public:
  ComboPainter(std::shared_ptr<IColorScaleBuilder> builder, int entity, int width, int height, double latitude,
               double longitude, int radius, int pressureUnit);
  void secondPassIds(qint64& id1, qint64& id2) const override { windIds(id1, id2); }

 protected:
  void drawOverlay(SurfaceHandle surface) override;

 private:
  int pressureUnit_;
};

// Wave heights in colour, their direction as arrows.
class WavesPainter : public DualDataPainter {
 public:
  using DualDataPainter::DualDataPainter;
  int secondPassViewStyle() const override { return 3; }
};

// Wave heights in colour under wind barbs.
class WindWavesPainter : public WavesPainter {
 public:
  using WavesPainter::WavesPainter;
  void secondPassIds(qint64& id1, qint64& id2) const override { windIds(id1, id2); }
  int secondPassViewStyle() const override { return 2; }
};

class CurrentsPainter : public DualDataPainter {
 public:
  using DualDataPainter::DualDataPainter;
  int secondPassViewStyle() const override { return 3; }
};

class TidalPainter : public DualDataPainter {
 public:
  using DualDataPainter::DualDataPainter;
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

// The painter the entity table names for an entity, null for entities that
// are not drawn.
std::shared_ptr<BaseMeteoPainter> createMeteoPainter(int meteoEntity, std::shared_ptr<IColorScaleBuilder> builder,
                                                     const PainterView& view, bool isobarsShown, int pressureUnit);
// Entities drawn over the sea only (the entity table's word).
bool isMarineEntity(int meteoEntity);

}  // namespace skelvane
