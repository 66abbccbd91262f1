#pragma once

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <memory>

#include "base/IDataServiceSession.h"
#include "data/ResourceElement.h"

namespace skelvane {

// The interactive catalogue entries of one resolution class, rebuilt at
// every catalogue update. Former elements stay children of the model, so
// QML objects that still hold one keep a valid object.
class ResourceListModel : public QObject {
  Q_OBJECT
  Q_CLASSINFO("DefaultProperty", "data")
  Q_PROPERTY(QQmlListProperty<skelvane::ResourceElement> data READ data NOTIFY dataChanged)
  Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY filterChanged)
  Q_PROPERTY(QString filterName READ filterName NOTIFY filterNameChanged)
 public:
  explicit ResourceListModel(QObject* parent = nullptr);
  ResourceListModel(std::shared_ptr<IDataServiceSession> session, std::shared_ptr<IAppSettings> settings,
                    QObject* parent = nullptr);

  QQmlListProperty<ResourceElement> data();
  int filter() const { return filter_; }
  void setFilter(int value);
  QString filterName() const;

  Q_INVOKABLE void update();
  Q_INVOKABLE int getSize() const { return elements_.size(); }
  Q_INVOKABLE skelvane::ResourceElement* get(int index) const;
  Q_INVOKABLE skelvane::ResourceElement* getById(int id) const;

  // Whether the filter lists an interactive entry.
  static bool passes(int filter, const IResourceEntity& entry);

 Q_SIGNALS:
  void dataChanged();
  void filterChanged();
  void filterNameChanged();

 public Q_SLOTS:
  void onAccountUpdated();

 private:
  static int count(QQmlListProperty<ResourceElement>* list);
  static ResourceElement* at(QQmlListProperty<ResourceElement>* list, int index);

  std::shared_ptr<IDataServiceSession> session_;
  std::shared_ptr<IAppSettings> settings_;
  QList<ResourceElement*> elements_;
  int filter_ = 0;
};

}  // namespace skelvane
