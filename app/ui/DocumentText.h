#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace skelvane {

// The text of a document among the program's resources ("qrc:") or of a local
// file, read when its source is set: QML itself only reads such files through
// XMLHttpRequest, which warns that local reads will be refused.
class DocumentText : public QObject {
  Q_OBJECT
  Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QString text READ text NOTIFY textChanged)
 public:
  QUrl source() const { return source_; }
  void setSource(const QUrl& source);
  // Empty when the document cannot be read.
  QString text() const { return text_; }

 Q_SIGNALS:
  void sourceChanged();
  void textChanged();

 private:
  QUrl source_;
  QString text_;
};

}  // namespace skelvane
