/*
 * Turns a list of times into one label per step plus date labels that each cover a run of
 * neighbouring steps. fill() must run before group(), which reads the finished time labels and
 * stores index ranges into them. The constructor calls both directly, while later changes go
 * through replace(), which also signals the views.
 */
#include "ui/TimeLabelSequence.h"

namespace skelvane {

TimeLabelSequence::TimeLabelSequence() {
  constexpr int kSteps = 20;
  constexpr int kStepSeconds = 3 * 3600;
  QVector<QDateTime> times;
  const QDateTime start = QDateTime::currentDateTimeUtc();
  for (int step = 0; step < kSteps; ++step) times.append(start.addSecs(qint64(step) * kStepSeconds));
  fill(times);
  group(false);
}

void TimeLabelSequence::load(const QVector<QDateTime>& listDateTimes) {
  QVector<QDateTime> local;
  local.reserve(listDateTimes.size());
  for (const QDateTime& time : listDateTimes) local.append(time.toLocalTime());
  // Local dates decide: at UTC+3, steps from 21:00 to 03:00 UTC lie on one day and are grouped by
  // hour. Comparing only the ends relies on ascending times.
  replace(local, !local.isEmpty() && local.first().date() == local.last().date());
}

void TimeLabelSequence::clear() { replace({}, false); }

void TimeLabelSequence::replace(const QVector<QDateTime>& times, bool byHour) {
  // The views still show the old labels until they hear of the new lists,
  // and their delegates go only later: the old labels outlive both.
  const QList<TimeLabel*> oldTimes = timeLabels_.takeOwned();
  const QList<DateLabel*> oldDates = dateLabels_.takeOwned();
  fill(times);
  group(byHour);
  Q_EMIT timeLabelsChanged();
  Q_EMIT dateLabelsChanged();
  for (TimeLabel* label : oldTimes) label->deleteLater();
  for (DateLabel* label : oldDates) label->deleteLater();
}

void TimeLabelSequence::fill(const QVector<QDateTime>& times) {
  timeLabels_.clearOwned();
  dateLabels_.clearOwned();
  for (const QDateTime& time : times) timeLabels_.appendOwned(new TimeLabel(time));
}

void TimeLabelSequence::group(bool byHour) {
  const QList<TimeLabel*>& labels = timeLabels_.items();
  if (labels.isEmpty()) return;
  auto sameGroup = [byHour](const QDateTime& a, const QDateTime& b) {
    return byHour ? a.date() == b.date() && a.time().hour() == b.time().hour() : a.date() == b.date();
  };
  int start = 0;
  QDateTime groupTime = labels.first()->value();
  for (int i = 1; i < labels.size(); ++i) {
    const QDateTime time = labels.at(i)->value();
    if (sameGroup(groupTime, time)) continue;
    // Both indices are inclusive: steps at 21:00, 00:00 and 03:00 give the groups 0 to 0 and 1 to
    // 2.
    dateLabels_.appendOwned(new DateLabel(groupTime, start, i - 1));
    start = i;
    groupTime = time;
  }
  dateLabels_.appendOwned(new DateLabel(groupTime, start, labels.size() - 1));
}

}  // namespace skelvane
