/*
 * Reads a document when its source address changes, and signals the text only if it differs from
 * the last.
 */
#include "ui/DocumentText.h"

#include <QFile>
#include <QtDebug>

namespace skelvane {

namespace {

QString pathOf(const QUrl& url) {
  // QFile marks resources with a leading colon: "qrc:/a/b.txt" becomes ":/a/b.txt".
  if (url.scheme() == QLatin1String("qrc")) return QLatin1Char(':') + url.path();
  // Other schemes give an empty path, which fails to open and so clears the text.
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void DocumentText::setSource(const QUrl& source) {
  if (source == source_) return;
  source_ = source;
  Q_EMIT sourceChanged();
  QFile file(pathOf(source));
  QString text;
  if (file.open(QIODevice::ReadOnly))
    text = QString::fromUtf8(file.readAll());
  else if (!source.isEmpty())
    qWarning() << "The document" << source.toString() << "cannot be read";
  if (text == text_) return;
  text_ = text;
  Q_EMIT textChanged();
}

}  // namespace skelvane
