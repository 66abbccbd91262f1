/*
 * Draws a translucent box with a caption on each of its four sides. The setters share one helper
 * that stores a changed value, signals it and asks for a repaint; painting then works out the
 * whole layout afresh from the font and the item's size.
 */
#include "ui/ForecastBoundaries.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace skelvane {

namespace {

// An equal value returns early, so QML bindings cause neither a signal nor a repaint without a
// change.
template <typename T, typename Signal>
void assign(ForecastBoundaries* item, T& field, const T& value, Signal changed) {
  if (field == value) return;
  field = value;
  Q_EMIT(item->*changed)();
  item->update();
}

}  // namespace

ForecastBoundaries::ForecastBoundaries(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void ForecastBoundaries::setWest(const QString& value) { assign(this, west_, value, &ForecastBoundaries::westChanged); }
void ForecastBoundaries::setEast(const QString& value) { assign(this, east_, value, &ForecastBoundaries::eastChanged); }
void ForecastBoundaries::setNorth(const QString& value) {
  assign(this, north_, value, &ForecastBoundaries::northChanged);
}
void ForecastBoundaries::setSourth(const QString& value) {
  assign(this, sourth_, value, &ForecastBoundaries::sourthChanged);
}
void ForecastBoundaries::setColor(const QColor& value) {
  assign(this, color_, value, &ForecastBoundaries::colorChanged);
}
void ForecastBoundaries::setTextSize(int value) {
  // QFont refuses point sizes of zero or less, hence the floor of 1.
  assign(this, textSize_, std::max(1, value), &ForecastBoundaries::textSizeChanged);
}

void ForecastBoundaries::paint(QPainter* painter) {
  QFont font = painter->font();
  font.setPointSize(textSize_);
  painter->setFont(font);
  const QFontMetricsF metrics(font);
  const qreal gap = metrics.height() / 3;
  const qreal line = metrics.height();
  // Both sides take the wider caption's width, which keeps the box centred.
  const qreal side = std::max(metrics.horizontalAdvance(west_), metrics.horizontalAdvance(east_)) + gap;
  // With a text height of 12, a widest caption of 30 and an item of 200 by 100, the gap is 4, the
  // side 34 and the box 132 by 68 at (34, 16).
  const QRectF box(side, line + gap, width() - 2 * side, height() - 2 * (line + gap));
  // An item too small for its captions draws nothing.
  if (box.width() <= 0 || box.height() <= 0) return;

  painter->setRenderHint(QPainter::Antialiasing);
  QPen pen(color_);
  pen.setWidthF(1.5);
  painter->setPen(pen);
  painter->drawRect(box);
  QColor fill = color_;
  fill.setAlphaF(0.2);
  // The 1.5 wide outline reaches 0.75 inwards, so an inset of 1 keeps the fill off it.
  painter->fillRect(box.adjusted(1, 1, -1, -1), fill);

  painter->drawText(QRectF(0, 0, width(), line), Qt::AlignHCenter | Qt::AlignBottom, north_);
  painter->drawText(QRectF(0, box.bottom() + gap, width(), line), Qt::AlignHCenter | Qt::AlignTop, sourth_);
  painter->drawText(QRectF(0, box.top(), side - gap, box.height()), Qt::AlignRight | Qt::AlignVCenter, west_);
  painter->drawText(QRectF(box.right() + gap, box.top(), side - gap, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    east_);
}

}  // namespace skelvane
