/*
 * Draws the box of a forecast and its labels in proportion to the item's size. The setters store a
 * value, ask for a repaint and signal the change; paint() then works from the stored values alone.
 */
#include "weather/ForecastBoundaries.h"

#include <QPainter>

namespace skelvane {
namespace {

// A font of the painter's family at a pixel size; sizes below one keep the
// painter's own size (a pixel size must be positive).
QFont fontOfPixelSize(const QFont& base, int pixelSize) {
  // Works on a copy, so the caller's font keeps its size.
  QFont font(base);
  if (pixelSize > 0) font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

void ForecastBoundaries::setColor(const QColor& color) {
  color_ = color;
  // update() only schedules a repaint, so several properties set in a row need not paint several
  // times.
  update();
  Q_EMIT colorChanged();
}

void ForecastBoundaries::setEast(const QString& text) {
  east_ = text;
  update();
  Q_EMIT eastChanged();
}

void ForecastBoundaries::setWest(const QString& text) {
  west_ = text;
  update();
  Q_EMIT westChanged();
}

void ForecastBoundaries::setNorth(const QString& text) {
  north_ = text;
  update();
  Q_EMIT northChanged();
}

void ForecastBoundaries::setSourth(const QString& text) {
  sourth_ = text;
  update();
  Q_EMIT sourthChanged();
}

void ForecastBoundaries::setTextSize(int size) {
  textSize_ = size;
  update();
  Q_EMIT textSizeChanged();
}

void ForecastBoundaries::paint(QPainter* painter) {
  const double w = width();
  const double h = height();
  painter->setPen(QPen(color_, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
  // The lines run past the corners of the box. For an item of 400 by 200 the upright ones stand at
  // x 100 and 300 from y 20 to 180, the level ones at y 50 and 150 from x 60 to 340.
  painter->drawLine(int(w / 4), int(0.1 * h), int(w / 4), int(0.9 * h));
  painter->drawLine(int(3 * w / 4), int(0.1 * h), int(3 * w / 4), int(0.9 * h));
  painter->drawLine(int(0.15 * w), int(h / 4), int(0.85 * w), int(h / 4));
  painter->drawLine(int(0.15 * w), int(3 * h / 4), int(0.85 * w), int(3 * h / 4));

  // The margins keep the letters off the lines: at 400 by 200 the box spans 104 to 296 across and
  // 53 to 147 down.
  const QRectF box = QRectF(w / 4, h / 4, w / 2, h / 2).marginsRemoved(QMarginsF(4, 3, 4, 3));
  painter->setFont(fontOfPixelSize(painter->font(), textSize_));
  painter->setPen(QPen(Qt::white, 1));
  painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, tr("W"));
  painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter, tr("E"));
  painter->drawText(box, Qt::AlignTop | Qt::AlignHCenter, tr("N"));
  painter->drawText(box, Qt::AlignBottom | Qt::AlignHCenter, tr("S"));

  painter->setFont(fontOfPixelSize(painter->font(), textSize_ + 2));
  const int iw = int(w), ih = int(h);
  // Each text is aligned towards its line with a gap. At 400 by 200 the west text ends at x 92 and
  // the east one starts at 308; the north text ends at y 38 and the south one starts at 156.
  painter->drawText(QRect(0, 0, int(w / 4 - 8), ih), Qt::AlignRight | Qt::AlignVCenter, west_);
  painter->drawText(QRect(int(3 * w / 4 + 8), 0, int(w / 4 - 8), ih), Qt::AlignLeft | Qt::AlignVCenter, east_);
  painter->drawText(QRect(0, 0, iw, int(h / 4 - 12)), Qt::AlignBottom | Qt::AlignHCenter, north_);
  painter->drawText(QRect(0, int(3 * h / 4 + 6), iw, int(h / 4 - 6)), Qt::AlignTop | Qt::AlignHCenter, sourth_);
}

}  // namespace skelvane
