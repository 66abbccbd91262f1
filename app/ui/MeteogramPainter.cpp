/*
 * Draws a forecast into a QPainter as a strip of equally wide columns, one per time step, and
 * computes the axes, grid lines and curve paths for it. paint() derives the axes once per call and
 * hands the same object to the grid and the curves, so both use one scale. It works from back to
 * front: column backgrounds, grid, value cells with bars and curves, arrows, and last the
 * separator line. The object holds only its pictures and the unit conversion, while data, geometry
 * and cell colours come with each call.
 */
#include "ui/MeteogramPainter.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "base/MeteoEntityId.h"

namespace skelvane {

namespace {

const QColor kPressureColor(246, 74, 74);
const QColor kTemperatureColor(241, 140, 22);
const QColor kPrecipitationColor(20, 138, 199);
// Neighbouring columns alternate between these two, and the cell gradients fade towards the same
// colours, so a cell blends into its column.
const QColor kEvenColumnColor(19, 44, 64);
const QColor kOddColumnColor(10, 34, 56);

// Ranges beyond this are no weather; they are drawn as an empty default.
constexpr float kLargestValue = 1.0e6f;

// Round joins matter for the curves, which are chains of up to 100 short lines per segment.
QPen roundPen(const QColor& color, qreal width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

const QColor& columnColor(int column) { return column % 2 == 0 ? kEvenColumnColor : kOddColumnColor; }

// Rejects NaN and infinities as well as huge values, which also keeps the float-to-int casts in
// MeteogramAxes::of() in range.
bool usable(float value) { return std::isfinite(value) && std::fabs(value) < kLargestValue; }

// The Catmull-Rom point at t of the segment from p1 to p2.
QPointF catmullRom(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, double t) {
  const double t2 = t * t;
  const double t3 = t2 * t;
  // At t = 0 this gives p1 and at t = 1 it gives p2, so neighbouring segments meet at their shared
  // point; p0 and p3 only shape the bend.
  return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t2 +
                (3.0 * p1 - p0 - 3.0 * p2 + p3) * t3);
}

// The point at x on the line through a and b.
QPointF onLine(const QPointF& a, const QPointF& b, double x) {
  const double dx = b.x() - a.x();
  // Points with the same x would divide by zero, so the result then keeps a's y. Otherwise the
  // line through (10, 100) and (30, 80) reaches y 120 at x = -10.
  const double slope = dx != 0.0 ? (b.y() - a.y()) / dx : 0.0;
  return {x, a.y() + (x - a.x()) * slope};
}

QFont pixelFont(const QFont& base, int pixels) {
  QFont font(base);
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

const QString MeteogramPainter::kNoDataText = QStringLiteral("No forecast data for this position");

MeteogramAxes MeteogramAxes::of(float minTemperature, float maxTemperature, float minPressure, float maxPressure) {
  // Both ends are replaced together, and equal ends are replaced too, so the divisions below never
  // meet an empty range.
  if (!usable(minTemperature) || !usable(maxTemperature) || !(minTemperature < maxTemperature)) {
    minTemperature = -1.0f;
    maxTemperature = 1.0f;
  }
  if (!usable(minPressure) || !usable(maxPressure) || !(minPressure < maxPressure)) {
    minPressure = -5.0f;
    maxPressure = 5.0f;
  }
  MeteogramAxes axes;
  // A range of 12.3 to 18.7 becomes 10 to 20 with 10 grid intervals.
  axes.temperatureMin = 5.0f * std::floor(minTemperature / 5.0f);
  axes.temperatureMax = 5.0f * std::ceil(maxTemperature / 5.0f);
  axes.temperatureLines = std::max(1, static_cast<int>(axes.temperatureMax - axes.temperatureMin));
  const float pressureRange = maxPressure - minPressure;
  // The whole factor by which the pressure range must grow to span at least as many units as the
  // temperature axis. Temperatures of 10 to 20 with pressures of 1010 to 1015 give 10 / 5 = 2; a
  // pressure range of 10 or more would give 1 and stay as it is.
  const float k = std::ceil((axes.temperatureMax - axes.temperatureMin) / pressureRange);
  if (k > 1.0f) {
    // This is twice the centre, cut to a multiple of 10, so the centre is a multiple of 5: 1015 +
    // 1010 = 2025 gives 2020. The ends become (2020 - 10) / 2 = 1005 and (2020 + 10) / 2 = 1015.
    // The added 0.1 keeps a float just under a whole number from being cut to the next lower one.
    const int mid = (static_cast<int>(maxPressure) + static_cast<int>(minPressure)) / 10 * 10;
    axes.pressureMin = static_cast<float>(static_cast<int>((mid - k * pressureRange) / 2.0f + 0.1f));
    axes.pressureMax = static_cast<float>(static_cast<int>((mid + k * pressureRange) / 2.0f + 0.1f));
  } else {
    axes.pressureMin = minPressure;
    axes.pressureMax = maxPressure;
  }
  axes.pressureLines = std::max(1, static_cast<int>(axes.pressureMax - axes.pressureMin));
  return axes;
}

MeteogramPainter::Images MeteogramPainter::programImages() {
  // The pictures are matched to the fields of Images by position, and all have one type, so a
  // swapped order would still compile.
  return {QImage(QStringLiteral(":/assets/meteogramm/windDirectionZero@2x.png")),
          QImage(QStringLiteral(":/assets/meteogramm/windDirectionArrow@2x.png")),
          QImage(QStringLiteral(":/assets/meteogramm/waveDirectionZero@2x.png")),
          QImage(QStringLiteral(":/assets/meteogramm/waveDirectionArrow@2x.png"))};
}

// The conversion must hold a callable: axes() and paintCells() call it without a test, and an
// empty std::function throws.
MeteogramPainter::MeteogramPainter(Images images, Convert convert)
    : images_(std::move(images)), convert_(std::move(convert)) {}

MeteogramAxes MeteogramPainter::axes(const MeteogramData& data) const {
  const MeteogramRanges& r = data.ranges();
  const auto shown = [this](int entity, float value) { return static_cast<float>(convert_(entity, value)); };
  // The pressure ends are rounded again in the unit shown, as the scale beside the diagram rounds them.
  const float minPressure = 5.0f * std::floor(shown(MeteoEntityId::Pressure, r.minPressure) / 5.0f);
  const float maxPressure = 5.0f * std::ceil(shown(MeteoEntityId::Pressure, r.maxPressure) / 5.0f);
  return MeteogramAxes::of(shown(MeteoEntityId::Temperature, r.minTemperature),
                           shown(MeteoEntityId::Temperature, r.maxTemperature), minPressure, maxPressure);
}

std::vector<int> MeteogramPainter::gridLines(const MeteogramAxes& axes, float height) {
  const float h = height;
  // The grid fills the middle three fifths of the height less 8 pixels at each end, hence the 16
  // below. For a height of 300 and 10 intervals the first line is at 68 and the eleventh at 68 +
  // 164 = 232.
  const int top = static_cast<int>(h / 5.0f + 8.0f);
  std::vector<int> lines;
  for (int j = axes.temperatureLines; j >= 0; --j)
    lines.push_back(static_cast<int>(top + (axes.temperatureLines - j) * (3.0f * h / 5.0f - 16.0f) /
                                               static_cast<float>(axes.temperatureLines)));
  return lines;
}

double MeteogramPainter::arrowScale(const QImage& image, int stepWidth) {
  // Pictures are only ever shrunk: one of 40 by 40 in a column of 20 gives 0.5, one of 16 by 16
  // gives 1.
  const int mean = (image.width() + image.height()) / 2;
  return mean > stepWidth ? static_cast<double>(stepWidth) / mean : 1.0;
}

QPainterPath MeteogramPainter::curve(const std::vector<QPointF>& points) {
  QPainterPath path;
  if (points.size() < 3) return path;
  // One more point at each end, on the line through the two end points.
  std::vector<QPointF> list;
  list.reserve(points.size() + 2);
  const QPointF& first = points[0];
  const QPointF& second = points[1];
  const QPointF& last = points[points.size() - 1];
  const QPointF& beforeLast = points[points.size() - 2];
  const int spacing = static_cast<int>(second.x() - first.x());
  // The extra points serve as outer neighbours of the first and last segments. Points at x 10, 30
  // and 50 get one at -10 and one at 70.
  list.push_back(onLine(first, second, static_cast<int>(first.x() - (second.x() - first.x()))));
  list.insert(list.end(), points.begin(), points.end());
  list.push_back(onLine(beforeLast, last, static_cast<int>(last.x() + spacing)));

  const size_t n = list.size();
  path.moveTo(list[1]);
  // Each pass reads list[j - 1] to list[j + 2], which sets the bound, and draws from list[j]
  // towards list[j + 1] in hundredths.
  for (size_t j = 1; j + 2 < n; ++j) {
    path.lineTo(list[j]);
    for (int k = 1; k < 100; ++k) {
      const QPointF p = catmullRom(list[j - 1], list[j], list[j + 1], list[j + 2], k / 100.0);
      // Steps without a value leave uneven gaps between points, and a uniform spline can then
      // swing backwards in x. Samples that fall behind the previous point or left of the curve's
      // start are dropped.
      if (p.x() <= list[j - 1].x() || p.x() < list[1].x()) continue;
      path.lineTo(p);
    }
  }
  return path;
}

// The painter's pen, font and brush are not restored, so a caller that needs its own must save
// them first.
void MeteogramPainter::paint(QPainter& painter, const MeteogramData& data, const Geometry& geometry,
                             const ValueColor& valueColor) const {
  if (data.empty()) {
    paintNoData(painter, geometry);
    return;
  }
  const MeteogramAxes a = axes(data);
  paintColumns(painter, data, geometry);
  paintGrid(painter, a, geometry);
  paintCells(painter, data, a, geometry, valueColor);
  paintArrows(painter, data, geometry);
  const int separator = static_cast<int>(4.0f * geometry.height / 5.0f);
  painter.setPen(roundPen(Qt::lightGray, 2));
  painter.drawLine(-20, separator, geometry.totalWidth, separator);
}

void MeteogramPainter::paintNoData(QPainter& painter, const Geometry& g) {
  painter.setPen(Qt::white);
  painter.setFont(pixelFont(painter.font(), 14));
  // Centred in width, not totalWidth, because there are no columns to give the diagram a length.
  painter.drawText(QRectF(0.0, 0.0, static_cast<double>(g.width), static_cast<double>(g.height)), Qt::AlignCenter,
                   kNoDataText);
}

void MeteogramPainter::paintColumns(QPainter& painter, const MeteogramData& data, const Geometry& g) const {
  // The columns span count() times stepWidth, while the grid and the separator run to totalWidth;
  // the caller has to keep the two in step.
  for (int i = 0; i < data.count(); ++i)
    painter.fillRect(i * g.stepWidth, 0, g.stepWidth, static_cast<int>(g.height), columnColor(i));
}

void MeteogramPainter::paintGrid(QPainter& painter, const MeteogramAxes& axes, const Geometry& g) const {
  painter.setPen(roundPen(Qt::black, g.tinyDevice ? 1 : 2));
  for (int y : gridLines(axes, g.height)) painter.drawLine(0, y, g.totalWidth, y);
}

void MeteogramPainter::paintCells(QPainter& painter, const MeteogramData& data, const MeteogramAxes& axes,
                                  const Geometry& g, const ValueColor& valueColor) const {
  const float h = g.height;
  const int sw = g.stepWidth;
  // The same span as in gridLines(), so that a whole unit on an axis falls on a grid line; the two
  // formulas must change together.
  const float curveSpan = 3.0f * h / 5.0f - 16.0f;
  const float maxPrecipitation = data.ranges().maxPrecipitation;
  QFont barFont(painter.font());
  barFont.setFamilies({QStringLiteral("SFUIText"), QStringLiteral("Inter"), QStringLiteral("Roboto")});
  barFont.setBold(true);
  barFont.setPixelSize(16);
  std::vector<QPointF> temperatures;
  std::vector<QPointF> pressures;
  for (int i = 0; i < data.count(); ++i) {
    const MeteogramSample& s = data.samples()[static_cast<size_t>(i)];
    const int x = i * sw;
    const double xc = sw / 2.0 + x;
    if (data.has(MeteoEntityId::Wind)) {
      const double speed = convert_(MeteoEntityId::Wind, s.windSpeed);
      // For a height of 300 the gradient runs from y 60 up to y 15, but the cell covers only 30 to
      // 60, so its upper edge is still tinted.
      QLinearGradient gradient(QPointF(x, h / 5.0f), QPointF(x, h / 20.0f));
      gradient.setColorAt(0.0, valueColor(MeteoEntityId::Wind, speed));
      gradient.setColorAt(1.0, columnColor(i));
      const QRect cell(x, static_cast<int>(h / 10.0f), sw, static_cast<int>(h / 10.0f));
      painter.fillRect(cell, gradient);
      painter.setPen(Qt::black);
      painter.setFont(pixelFont(painter.font(), 14));
      // Adding 0.5 and taking the floor rounds halves up, so 2.5 reads "3"; the format alone would
      // round it to the even "2".
      painter.drawText(cell, Qt::AlignCenter, QString::asprintf("%.0f", std::max(0.0, std::floor(speed + 0.5))));
    }
    if (data.has(MeteoEntityId::Wave)) {
      const double height = std::max(0.0, convert_(MeteoEntityId::Wave, s.waveHeight));
      QLinearGradient gradient(QPointF(x, 4.0f * h / 5.0f + 2.0f * h / 15.0f), QPointF(x, 4.0f * h / 5.0f + h / 15.0f));
      gradient.setColorAt(0.0, valueColor(MeteoEntityId::Wave, height));
      gradient.setColorAt(1.0, columnColor(i));
      const QRect cell(x, static_cast<int>(4.0f * h / 5.0f + h / 15.0f), sw, static_cast<int>(h / 15.0f));
      painter.fillRect(cell, gradient);
      painter.setPen(Qt::white);
      painter.setFont(pixelFont(painter.font(), 12));
      // From 10 upwards the decimal is dropped to save room: 12.4 reads "12", 2.34 reads "2.3".
      const QString text = height >= 10.0 ? QString::asprintf("%.0f", std::floor(height + 0.5))
                                          : QString::asprintf("%.1f", height);
      painter.drawText(cell, Qt::AlignCenter, text);
    }
    if (data.has(MeteoEntityId::Precipitation)) {
      const float p = s.precipitation;
      // The test on the maximum also guards the division below.
      const bool shown = p > 0.01f && maxPrecipitation > 0.0f;
      // The largest amount fills one fifth of the height. With a height of 300, 2 out of a maximum
      // of 4 gives a bar of 30 pixels, from y 210 to 240.
      const float bar = shown ? (h / 5.0f) * p / maxPrecipitation : 0.0f;
      painter.fillRect(x, static_cast<int>(4.0f * h / 5.0f - bar), sw - 1, static_cast<int>(bar), kPrecipitationColor);
      if (shown) {
        painter.save();
        painter.setPen(roundPen(Qt::white, 2));
        painter.setFont(barFont);
        // Moves the origin to 7 pixels above the bar and turns it so that text runs upwards. In
        // the rectangle below, width is therefore the room above the bar and height is the
        // column's width.
        painter.translate(x, 4.0f * h / 5.0f - bar - 7.0f);
        painter.rotate(-90.0);
        painter.drawText(QRect(0, 0, static_cast<int>(3.0f * h / 5.0f - bar), sw - 1), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::asprintf("%.2f", static_cast<double>(p)));
        painter.restore();
      }
    }
    // A value the step could not give stays out of its curve.
    if (data.isRead(i, MeteogramData::Temperature)) {
      const double t = convert_(MeteoEntityId::Temperature, s.temperature);
      // With a height of 300 and an axis of 10 to 20, the value 15 lands at 240 - 16.4 * 5 - 8 =
      // 150, halfway between the outer grid lines at 68 and 232.
      temperatures.emplace_back(xc, 4.0 * h / 5.0 - curveSpan / axes.temperatureLines * (t - axes.temperatureMin) - 8.0);
    }
    if (data.isRead(i, MeteogramData::Pressure)) {
      const double p = convert_(MeteoEntityId::Pressure, s.pressure);
      pressures.emplace_back(xc, 4.0 * h / 5.0 - curveSpan / axes.pressureLines * (p - axes.pressureMin) - 8.0);
    }
  }
  // drawPath() also fills with the current brush, which would colour the area under an open curve.
  painter.setBrush(Qt::NoBrush);
  // Temperature is drawn second and so lies on top where the curves cross. With fewer than three
  // values read, the path is empty and nothing appears.
  if (data.has(MeteoEntityId::Pressure)) {
    painter.setPen(roundPen(kPressureColor, 2));
    painter.drawPath(curve(pressures));
  }
  if (data.has(MeteoEntityId::Temperature)) {
    painter.setPen(roundPen(kTemperatureColor, 2));
    painter.drawPath(curve(temperatures));
  }
}

void MeteogramPainter::paintArrow(QPainter& painter, const QImage& arrow, const QImage& zero, bool turned,
                                  double degrees, int x, int y, int stepWidth) const {
  // A speed or height of 0 has no meaningful direction, so the unturned picture is used and the
  // degrees are ignored.
  if (!turned) {
    painter.drawImage(x + (stepWidth - zero.width()) / 2, y, zero);
    return;
  }
  const double scale = arrowScale(arrow, stepWidth);
  const QPointF centre(arrow.width() / 2.0, arrow.height() / 2.0);
  QTransform transform;
  transform.translate(centre.x(), centre.y());
  transform.rotate(degrees);
  transform.translate(-centre.x(), -centre.y());
  transform.scale(scale, scale);
  // The result is the smallest image that holds the turned picture, so its size changes with the
  // angle: 20 by 20 turned by 45 degrees is about 28 wide. The offset below must use this width,
  // not the arrow's.
  const QImage image = arrow.transformed(transform, Qt::FastTransformation);
  const int offset = scale < 1.0 ? 0 : (stepWidth - image.width()) / 2;
  painter.drawImage(x + offset, y, image);
}

void MeteogramPainter::paintArrows(QPainter& painter, const MeteogramData& data, const Geometry& g) const {
  const float h = g.height;
  // For a height of 300 the wind arrow starts at y 7, above the speed cell at 30. In the bottom
  // row the wave arrow starts at 245, the height cell at 260 and the period at 280.
  const int windY = (static_cast<int>(h) / 5) / 8;
  const int waveY = static_cast<int>(4.0f * h / 5.0f + h / 60.0f);
  const QRectF periodBox(0.0, 4.0 * h / 5.0 + 2.0 * h / 15.0, g.stepWidth, h / 15.0);
  for (int i = 0; i < data.count(); ++i) {
    const MeteogramSample& s = data.samples()[static_cast<size_t>(i)];
    const int x = i * g.stepWidth;
    if (data.has(MeteoEntityId::Wind))
      paintArrow(painter, images_.windArrow, images_.windZero, s.windSpeed > 0.0f, s.windDirection, x, windY,
                 g.stepWidth);
    if (data.has(MeteoEntityId::Wave)) {
      // Wave arrows point opposite to the stored direction. Sums above 360 need no wrapping, as
      // 405 degrees turns the picture like 45.
      paintArrow(painter, images_.waveArrow, images_.waveZero, s.waveHeight > 0.0f, s.waveDirection + 180.0, x, waveY,
                 g.stepWidth);
      painter.setPen(Qt::white);
      painter.setFont(pixelFont(painter.font(), 14));
      painter.drawText(periodBox.translated(x, 0.0), Qt::AlignCenter,
                       QString::number(std::round(static_cast<double>(s.wavePeriod)), 'g', 6));
    }
  }
}

}  // namespace skelvane
