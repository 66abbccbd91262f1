#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace skelvane {

// A group of consecutive time steps of the timeline (a day, or an hour when
// the whole forecast lies within one day), with captions of three lengths.
class DateLabel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString smallTitle READ smallTitle CONSTANT)
  Q_PROPERTY(QString tinyTitle READ tinyTitle CONSTANT)
  Q_PROPERTY(int startFrame MEMBER startFrame_ NOTIFY framesChanged)
  Q_PROPERTY(int endFrame MEMBER endFrame_ NOTIFY framesChanged)
 public:
  DateLabel() = default;
  DateLabel(QDateTime time, int startFrame, int endFrame)
      : time_(std::move(time)), startFrame_(startFrame), endFrame_(endFrame) {}

  QString title() const;
  QString smallTitle() const;
  QString tinyTitle() const { return QString::number(time_.date().day()); }
  int startFrame() const { return startFrame_; }
  int endFrame() const { return endFrame_; }

 Q_SIGNALS:
  // Lets QML bind to the frame range; written only while the sequence is built.
  void framesChanged();

 private:
  QDateTime time_;
  int startFrame_ = 0;
  int endFrame_ = 0;
};

}  // namespace skelvane
