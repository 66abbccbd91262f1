/*
 * Keeps named texts as lines of one file and caches nothing: read() and write() both parse the
 * file anew through readEntries(), and write() puts the merged entries back as a whole.
 */
#include "base/CredentialFile.h"

#include "base/WholeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>

namespace skelvane {

namespace {

QMap<QString, QString> readEntries(const QString& path) {
  QMap<QString, QString> entries;
  QFile file(path);
  // A file that cannot be opened yields no entries, so read() then returns an empty text for every
  // name.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entries;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    const int equals = line.indexOf(QLatin1Char('='));
    // Splits at the first '=', so "a=b=c" is the name "a" with the text "b=c". Lines without a
    // name are dropped, and the last of two equal names wins.
    if (equals > 0) entries.insert(line.left(equals), line.mid(equals + 1));
  }
  return entries;
}

}  // namespace

CredentialFile::CredentialFile(QString path) : path_(std::move(path)) {}

QString CredentialFile::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Skelvane/credentials");
}

QString CredentialFile::read(const QString& name) { return readEntries(path_).value(name); }

bool CredentialFile::write(const QString& name, const QString& text) {
  QMap<QString, QString> entries = readEntries(path_);
  entries.insert(name, text);
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QByteArray lines;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it)
    lines += (it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n')).toUtf8();
  return writeWholeFile(path_, lines, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString CredentialFile::description() const { return QStringLiteral("file ") + path_; }

}  // namespace skelvane
