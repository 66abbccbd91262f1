#pragma once

#include <QObject>
#include <QString>

namespace skelvane {

// One row of the map-type list: its caption and its index in the table.
class MapTypeElement : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
  Q_PROPERTY(int id READ id NOTIFY idChanged)
 public:
  MapTypeElement() = default;
  MapTypeElement(QString caption, int id) : caption_(std::move(caption)), id_(id) {}

  QString caption() const { return caption_; }
  int id() const { return id_; }

 Q_SIGNALS:
  void captionChanged();
  void idChanged();

 private:
  QString caption_;
  int id_ = -1;
};

}  // namespace skelvane
