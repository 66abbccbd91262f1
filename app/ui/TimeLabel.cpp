/*
 * Builds the captions of a time step, with day and month names in English whatever the system's
 * language is.
 */
#include "ui/TimeLabel.h"

#include <QLocale>

namespace skelvane {

QString dayDateCaption(const QDate& date) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  return QStringLiteral("%1 %2 %3")
      .arg(english.dayName(date.dayOfWeek(), QLocale::ShortFormat))
      .arg(date.day())
      .arg(english.monthName(date.month(), QLocale::ShortFormat));
}

// Padded to two digits, so seven o'clock reads "07".
QString TimeLabel::hourCaption() const { return QString::asprintf("%02d", value_.time().hour()); }

QString TimeLabel::dateCaption() const { return dayDateCaption(value_.date()); }

}  // namespace skelvane
