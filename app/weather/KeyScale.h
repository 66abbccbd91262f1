#pragma once

#include <QQuickPaintedItem>

namespace skelvane {

// The temperature or pressure axis beside the meteogram: ticks every unit,
// longer and labelled every fifth, the largest value at the top. The two
// axes span the same number of units so that their curves share the plot.
class keyScale : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(bool tinyDevice READ tinyDevice WRITE setTinyDevice NOTIFY tinyDeviceChanged)
 public:
  static constexpr float kNothingYet = 100000.0f;

  explicit keyScale(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}

  bool tinyDevice() const { return tinyDevice_; }
  // Stored for the next paint.
  void setTinyDevice(bool tiny);

  // Type 0 draws the temperature axis, any other the pressure axis.
  Q_INVOKABLE void setMinMaxValues(float max, float min, float maxPress, float minPress, int type, bool isExistTemp,
                                   bool isExistPressure);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void tinyDeviceChanged();

 private:
  struct Axis {
    int low = 0;
    int count = 0;  // steps of one unit above low
  };
  // Ends rounded outward to multiples of five.
  static float floorToFive(float value);
  static float ceilToFive(float value);
  Axis pressureAxis(float temperatureLow, float temperatureHigh) const;
  void drawAxis(QPainter* painter, const Axis& axis, bool rightSide) const;

  bool tinyDevice_ = false;
  float maxTemperature_ = kNothingYet;
  float minTemperature_ = 0.0f;
  float maxPressure_ = 0.0f;
  float minPressure_ = 0.0f;
  float type_ = 0.0f;
  bool temperaturePresent_ = false;
  bool pressurePresent_ = false;
};

}  // namespace skelvane
