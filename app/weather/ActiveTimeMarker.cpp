/*
 * Paints the marker in white, choosing between an arrow path and a plain bar from the item's
 * proportions alone.
 */
#include "weather/ActiveTimeMarker.h"

#include <QPainter>
#include <QPainterPath>

namespace skelvane {

void ActiveTimeMarker::paint(QPainter* painter) {
  const double w = width();
  const double h = height();
  // Both bounds are exclusive: at height 10, widths 21 to 79 give the arrow, 20 and 80 the bar.
  if (2 * h < w && w < 8 * h) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    QPainterPath arrow(QPointF(w / 8, h));
    arrow.lineTo(0, h / 2);
    arrow.lineTo(w / 4, h / 2);
    arrow.lineTo(w / 2, 0);
    arrow.lineTo(3 * w / 4, h / 2);
    arrow.lineTo(w, h / 2);
    arrow.lineTo(7 * w / 8, h);
    arrow.closeSubpath();
    painter->fillPath(arrow, Qt::white);
    return;
  }
  painter->fillRect(QRect(0, int(h / 2), int(w), int(h / 2)), Qt::white);
}

}  // namespace skelvane
