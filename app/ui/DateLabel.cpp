/*
 * Builds the day captions from the label's time; the short one uses English month names whatever
 * the system's locale, as in "5 Mar".
 */
#include "ui/DateLabel.h"

#include <QLocale>

#include "ui/TimeLabel.h"

namespace skelvane {

QString DateLabel::title() const { return dayDateCaption(time_.date()); }

QString DateLabel::smallTitle() const {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  return QStringLiteral("%1 %2").arg(time_.date().day()).arg(english.monthName(time_.date().month(), QLocale::ShortFormat));
}

}  // namespace skelvane
