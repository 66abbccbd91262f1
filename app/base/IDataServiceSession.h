#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "base/IMeteoEntityAssistant.h"
#include "base/IResourceEntity.h"
#include "base/LoginError.h"
#include "base/ServiceHandles.h"

namespace skelvane {

// The data-service login and catalogue, one per process.
class IDataServiceSession : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~IDataServiceSession() override = default;

  // Starts a login in the background; the signals tell its outcome.
  virtual void login(const QString& user, const QString& password) = 0;
  // The pair of the last successful login (empty before); shared with the
  // caller, so a later login never frees them under it.
  virtual SharedCredentials credentials() const = 0;
  virtual SharedResourceToken resourceToken() const = 0;
  // Every catalogue entry of the last login, in the catalogue's order.
  virtual std::vector<std::shared_ptr<IResourceEntity>> allEntries() const = 0;
  // The entries that offer at least one meteo entity, or the default entry.
  virtual std::vector<std::shared_ptr<IResourceEntity>> availableEntries() const = 0;
  // The first of allEntries with that id, else empty.
  virtual std::shared_ptr<IResourceEntity> entryById(int resourceId) const = 0;

 Q_SIGNALS:
  void loginSucceeded();
  void loginFailed(skelvane::LoginError::Enum error, const QString& description);
  void accountUpdated();
};

class IDataServiceSessionFactory {
 public:
  virtual ~IDataServiceSessionFactory() = default;
  virtual std::shared_ptr<IDataServiceSession> create(std::shared_ptr<IMeteoEntityAssistant> assistant) = 0;
};

}  // namespace skelvane
