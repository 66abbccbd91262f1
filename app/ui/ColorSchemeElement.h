#pragma once

#include <QObject>
#include <QString>

namespace skelvane {

// One installed colour scheme: its name and its place in the list.
class ColorSchemeElement : public QObject {
  Q_OBJECT
  Q_PROPERTY(int id READ id NOTIFY idChanged)
  Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
 public:
  ColorSchemeElement() = default;
  ColorSchemeElement(QString caption, int id) : caption_(std::move(caption)), id_(id) {}

  int id() const { return id_; }
  QString caption() const { return caption_; }

 Q_SIGNALS:
  void idChanged();
  void captionChanged();

 private:
  QString caption_;
  int id_ = -1;
};

}  // namespace skelvane
