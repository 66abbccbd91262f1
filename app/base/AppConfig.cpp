/*
 * Looks up and appends `key=value` lines in one configuration file. value() opens and scans the
 * file anew at each call, so an edit counts from the next lookup, and the first line with the key
 * wins even when append() has added another below it. Both go through path(), so an environment
 * override holds for reading and writing alike.
 */
#include "base/AppConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace skelvane {

namespace {

QString unquoted(const QString& text) {
  // The length test keeps a lone quote, which both starts and ends the text, as it is.
  if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
    return text.mid(1, text.size() - 2);
  return text;
}

}  // namespace

QString AppConfig::path() {
  const QString overridden = qEnvironmentVariable("SKELVANE_CONFIG");
  if (!overridden.isEmpty()) return overridden;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Skelvane/skelvane.conf");
}

QString AppConfig::value(const QString& key) {
  QFile file(path());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream in(&file);
  in.setCodec("UTF-8");
  QString line;
  while (in.readLineInto(&line)) {
    const QString text = line.trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('#')) ||
        text.startsWith(QLatin1Char('[')))
      continue;
    // The first equals sign splits the line, so `a=b=c` gives key `a` and value `b=c`.
    const int equals = text.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    if (text.left(equals).trimmed() == key) return unquoted(text.mid(equals + 1).trimmed());
  }
  return {};
}

bool AppConfig::append(const QString& key, const QString& value) {
  const QString file = path();
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile out(file);
  const bool isNew = !out.exists();
  bool endsInLineFeed = true;
  if (!isNew && out.open(QIODevice::ReadOnly)) {
    endsInLineFeed = out.size() == 0 || (out.seek(out.size() - 1) && out.read(1) == "\n");
    out.close();
  }
  if (!out.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
  // Comes before the value is written, so the text goes into a file already restricted.
  if (isNew) out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Without this line feed the new key would be joined to an unfinished last line.
  if (!endsInLineFeed) out.write("\n");
  out.write((key + QLatin1Char('=') + value + QLatin1Char('\n')).toUtf8());
  return out.flush();
}

QString AppConfig::crashReportDsn() { return value(QStringLiteral("crashReportDsn")); }

QString AppConfig::defaultAccountLogin() { return value(QStringLiteral("defaultAccountLogin")); }

QString AppConfig::defaultAccountPassword() { return value(QStringLiteral("defaultAccountPassword")); }

}  // namespace skelvane
