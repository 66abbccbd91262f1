#pragma once

#include <condition_variable>
#include <mutex>

#include "base/IDataServiceSession.h"

namespace skelvane {

// Logs in to the forecast-data service on Qt's global thread pool and keeps
// the credentials, the catalogue token and the catalogue entries.
class DataServiceSession : public IDataServiceSession, public std::enable_shared_from_this<DataServiceSession> {
  Q_OBJECT
 public:
  explicit DataServiceSession(std::shared_ptr<IMeteoEntityAssistant> assistant);
  ~DataServiceSession() override;

  void login(const QString& user, const QString& password) override;
  SharedCredentials credentials() const override;
  SharedResourceToken resourceToken() const override;
  std::vector<std::shared_ptr<IResourceEntity>> allEntries() const override;
  std::vector<std::shared_ptr<IResourceEntity>> availableEntries() const override;
  std::shared_ptr<IResourceEntity> entryById(int resourceId) const override;

  // The blocking login; login() runs it on a pool thread.
  void loginWorker(const QString& user, const QString& password);
  // Waits for the logins that are running (tests, shutdown).
  void waitForLogins();

  // The entry shown when no catalogue could be fetched.
  static std::shared_ptr<IResourceEntity> defaultEntry();

 private:
  void addDefaultEntry();
  void takeCatalogue(SharedCredentials credentials, SharedResourceToken token);
  std::shared_ptr<IResourceEntity> readEntry(ResourceEntryHandle entry) const;

  const std::shared_ptr<IMeteoEntityAssistant> assistant_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<IResourceEntity>> available_;
  std::vector<std::shared_ptr<IResourceEntity>> all_;
  SharedCredentials credentials_;
  SharedResourceToken token_;

  std::mutex runningMutex_;
  std::condition_variable runningChanged_;
  int running_ = 0;
};

class DataServiceSessionFactory : public IDataServiceSessionFactory {
 public:
  std::shared_ptr<IDataServiceSession> create(std::shared_ptr<IMeteoEntityAssistant> assistant) override;
};

}  // namespace skelvane
