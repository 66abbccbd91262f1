#pragma once

#include <QDateTime>
#include <QObject>
#include <QQmlListProperty>
#include <QVector>

#include "base/QmlObjectList.h"
#include "ui/DateLabel.h"
#include "ui/TimeLabel.h"

namespace skelvane {

// The time steps of a forecast as timeline labels, grouped by day (or by
// hour when they all lie within one day).
class TimeLabelSequence : public QObject {
  Q_OBJECT
  Q_PROPERTY(QQmlListProperty<skelvane::TimeLabel> timeLabels READ timeLabels NOTIFY timeLabelsChanged)
  Q_PROPERTY(QQmlListProperty<skelvane::DateLabel> dateLabels READ dateLabels NOTIFY dateLabelsChanged)
 public:
  // A placeholder strip: 20 steps of 3 hours from now.
  TimeLabelSequence();

  QQmlListProperty<TimeLabel> timeLabels() { return timeLabels_.property(this); }
  QQmlListProperty<DateLabel> dateLabels() { return dateLabels_.property(this); }
  const QList<TimeLabel*>& timeLabelList() const { return timeLabels_.items(); }
  const QList<DateLabel*>& dateLabelList() const { return dateLabels_.items(); }

  Q_INVOKABLE void load(const QVector<QDateTime>& listDateTimes);
  Q_INVOKABLE void clear();

 Q_SIGNALS:
  void timeLabelsChanged();
  void dateLabelsChanged();

 private:
  // Puts labels of `times` in place of the current ones and tells the views.
  void replace(const QVector<QDateTime>& times, bool byHour);
  void fill(const QVector<QDateTime>& times);
  void group(bool byHour);

  QmlObjectList<TimeLabel> timeLabels_;
  QmlObjectList<DateLabel> dateLabels_;
};

}  // namespace skelvane
