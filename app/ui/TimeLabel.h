#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace skelvane {

// One time step of the timeline with its ready-made captions.
class TimeLabel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QDateTime value READ value NOTIFY valueChanged)
  Q_PROPERTY(QString hourCaption READ hourCaption NOTIFY hourCaptionChanged)
  Q_PROPERTY(QString timeCaption READ timeCaption NOTIFY timeCaptionChanged)
  Q_PROPERTY(QString dateCaption READ dateCaption NOTIFY dateCaptionChanged)
 public:
  TimeLabel() = default;
  explicit TimeLabel(QDateTime value) : value_(std::move(value)) {}

  QDateTime value() const { return value_; }
  QString hourCaption() const;
  QString timeCaption() const { return value_.toString(QStringLiteral("hh:mm")); }
  QString dateCaption() const;

 Q_SIGNALS:
  void valueChanged();
  void hourCaptionChanged();
  void timeCaptionChanged();
  void dateCaptionChanged();

 private:
  QDateTime value_;
};

// "Mon 14 Dec" with English day and month names.
QString dayDateCaption(const QDate& date);

}  // namespace skelvane
