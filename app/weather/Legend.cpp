/*
 * Keeps a colour scale for the current entity and paints it as swatches with converted values.
 * Changes of entity, unit, scheme and visibility arrive as queued signals, so each slot runs from
 * the event loop after the emitter has moved on. A new entity or scheme replaces the scale, while
 * a new unit only repaints, because values are converted while painting. The legend owns the scale
 * handle and frees it on replacement and destruction.
 */
#include "weather/Legend.h"

#include <QPainter>
#include <cmath>

#include "base/ServiceRegistry.h"
#include "base/UnitTables.h"

namespace skelvane {

Legend::Legend(QQuickItem* parent)
    : Legend(ServiceRegistry::instance().createColorScaleBuilder(), ServiceRegistry::instance().appSettings(),
             parent) {
  // The builder re-reads the scheme on the repository's own signal, queued;
  // this connection comes after the builder's, so the legend rebuilds from
  // the new scheme rather than from the one the settings signal finds.
  if (const auto repository = ServiceRegistry::instance().colorSchemesRepository())
    connect(repository.get(), &IColorSchemesRepository::currentColorSchemeChanged, this,
            [this] { onColorScaleChanged(QString()); }, Qt::QueuedConnection);
}

Legend::Legend(std::shared_ptr<IColorScaleBuilder> builder, std::shared_ptr<IAppSettings> settings,
               QQuickItem* parent)
    : QQuickPaintedItem(parent), builder_(std::move(builder)), settings_(std::move(settings)) {
  // Without settings nothing is connected and entity_ stays 0, which hasContent reports as no
  // content.
  if (!settings_) return;
  switchedOn_ = settings_->legendShown();
  // The entity of the last session is shown with its key from the start: it
  // may never change, and a legend without a scale would stay empty.
  onMeteoEntityChanged(settings_->meteoEntity());
  connect(settings_.get(), &IAppSettings::meteoEntityChanged, this, &Legend::onMeteoEntityChanged,
          Qt::QueuedConnection);
  connect(settings_.get(), &IAppSettings::unitValueChanged, this, &Legend::onMeteoUnitChanged, Qt::QueuedConnection);
  connect(settings_.get(), &IAppSettings::colorSchemeChanged, this, &Legend::onColorScaleChanged,
          Qt::QueuedConnection);
  connect(settings_.get(), &IAppSettings::legendVisibilityChanged, this, &Legend::onLegendVisibilityChanged,
          Qt::QueuedConnection);
}

Legend::~Legend() {
  if (scale_) zarvoDeleteColorScale(scale_);
}

void Legend::onMeteoEntityChanged(int entity) {
  if (entity == entity_) return;
  // Taken before entity_ changes, so that the signal below goes out only when the legend gains or
  // loses its content, not on a switch between two entities.
  const bool hadContent = hasContent();
  entity_ = entity;
  const unsigned unit = targetMeteoUnit(entity);
  if (unit != 0) {
    unit_ = int(unit);
    rebuildScale();
    const int count = scale_ ? zarvoGetScaleEntriesCount(scale_) : 0;
    // Half the entries, rounded up, plus the caption row: 9 entries make 5 swatches and 6 rows, 96
    // pixels high.
    setContentSize(kSwatchWidth + 40, kRowPitch * (count / 2 + count % 2 + 1));
  }
  if (hadContent != hasContent()) Q_EMIT hasContentChanged();
  update();
}

void Legend::onMeteoUnitChanged(int type, int unit) {
  // A unit change for another kind of quantity does not concern the entity shown.
  if (entity_ == 0 || type != unitTypeOf(entity_) || unit == unit_) return;
  unit_ = unit;
  update();
}

void Legend::onColorScaleChanged(const QString& /*scheme*/) {
  rebuildScale();
  update();
}

void Legend::onLegendVisibilityChanged(bool visible) {
  if (!settings_ || visible == switchedOn_) return;
  switchedOn_ = visible;
  Q_EMIT switchedOnChanged();
}

// Builds for entity_ as it stands, so a caller must set that first. The old handle is released
// before its replacement is stored; the builder's result may be null, which the callers and paint
// allow for.
void Legend::rebuildScale() {
  if (!builder_) return;
  if (scale_) zarvoDeleteColorScale(scale_);
  scale_ = builder_->colorScaleForEntity(entity_);
}

void Legend::setContentSize(int width, int height) {
  if (width != contentWidth_) {
    contentWidth_ = width;
    Q_EMIT contentWidthChanged();
  }
  if (height != contentHeight_) {
    contentHeight_ = height;
    Q_EMIT contentHeightChanged();
  }
}

QString Legend::valueText(double value) const {
  const double shown = zarvoConvertValueToTargetMeteoUnit(value, sourceMeteoUnit(entity_), unsigned(unit_));
  const int digits = unitDecimals(unsigned(unit_));
  if (digits > 0) return QString::number(shown, 'f', digits);
  // Halves round upward, also below zero: 2.5 shows as 3 and -2.5 as -2. Going through an integer
  // also keeps -0.3 from showing as "-0".
  return QString::number(static_cast<qint64>(std::floor(shown + 0.5)));
}

void Legend::paint(QPainter* painter) {
  if (!scale_) return;
  QFont font = painter->font();
  font.setPixelSize(kFontPixelSize);
  painter->setFont(font);
  const double itemHeight = height();
  const int count = zarvoGetScaleEntriesCount(scale_);
  for (int i = 0; i < count; i += 2) {
    double value = 0.0;
    uint8_t rgba[4] = {0, 0, 0, 0};
    // An entry that cannot be read leaves its row blank, since the position comes from the index
    // and not from a running count.
    if (zarvoGetScaleEntry(scale_, i, &value, rgba) != 1) continue;
    // Rows count up from the bottom, with the lowest one kept for the caption. At height 96, entry
    // 0 has its swatch top at 64 and entry 8 at 0.
    const int y = int(itemHeight - (i / 2 + 1) * kRowPitch);
    painter->fillRect(QRect(1, y - kRowPitch, kSwatchWidth, kSwatchHeight), QColor(rgba[0], rgba[1], rgba[2], 255));
    painter->drawText(QPoint(kTextX, y - 1), valueText(value));
  }
  painter->drawText(QPoint(kTextX, int(itemHeight - 3)),
                    QStringLiteral("[") + unitCaption(unit_) + QStringLiteral("]"));
}

}  // namespace skelvane
