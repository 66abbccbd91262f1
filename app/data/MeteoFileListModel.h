#pragma once

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

#include "base/IWeatherFileInventoryAssistant.h"
#include "base/IWeatherRequestPatternAssistant.h"
#include "data/MeteoFileListElement.h"

namespace skelvane {

// The downloaded forecast files (described by their sidecars) or the saved
// custom requests ("favourites"), newest first, and their deletion.
class MeteoFileListModel : public QObject {
  Q_OBJECT
  Q_CLASSINFO("DefaultProperty", "data")
  Q_PROPERTY(QQmlListProperty<skelvane::MeteoFileListElement> data READ data NOTIFY dataChanged)
  Q_PROPERTY(bool favorite READ favorite WRITE setFavorite NOTIFY favoriteChanged)
 public:
  struct Services {
    std::shared_ptr<IMeteoEntityAssistant> assistant;
    std::function<std::shared_ptr<IWeatherFileInventoryAssistant>()> inventoryAssistant;
    std::function<std::shared_ptr<IWeatherRequestPatternAssistant>()> patternAssistant;
  };

  explicit MeteoFileListModel(QObject* parent = nullptr);
  MeteoFileListModel(Services services, QObject* parent = nullptr);

  QQmlListProperty<MeteoFileListElement> data();
  bool favorite() const { return favorite_; }
  void setFavorite(bool value) { favorite_ = value; }

  Q_INVOKABLE void fill();
  Q_INVOKABLE skelvane::MeteoFileListElement* get(int index) const;
  Q_INVOKABLE skelvane::MeteoFileListElement* get(const QString& fileName);
  // Deletes a listed file (and, for downloads, its sidecar); only files
  // inside the list's own folder are touched. False when refused.
  Q_INVOKABLE bool deleteFile(const QString& fileName);
  Q_INVOKABLE void setRequiredEntities(const QVector<int>& entities);

  std::vector<MeteoFileRecord> listDownloads() const;
  std::vector<MeteoFileRecord> listFavourites() const;

 Q_SIGNALS:
  void dataChanged();
  void favoriteChanged();

 private:
  static int count(QQmlListProperty<MeteoFileListElement>* list);
  static MeteoFileListElement* at(QQmlListProperty<MeteoFileListElement>* list, int index);
  // The canonical path of a file inside the list's folder, else empty.
  QString ownFile(const QString& path) const;

  Services services_;
  QList<MeteoFileListElement*> elements_;
  bool favorite_ = false;
  QVector<int> requiredEntities_;
};

}  // namespace skelvane
