/*
 * Draws one vertical axis, temperature or pressure, from the ranges last handed to
 * setMinMaxValues, which stores them and schedules a repaint. paint rounds both ranges outward to
 * multiples of five, picks the axis by type_ and gives up if that quantity is absent. The pressure
 * axis takes its length from the temperature range too, so both ranges matter whichever axis is
 * shown. drawAxis then turns a lowest value and a count of unit steps into ticks and labels.
 */
#include "weather/KeyScale.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace skelvane {
namespace {

constexpr float kLargestTemperature = 900.0f;
constexpr int kLabelPixelSize = 12;
constexpr int kLabelHeight = 15;
constexpr int kMajorTick = 10;
constexpr int kMinorTick = 3;
const QColor kPressureColor(246, 74, 74);
const QColor kTemperatureColor(241, 140, 22);

}  // namespace

void keyScale::setTinyDevice(bool tiny) {
  if (tiny == tinyDevice_) return;
  tinyDevice_ = tiny;
  Q_EMIT tinyDeviceChanged();
}

void keyScale::setMinMaxValues(float max, float min, float maxPress, float minPress, int type, bool isExistTemp,
                               bool isExistPressure) {
  maxTemperature_ = max;
  minTemperature_ = min;
  maxPressure_ = maxPress;
  minPressure_ = minPress;
  type_ = float(type);
  temperaturePresent_ = isExistTemp;
  pressurePresent_ = isExistPressure;
  update();
}

// Floor and ceil keep the range outward below zero as well: -3 gives -5 and 0, where integer
// truncation would cut off the low end.
float keyScale::floorToFive(float value) { return 5.0f * std::floor(value / 5.0f); }
float keyScale::ceilToFive(float value) { return 5.0f * std::ceil(value / 5.0f); }

keyScale::Axis keyScale::pressureAxis(float temperatureLow, float temperatureHigh) const {
  const float temperatureSpan = temperatureHigh - temperatureLow;
  const float pressureSpan = maxPressure_ - minPressure_;
  // The pressure axis spans at least as many units as the temperature axis,
  // centred on the middle of the pressure range. A range of one value has no
  // ratio: it takes the temperature span as it is.
  float span = 0.0f;
  if (pressureSpan > 0.0f) {
    const float ratio = std::ceil(temperatureSpan / pressureSpan);
    // Temperatures 10 to 30 against pressures 1010 to 1015 give a ratio of 4 and a span of 20. The
    // sum 2025 is cut to 2020, so the axis runs from 1000 to 1020.
    if (ratio > 1.0f) span = ratio * pressureSpan;
  } else if (temperatureSpan > 0.0f) {
    span = temperatureSpan;
  }
  // Reached when the pressure range is already as wide as the temperature range, or when both are
  // single values; the count is then 0.
  if (span <= 0.0f) return Axis{int(minPressure_), int(maxPressure_ - minPressure_)};
  const int sum = (int(maxPressure_) + int(minPressure_)) / 10 * 10;
  // The conversion to int truncates, so the 0.1 keeps a whole result held slightly low from
  // dropping by one.
  const int low = int((sum - span) / 2 + 0.1f);
  const int high = int((sum + span) / 2 + 0.1f);
  return Axis{low, high - low};
}

void keyScale::paint(QPainter* painter) {
  // The initial kNothingYet lies above this limit, so neither axis is drawn before the first
  // values arrive.
  if (maxTemperature_ >= kLargestTemperature) return;
  const float temperatureLow = floorToFive(minTemperature_);
  const float temperatureHigh = ceilToFive(maxTemperature_);
  // pressureAxis reads these members, so they must be rounded before it is called. Rounding them
  // again at the next paint changes nothing.
  minPressure_ = floorToFive(minPressure_);
  maxPressure_ = ceilToFive(maxPressure_);
  const bool temperatureAxis = type_ == 0.0f;
  if (temperatureAxis ? !temperaturePresent_ : !pressurePresent_) return;

  const QColor color = temperatureAxis ? kTemperatureColor : kPressureColor;
  painter->setPen(QPen(color, tinyDevice_ ? 1 : 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QFont font = painter->font();
  font.setPixelSize(kLabelPixelSize);
  painter->setFont(font);

  if (temperatureAxis)
    drawAxis(painter, Axis{int(temperatureLow), int(temperatureHigh - temperatureLow)}, false);
  else
    drawAxis(painter, pressureAxis(temperatureLow, temperatureHigh), true);
}

void keyScale::drawAxis(QPainter* painter, const Axis& axis, bool rightSide) const {
  const int w = int(width());
  const double h = height();
  const int axisHeight = int(3 * h / 5 - 16);
  const int top = int(h / 5 + 8);
  const int fontHeight = QFontMetrics(painter->font()).height();
  const bool thinned = axis.count / 5 > 2;
  for (int i = axis.count; i >= 0; --i) {
    // A range of one value is a flat axis: its one tick in the middle.
    const int y = axis.count > 0 ? top + (axis.count - i) * axisHeight / axis.count : top + axisHeight / 2;
    const bool major = i % 5 == 0;
    const int tick = major ? kMajorTick : kMinorTick;
    const QString label = QString::number(i + axis.low);
    const bool labelled = !thinned || major;
    if (rightSide) {
      painter->drawLine(w - tick, y, w, y);
      if (labelled)
        painter->drawText(QRectF(0, y - fontHeight / 2, w - tick - 2, kLabelHeight), Qt::AlignRight | Qt::AlignVCenter,
                          label);
    } else {
      painter->drawLine(0, y, tick, y);
      if (labelled)
        painter->drawText(QRectF(tick + 2, y - fontHeight / 2, w - tick, kLabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          label);
    }
  }
}

}  // namespace skelvane
