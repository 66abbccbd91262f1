/*
 * Logs in to the forecast-data service on a pool thread and keeps the resource catalogue it
 * returns. loginWorker builds credentials, client and token in turn; with a token the catalogue
 * replaces the stored state in one step, and without one a built-in entry is offered if nothing
 * else is available. One mutex guards lists, credentials and token, another the count of running
 * logins that the destructor waits on. Signals are emitted on the worker thread after the state
 * lock is released, so directly called receivers can use the getters.
 */
#include "data/DataServiceSession.h"
#include "data/EntityLists.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "base/MeteoEntityId.h"
#include "data/ResourceEntity.h"

namespace skelvane {

namespace {

constexpr int kDescriptionBufferSize = 1024;
// This entry is always offered to the user, whatever the catalogue says.
constexpr int kAlwaysInteractiveEntry = 27;


// Combined entities the program draws from entities it already has.
void appendCombinedEntities(std::vector<int>& entities) {
  // Combined entities go after the plain ones, and only if not listed already. Wind, Pressure,
  // Precipitation and Wave together gain both Combo and WindWave.
  if (holdsEntity(entities, MeteoEntityId::Wind) && holdsEntity(entities, MeteoEntityId::Pressure) &&
      holdsEntity(entities, MeteoEntityId::Precipitation) && !holdsEntity(entities, MeteoEntityId::Combo))
    entities.push_back(MeteoEntityId::Combo);
  if (holdsEntity(entities, MeteoEntityId::Wind) && holdsEntity(entities, MeteoEntityId::Wave) &&
      !holdsEntity(entities, MeteoEntityId::WindWave))
    entities.push_back(MeteoEntityId::WindWave);
}

// Lets a unique_ptr destroy the client on each way out of loginWorker.
struct ClientDeleter {
  void operator()(std::remove_pointer_t<ClientHandle>* client) const { zarvoDestroyClient(client); }
};

}  // namespace

DataServiceSession::DataServiceSession(std::shared_ptr<IMeteoEntityAssistant> assistant)
    : assistant_(std::move(assistant)) {
  // Registered under both spellings, since queued connections look an argument type up by the name
  // written in the signal.
  qRegisterMetaType<LoginError::Enum>("LoginError::Enum");
  qRegisterMetaType<LoginError::Enum>("skelvane::LoginError::Enum");
}

DataServiceSession::~DataServiceSession() { waitForLogins(); }

std::shared_ptr<IResourceEntity> DataServiceSession::defaultEntry() {
  return std::make_shared<ResourceEntity>(
      1, QStringLiteral("Global forecast:1.0&deg;/100km, 240 hours"), GeoPoint(75.0, 180.0), GeoPoint(-75.0, -180.0),
      1000, 1000, 240, 3, true, 0,
      std::vector<int>{MeteoEntityId::Wind, MeteoEntityId::Pressure, MeteoEntityId::Precipitation,
                       MeteoEntityId::Combo, MeteoEntityId::Temperature});
}

void DataServiceSession::login(const QString& user, const QString& password) {
  {
    std::lock_guard<std::mutex> lock(runningMutex_);
    // Counted before the worker is queued; otherwise the destructor could see zero while a login
    // is still waiting for a thread.
    ++running_;
  }
  // The worker keeps the session alive while it runs when the session is
  // shared; otherwise the destructor waits for it.
  std::shared_ptr<DataServiceSession> self = weak_from_this().lock();
  QtConcurrent::run(QThreadPool::globalInstance(), [this, self, user, password]() {
    loginWorker(user, password);
    std::lock_guard<std::mutex> lock(runningMutex_);
    // Counted down before the lambda releases self: if that is the last reference, the destructor
    // runs on this thread and must not wait for its own login.
    --running_;
    // Notified with the lock held, so a waiting destructor cannot go on and destroy the condition
    // variable during this call.
    runningChanged_.notify_all();
  });
}

void DataServiceSession::waitForLogins() {
  std::unique_lock<std::mutex> lock(runningMutex_);
  runningChanged_.wait(lock, [this]() { return running_ == 0; });
}

void DataServiceSession::loginWorker(const QString& user, const QString& password) {
  SharedCredentials credentials =
      shareCredentials(zarvoCreateCredentials(user.toUtf8().constData(), password.toUtf8().constData()));
  const QByteArray endpoint = dataServiceEndpoint().toLocal8Bit();
  std::unique_ptr<std::remove_pointer_t<ClientHandle>, ClientDeleter> client(
      zarvoCreateClient(endpoint.constData(), credentials.get()));
  SharedResourceToken token = shareResourceToken(zarvoCreateResourceToken(client.get()));
  // A failed login leaves an earlier catalogue, its credentials and its token in place.
  if (!token) {
    credentials.reset();
    addDefaultEntry();
    Q_EMIT loginFailed(LoginError::NoCatalogue, QString());
    return;
  }
  // Stored before the signals, so that receivers already find the new catalogue.
  takeCatalogue(std::move(credentials), std::move(token));
  Q_EMIT accountUpdated();
  Q_EMIT loginSucceeded();
}

void DataServiceSession::takeCatalogue(SharedCredentials credentials, SharedResourceToken token) {
  // Built in local lists without the lock: getters are not held up by the reading and never see
  // half a catalogue.
  std::vector<std::shared_ptr<IResourceEntity>> all;
  std::vector<std::shared_ptr<IResourceEntity>> available;
  const int32_t count = zarvoResourceEntriesCount(token.get());
  for (int32_t i = 0; i < count; ++i) {
    ResourceEntryHandle handle = zarvoCreateResourceEntry(token.get(), static_cast<uint32_t>(i));
    if (!handle) continue;
    const auto entry = readEntry(handle);
    // readEntry has copied what it needs, so the handle can go at once.
    zarvoDestoryResourceEntry(handle);
    all.push_back(entry);
    // Entries with no known entity stay findable through entryById but are not offered. The
    // offered ones are separate objects, not shared with the full list.
    if (!entry->meteoEntities().empty()) {
      available.push_back(std::make_shared<ResourceEntity>(
          entry->id(), entry->description(), entry->pointNE(), entry->pointSW(), entry->latitudeStep(),
          entry->longitudeStep(), entry->framesCount(), entry->timeStep(), entry->isInteractive(),
          entry->extraValue(), entry->meteoEntities()));
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  all_ = std::move(all);
  available_ = std::move(available);
  credentials_ = std::move(credentials);
  token_ = std::move(token);
}

std::shared_ptr<IResourceEntity> DataServiceSession::readEntry(ResourceEntryHandle entry) const {
  const int32_t id = zarvoGetResourceEntryId(entry);
  char buffer[kDescriptionBufferSize] = {};
  const QString description = zarvoGetResourceEntryDescription(entry, buffer, kDescriptionBufferSize) == 1
                                  ? QString::fromLatin1(buffer)
                                  : QStringLiteral("undefined");
  const ServiceRegion region = zarvoGetResourceEntryRegion(entry);
  // The region comes in thousandths of a degree: a top of 75000 becomes 75.0.
  const GeoPoint pointNE(region.top / 1000.0, region.right / 1000.0);
  const GeoPoint pointSW(region.bottom / 1000.0, region.left / 1000.0);
  const bool interactive = zarvoIsResourceEntryInteractive(entry) != 0 || id == kAlwaysInteractiveEntry;

  std::vector<int> entities;
  const int32_t idCount = zarvoGetResourceEntryMeteoIdsCount(entry);
  for (int32_t j = 0; j < idCount; ++j) {
    // 0 stands for no matching entity. Several service ids may map to the same entity, which is
    // kept once; without an assistant the list stays empty.
    const int entity = assistant_ ? assistant_->meteoEntityOf(zarvoGetResourceEntryMeteoId(entry, j)) : 0;
    if (entity != 0 && !holdsEntity(entities, entity)) entities.push_back(entity);
  }
  appendCombinedEntities(entities);
  return std::make_shared<ResourceEntity>(id, description, pointNE, pointSW, zarvoGetResourceEntryLatitudeStep(entry),
                                          zarvoGetResourceEntryLongitudeStep(entry),
                                          zarvoGetResourceEntryFramesCount(entry),
                                          zarvoGetResourceEntryTimeStep(entry), interactive, 0, std::move(entities));
}

void DataServiceSession::addDefaultEntry() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The built-in entry joins only an empty list, and the next successful login replaces it along
    // with the list.
    if (!available_.empty()) return;
    available_.push_back(defaultEntry());
  }
  Q_EMIT accountUpdated();
}

SharedCredentials DataServiceSession::credentials() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return credentials_;
}

SharedResourceToken DataServiceSession::resourceToken() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return token_;
}

std::vector<std::shared_ptr<IResourceEntity>> DataServiceSession::allEntries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return all_;
}

std::vector<std::shared_ptr<IResourceEntity>> DataServiceSession::availableEntries() const {
  // The caller gets its own list of shared pointers, which stays valid when a later login swaps
  // the catalogue.
  std::lock_guard<std::mutex> lock(mutex_);
  return available_;
}

std::shared_ptr<IResourceEntity> DataServiceSession::entryById(int resourceId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Searches the full catalogue, and the first match wins; before the first successful login there
  // is nothing to find.
  for (const auto& entry : all_)
    if (entry->id() == resourceId) return entry;
  return nullptr;
}

std::shared_ptr<IDataServiceSession> DataServiceSessionFactory::create(
    std::shared_ptr<IMeteoEntityAssistant> assistant) {
  // Shared ownership from the start lets login find an owner through weak_from_this and keep the
  // session alive while a worker runs.
  return std::make_shared<DataServiceSession>(std::move(assistant));
}

}  // namespace skelvane
