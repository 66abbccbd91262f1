/*
 * Declares a Quick item whose colour, edge texts and text size can be bound from QML. The edge
 * values are ready-made texts, drawn as they are given, so any rounding or hemisphere sign is up
 * to the code that sets them.
 */
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

namespace skelvane {

// The geographic box of a forecast file: a dashed cross-hatched box with the
// compass letters inside and the four edge coordinates beside its sides.
class ForecastBoundaries : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  Q_PROPERTY(QString east READ east WRITE setEast NOTIFY eastChanged)
  Q_PROPERTY(QString west READ west WRITE setWest NOTIFY westChanged)
  Q_PROPERTY(QString north READ north WRITE setNorth NOTIFY northChanged)
  Q_PROPERTY(QString sourth READ sourth WRITE setSourth NOTIFY sourthChanged)
  Q_PROPERTY(int textSize READ textSize WRITE setTextSize NOTIFY textSizeChanged)
 public:
  explicit ForecastBoundaries(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}

  QColor color() const { return color_; }
  void setColor(const QColor& color);
  QString east() const { return east_; }
  void setEast(const QString& text);
  QString west() const { return west_; }
  void setWest(const QString& text);
  QString north() const { return north_; }
  void setNorth(const QString& text);
  QString sourth() const { return sourth_; }
  void setSourth(const QString& text);
  int textSize() const { return textSize_; }
  void setTextSize(int size);

  // Qt may call this on the scene graph's render thread, so it just reads the fields and sends no
  // signal.
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  // This and the other change signals go out on every set, even when the value stays the same.
  void colorChanged();
  void eastChanged();
  void westChanged();
  void northChanged();
  void sourthChanged();
  void textSizeChanged();

 private:
  QColor color_ = Qt::white;
  QString east_ = QStringLiteral("0.0");
  QString west_ = QStringLiteral("0.0");
  QString north_ = QStringLiteral("0.0");
  QString sourth_ = QStringLiteral("0.0");
  // Pixel size of the compass letters; zero or less keeps the painter's own size. The edge texts
  // are drawn two pixels larger than this value.
  int textSize_ = 0;
};

}  // namespace skelvane
