#pragma once

#include <QObject>
#include <QString>

namespace skelvane {

// Version texts of the About page.
class AboutVariables : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
  Q_PROPERTY(QString sdkVersion READ sdkVersion CONSTANT)
  Q_PROPERTY(QString qtVersion READ qtVersion CONSTANT)
  Q_PROPERTY(QString buildDate READ buildDate CONSTANT)
  Q_PROPERTY(QString copyright READ copyright CONSTANT)
 public:
  QString appVersion() const { return QStringLiteral("5.6.1"); }
  QString sdkVersion() const { return QStringLiteral("5.0.1"); }
  QString qtVersion() const { return QStringLiteral("5.15.2"); }
  // "Mmm dd yyyy" with single blanks, as the compiler writes the date.
  QString buildDate() const { return QString::fromLatin1(__DATE__).simplified(); }
  QString copyright() const {
    const QString date = buildDate();
    return QStringLiteral("\u00A9 Skelvane developers, ") + date.mid(date.lastIndexOf(QLatin1Char(' ')) + 1);
  }
};

}  // namespace skelvane
