#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "data/IResourceEntity.h"
#include "weather/IMeteoEntityAssistant.h"

namespace skelvane {

// The data-service login and catalogue, one per process.
class IDataServiceSession : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~IDataServiceSession() override = default;
  // Every catalogue entry of the last login, in the catalogue's order.
  virtual std::vector<std::shared_ptr<IResourceEntity>> allEntries() const = 0;
  virtual std::shared_ptr<IResourceEntity> entryById(int resourceId) const = 0;

 Q_SIGNALS:
  void accountUpdated();
};

class IDataServiceSessionFactory {
 public:
  virtual ~IDataServiceSessionFactory() = default;
  virtual std::shared_ptr<IDataServiceSession> create(std::shared_ptr<IMeteoEntityAssistant> assistant) = 0;
};

}  // namespace skelvane
