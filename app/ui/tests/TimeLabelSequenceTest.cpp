// Timeline labels and their day or hour groups.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ui/TimeLabelSequence.h"

namespace skelvane {
namespace {

// Reduces the date labels to pairs of first and last step index, so that a test can compare whole
// groups at once. Both ends count: {0, 3} covers four steps.
QVector<QPair<int, int>> groups(const TimeLabelSequence& sequence) {
  QVector<QPair<int, int>> result;
  for (const DateLabel* label : sequence.dateLabelList()) result.append({label->startFrame(), label->endFrame()});
  return result;
}

// With count 3 and hours 6 this gives first, first + 6 h and first + 12 h. The cast keeps the
// seconds in 64 bits.
QVector<QDateTime> steps(const QDateTime& first, int count, int hours) {
  QVector<QDateTime> times;
  for (int i = 0; i < count; ++i) times.append(first.addSecs(qint64(i) * hours * 3600));
  return times;
}

TEST(TimeLabelSequenceTest, SeveralDaysAreGroupedByDay) {
  TimeLabelSequence sequence;
  QSignalSpy timeSpy(&sequence, &TimeLabelSequence::timeLabelsChanged);
  QSignalSpy dateSpy(&sequence, &TimeLabelSequence::dateLabelsChanged);
  sequence.load(steps(QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::LocalTime), 41, 6));
  EXPECT_EQ(timeSpy.count(), 1);
  EXPECT_EQ(dateSpy.count(), 1);
  ASSERT_EQ(sequence.timeLabelList().size(), 41);
  const auto found = groups(sequence);
  ASSERT_EQ(found.size(), 11);
  // Four six-hour steps fill a day: day 0 is {0, 3} and day 9 is {36, 39}. The 41st step falls on
  // the midnight that opens an eleventh day, so it stands alone as {40, 40}.
  for (int day = 0; day < 10; ++day) EXPECT_EQ(found[day], qMakePair(4 * day, 4 * day + 3));
  EXPECT_EQ(found[10], qMakePair(40, 40));
  EXPECT_EQ(sequence.dateLabelList().first()->title(), "Mon 2 Mar");
  EXPECT_EQ(sequence.dateLabelList().first()->smallTitle(), "2 Mar");
  EXPECT_EQ(sequence.dateLabelList().first()->tinyTitle(), "2");
  const TimeLabel* third = sequence.timeLabelList().at(3);
  EXPECT_EQ(third->hourCaption(), "18");
  EXPECT_EQ(third->timeCaption(), "18:00");
  EXPECT_EQ(third->dateCaption(), "Mon 2 Mar");
}

TEST(TimeLabelSequenceTest, OneDayIsGroupedByHour) {
  TimeLabelSequence sequence;
  const QDate day(2026, 7, 14);
  QVector<QDateTime> hourly;
  for (int hour : {2, 5, 8, 11, 14, 17, 20, 23}) hourly.append(QDateTime(day, QTime(hour, 0), Qt::LocalTime));
  sequence.load(hourly);
  EXPECT_EQ(groups(sequence).size(), 8);
  // The second load replaces the first: 00:00 and 00:30 share hour 0 and make {0, 1}, while 01:00
  // starts {2, 2}.
  sequence.load({QDateTime(day, QTime(0, 0), Qt::LocalTime), QDateTime(day, QTime(0, 30), Qt::LocalTime),
                 QDateTime(day, QTime(1, 0), Qt::LocalTime)});
  EXPECT_EQ(groups(sequence), (QVector<QPair<int, int>>{{0, 1}, {2, 2}}));
}

TEST(TimeLabelSequenceTest, HourlyThenThreeHourlyStepsCoverEveryIndexOnce) {
  TimeLabelSequence sequence;
  QVector<QDateTime> times = steps(QDateTime(QDate(2026, 1, 5), QTime(6, 0), Qt::UTC), 120, 1);
  times += steps(times.last().addSecs(3 * 3600), 40, 3);
  sequence.load(times);
  const auto found = groups(sequence);
  ASSERT_FALSE(found.isEmpty());
  // With 160 steps the indices run from 0 to 159. Just the ends and the joins are checked: the
  // steps are in UTC and the labels in local time, so where the groups split depends on the
  // machine's zone.
  EXPECT_EQ(found.first().first, 0);
  EXPECT_EQ(found.last().second, times.size() - 1);
  for (int i = 1; i < found.size(); ++i) EXPECT_EQ(found[i].first, found[i - 1].second + 1);
}

TEST(TimeLabelSequenceTest, EmptyLoadAndClearEmptyBothListsAndSignal) {
  TimeLabelSequence sequence;
  // A new sequence already holds labels before any load, so the empty lists below show a real
  // change.
  EXPECT_EQ(sequence.timeLabelList().size(), 20);
  EXPECT_FALSE(sequence.dateLabelList().isEmpty());
  QSignalSpy dateSpy(&sequence, &TimeLabelSequence::dateLabelsChanged);
  sequence.load({});
  EXPECT_TRUE(sequence.timeLabelList().isEmpty());
  EXPECT_TRUE(sequence.dateLabelList().isEmpty());
  sequence.clear();
  // clear() signals even though load({}) has already emptied the lists.
  EXPECT_EQ(dateSpy.count(), 2);
}

TEST(TimeLabelSequenceTest, CaptionsAreInLocalTime) {
  qputenv("TZ", "Etc/GMT-2");  // two hours east of Greenwich
  tzset();
  TimeLabelSequence sequence;
  sequence.load({QDateTime(QDate(2026, 5, 31), QTime(23, 0), Qt::UTC)});
  EXPECT_EQ(sequence.timeLabelList().first()->timeCaption(), "01:00");
  EXPECT_EQ(sequence.timeLabelList().first()->dateCaption(), "Mon 1 Jun");
  // The checks above use EXPECT, so a failed one still gets here; ASSERT would leave the function
  // with the shifted zone set for later tests.
  qunsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace skelvane
