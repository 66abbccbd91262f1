#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <functional>
#include <vector>

#include "ui/MeteogramData.h"

namespace skelvane {

// The vertical axes of the meteogram's middle rows, in the units the curves
// are drawn in: the temperature range rounded out to multiples of 5 with one
// grid interval per unit, and the pressure range stretched about its centre
// to at least as many units, so both curves share the grid.
struct MeteogramAxes {
  float temperatureMin = 0.0f;
  float temperatureMax = 0.0f;
  int temperatureLines = 0;
  float pressureMin = 0.0f;
  float pressureMax = 0.0f;
  int pressureLines = 0;

  // From ranges whose ends differ; the pressure ends are multiples of 5.
  static MeteogramAxes of(float minTemperature, float maxTemperature, float minPressure, float maxPressure);
};

// Paints a meteogram, one column per sample: wind arrows and wind-speed cells
// in the top row, the temperature and pressure curves over a grid with the
// precipitation bars in the three middle rows, wave arrows, heights and
// periods in the bottom row. Value cells take the colours of the map's
// colour scheme.
class MeteogramPainter {
 public:
  struct Images {
    QImage windZero;
    QImage windArrow;
    QImage waveZero;
    QImage waveArrow;
  };
  struct Geometry {
    float height = 0.0f;
    float width = 0.0f;
    int stepWidth = 20;
    int totalWidth = 0;
    bool tinyDevice = false;
  };
  // A stored value of an entity in the unit it is shown in.
  using Convert = std::function<double(int entity, double value)>;
  // The colour of a shown value of an entity.
  using ValueColor = std::function<QColor(int entity, double value)>;

  // The program's arrow pictures.
  static Images programImages();
  static const QString kNoDataText;

  MeteogramPainter(Images images, Convert convert);

  void paint(QPainter& painter, const MeteogramData& data, const Geometry& geometry,
             const ValueColor& valueColor) const;

  // The axes of the data in the units drawn.
  MeteogramAxes axes(const MeteogramData& data) const;
  // The y of every grid line from the top, for a diagram of that height.
  static std::vector<int> gridLines(const MeteogramAxes& axes, float height);
  // The path of a curve through the points: uniform Catmull-Rom segments
  // between neighbouring points; empty for fewer than three points.
  static QPainterPath curve(const std::vector<QPointF>& points);
  // The scale that fits an arrow picture into a column.
  static double arrowScale(const QImage& image, int stepWidth);

 private:
  void paintColumns(QPainter& painter, const MeteogramData& data, const Geometry& g) const;
  void paintGrid(QPainter& painter, const MeteogramAxes& axes, const Geometry& g) const;
  void paintCells(QPainter& painter, const MeteogramData& data, const MeteogramAxes& axes, const Geometry& g,
                  const ValueColor& valueColor) const;
  void paintArrows(QPainter& painter, const MeteogramData& data, const Geometry& g) const;
  void paintArrow(QPainter& painter, const QImage& arrow, const QImage& zero, bool turned, double degrees, int x,
                  int y, int stepWidth) const;
  static void paintNoData(QPainter& painter, const Geometry& g);

  Images images_;
  Convert convert_;
};

}  // namespace skelvane
