#pragma once

#include <QQuickPaintedItem>
#include <memory>

#include "base/IAppSettings.h"
#include "base/IColorScaleBuilder.h"
#include "zarvoRender.h"

namespace skelvane {

// The colour key of the active meteo entity beside the map: every second
// stop of the entity's scale as a swatch with its value in the user's unit,
// lowest at the bottom, above a row with the unit's caption.
class Legend : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(int contentWidth READ contentWidth NOTIFY contentWidthChanged)
  Q_PROPERTY(int contentHeight READ contentHeight NOTIFY contentHeightChanged)
  Q_PROPERTY(bool hasContent READ hasContent NOTIFY hasContentChanged)
  Q_PROPERTY(bool switchedOn READ switchedOn NOTIFY switchedOnChanged)
 public:
  static constexpr int kRowPitch = 16;
  static constexpr int kSwatchWidth = 9;
  static constexpr int kSwatchHeight = 15;
  static constexpr int kTextX = kSwatchWidth + 5;
  // Small enough for five figures beside a swatch in the content width.
  static constexpr int kFontPixelSize = 10;

  // The builder and settings of the registry.
  explicit Legend(QQuickItem* parent = nullptr);
  Legend(std::shared_ptr<IColorScaleBuilder> builder, std::shared_ptr<IAppSettings> settings,
         QQuickItem* parent = nullptr);
  ~Legend() override;

  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }
  bool hasContent() const { return entity_ != 0; }
  bool switchedOn() const { return switchedOn_; }
  int displayUnit() const { return unit_; }

  void paint(QPainter* painter) override;

 public Q_SLOTS:
  void onMeteoEntityChanged(int entity);
  void onMeteoUnitChanged(int type, int unit);
  void onColorScaleChanged(const QString& scheme);
  void onLegendVisibilityChanged(bool visible);

 Q_SIGNALS:
  void contentWidthChanged();
  void contentHeightChanged();
  void hasContentChanged();
  void switchedOnChanged();

 private:
  void rebuildScale();
  void setContentSize(int width, int height);
  QString valueText(double value) const;

  int contentWidth_ = 0;
  int contentHeight_ = 0;
  bool switchedOn_ = false;
  int entity_ = 0;
  int unit_ = 0;
  ColorScaleHandle scale_ = nullptr;
  std::shared_ptr<IColorScaleBuilder> builder_;
  std::shared_ptr<IAppSettings> settings_;
};

}  // namespace skelvane
