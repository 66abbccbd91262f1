#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "base/IMeteoEntity.h"

namespace skelvane {

// One meteo button of the toolbar: the entity it stands for, its state (one
// of the MeteoButtonState flags) and the progress of a running download.
// Made only by MeteoButtonModel, which owns it.
class MeteoButton : public QObject {
  Q_OBJECT
  Q_PROPERTY(int type READ type NOTIFY typeChanged)
  Q_PROPERTY(int state READ state WRITE setState NOTIFY stateChanged)
  Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)
  Q_PROPERTY(QString image READ image NOTIFY imageChanged)
  Q_PROPERTY(QString baseImage READ baseImage NOTIFY baseImageChanged)
  Q_PROPERTY(QString titleMeteo READ titleMeteo NOTIFY titleChanged)
  Q_PROPERTY(double downloadingProgress READ downloadingProgress NOTIFY downloadingProgressChanged)
 public:
  // QML may make one for its registration; it stands for no entity.
  MeteoButton() = default;
  explicit MeteoButton(std::shared_ptr<IMeteoEntity> entity, int state = 1);

  int type() const;
  int state() const { return state_; }
  void setState(int state);
  bool isVisible() const;
  void setVisible(bool visible);
  QString image() const;
  QString baseImage() const;
  QString titleMeteo() const;
  double downloadingProgress() const { return downloadingProgress_; }
  // Values outside 0..1 are clamped; a value that is not a finite number
  // (a download of unknown size) counts as no progress yet.
  void setDownloadingProgress(double progress);

 Q_SIGNALS:
  void typeChanged();
  void stateChanged();
  void visibleChanged();
  void imageChanged();
  void baseImageChanged();
  void titleChanged();
  void downloadingProgressChanged();

 private:
  std::shared_ptr<IMeteoEntity> entity_;
  int state_ = 1;
  double downloadingProgress_ = 0.0;
};

}  // namespace skelvane
