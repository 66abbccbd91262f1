#pragma once

#include <QObject>
#include <QQmlListProperty>
#include <memory>

#include "base/IAppSettings.h"
#include "base/IDataServiceSession.h"
#include "base/IMeteoEntityBox.h"
#include "base/IWeatherCache.h"
#include "base/QmlObjectList.h"
#include "ui/MeteoButton.h"

namespace skelvane {

// The toolbar's meteo buttons: one per entity of the meteo entity box, in the
// box's order, split into the buttons that fit on the toolbar and the rest
// (behind "More"), each in the state the settings and the weather cache give
// it, or downloading while the window reports a download's progress.
class MeteoButtonModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QQmlListProperty<skelvane::MeteoButton> data READ data NOTIFY dataChanged)
  Q_PROPERTY(QQmlListProperty<skelvane::MeteoButton> toolbar READ toolbar NOTIFY toolbarChanged)
  Q_PROPERTY(QQmlListProperty<skelvane::MeteoButton> hidden READ hidden NOTIFY hiddenChanged)
  Q_PROPERTY(bool excludeInvisible READ excludeInvisible WRITE setExcludeInvisible NOTIFY excludeInvisibleChanged)
 public:
  MeteoButtonModel();
  MeteoButtonModel(std::shared_ptr<IMeteoEntityBox> box, std::shared_ptr<IAppSettings> settings,
                   std::shared_ptr<IDataServiceSession> session, std::shared_ptr<IWeatherCache> cache);

  QQmlListProperty<MeteoButton> data() { return data_.property(this); }
  QQmlListProperty<MeteoButton> toolbar() { return toolbar_.property(this); }
  QQmlListProperty<MeteoButton> hidden() { return hidden_.property(this); }
  const QList<MeteoButton*>& buttons() const { return data_.items(); }
  const QList<MeteoButton*>& toolbarButtons() const { return toolbar_.items(); }
  const QList<MeteoButton*>& hiddenButtons() const { return hidden_.items(); }
  bool excludeInvisible() const { return excludeInvisible_; }
  void setExcludeInvisible(bool value);

  // How many buttons fit on the toolbar; one count for every model of the
  // process (4 at start).
  static int toolbarCapacity();

  // A single button behind "More" would take the place of the "More" button
  // itself: then one button less stays on the toolbar, so that two go behind it.
  Q_INVOKABLE void setToolbarCapacity(int newCap);
  Q_INVOKABLE void updateData();
  Q_INVOKABLE void updateButtonState();
  Q_INVOKABLE void updateDownloadingState(int meteoEntityId, double progress);
  Q_INVOKABLE void rollbackDownloadingState(int meteoEntityId);

 public Q_SLOTS:
  void onMeteoEntityChanged(int) { updateButtonState(); }
  void onAccountUpdated() { updateButtonState(); }
  void onCacheUpdated() { updateButtonState(); }
  void onResolutionChanged(int) { updateData(); }

 Q_SIGNALS:
  void dataChanged();
  void toolbarChanged();
  void hiddenChanged();
  void excludeInvisibleChanged();

 private:
  // Selected for the current entity, else Downloaded when the cache holds it
  // for the active resolution (or among the user's own files), else Normal.
  int stateOf(int meteoEntity) const;
  MeteoButton* buttonOf(int meteoEntity) const;

  std::shared_ptr<IMeteoEntityBox> box_;
  std::shared_ptr<IAppSettings> settings_;
  std::shared_ptr<IDataServiceSession> session_;
  std::shared_ptr<IWeatherCache> cache_;
  // `data_` owns the buttons; the other two only list them.
  QmlObjectList<MeteoButton> data_;
  QmlObjectList<MeteoButton> toolbar_;
  QmlObjectList<MeteoButton> hidden_;
  bool excludeInvisible_ = true;
};

}  // namespace skelvane
