#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

namespace skelvane {

// A forecast region drawn as a box with its four boundaries written at its
// sides: north above, south below, west on the left and east on the right.
class ForecastBoundaries : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(QString west READ west WRITE setWest NOTIFY westChanged)
  Q_PROPERTY(QString east READ east WRITE setEast NOTIFY eastChanged)
  Q_PROPERTY(QString north READ north WRITE setNorth NOTIFY northChanged)
  Q_PROPERTY(QString sourth READ sourth WRITE setSourth NOTIFY sourthChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  Q_PROPERTY(int textSize READ textSize WRITE setTextSize NOTIFY textSizeChanged)
 public:
  explicit ForecastBoundaries(QQuickItem* parent = nullptr);

  QString west() const { return west_; }
  void setWest(const QString& value);
  QString east() const { return east_; }
  void setEast(const QString& value);
  QString north() const { return north_; }
  void setNorth(const QString& value);
  QString sourth() const { return sourth_; }
  void setSourth(const QString& value);
  QColor color() const { return color_; }
  void setColor(const QColor& value);
  int textSize() const { return textSize_; }
  void setTextSize(int value);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void westChanged();
  void eastChanged();
  void northChanged();
  void sourthChanged();
  void colorChanged();
  void textSizeChanged();

 private:
  QString west_;
  QString east_;
  QString north_;
  QString sourth_;
  QColor color_ = Qt::white;
  int textSize_ = 8;
};

}  // namespace skelvane
