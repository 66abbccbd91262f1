/*
 * Replaces the services behind the registry with objects that do no network, file or decoding
 * work. The factories for the assistant, session, loader, cache and depth data return a new fake
 * on every call, and what is passed along the chain is kept in public members: a session holds its
 * assistant and a loader its session. A test can therefore fill in the data it needs, run the
 * shell code and then look at how the parts were connected. Methods without a recorded effect do
 * nothing or return a fixed, empty or null value.
 */
#pragma once

// Small stand-ins for the components the registry hands out, for tests of
// the shell alone.
#include <QMap>
#include <QPair>

#include "base/ISecureDataCache.h"
#include "base/ServiceRegistry.h"
#include "weather/MeteoEntityAssistant.h"

namespace skelvane::test {

// A credential store in memory.
class MemoryStore : public ISecureDataCache {
 public:
  // A kind that was never stored gives an empty string, and storing a kind twice keeps the later
  // text.
  QString value(int kind) override { return values.value(kind); }
  void setValue(int kind, const QString& text) override { values.insert(kind, text); }
  QMap<int, QString> values;
};

struct FakeAssistant : MeteoEntityAssistant {};
struct FakeAssistantFactory : IMeteoEntityAssistantFactory {
  std::shared_ptr<IMeteoEntityAssistant> create() override {
    ++made;
    return std::make_shared<FakeAssistant>();
  }
  // Counts the calls of create, so a test can tell whether an assistant was shared or made again.
  int made = 0;
};

// Only the id, the description and the two corner points vary. The rest is fixed, so entries that
// differ in steps, frame count or entities need a class of their own.
struct FakeEntry : IResourceEntity {
  FakeEntry(int id, QString description, GeoPoint ne = {}, GeoPoint sw = {})
      : id_(id), description_(std::move(description)), ne_(ne), sw_(sw) {}
  int id() const override { return id_; }
  QString description() const override { return description_; }
  GeoPoint pointNE() const override { return ne_; }
  GeoPoint pointSW() const override { return sw_; }
  int latitudeStep() const override { return 1000; }
  int longitudeStep() const override { return 1000; }
  int framesCount() const override { return 240; }
  int timeStep() const override { return 3; }
  bool isInteractive() const override { return true; }
  int extraValue() const override { return 0; }
  std::vector<int> meteoEntities() const override { return {1}; }
  int id_;
  QString description_;
  GeoPoint ne_, sw_;
};

// Logging in changes nothing: credentials and token stay null, and the entries are there from the
// moment a test fills them in. All entries and available entries are the same list.
struct FakeSession : IDataServiceSession {
  void login(const QString&, const QString&) override {}
  SharedCredentials credentials() const override { return nullptr; }
  SharedResourceToken resourceToken() const override { return nullptr; }
  std::vector<std::shared_ptr<IResourceEntity>> allEntries() const override { return entries; }
  std::vector<std::shared_ptr<IResourceEntity>> availableEntries() const override { return entries; }
  std::shared_ptr<IResourceEntity> entryById(int resourceId) const override {
    // The first match wins if two entries share an id; an unknown id gives null.
    for (const auto& entry : entries)
      if (entry->id() == resourceId) return entry;
    return nullptr;
  }
  std::vector<std::shared_ptr<IResourceEntity>> entries;
  std::shared_ptr<IMeteoEntityAssistant> assistant;
};
struct FakeSessionFactory : IDataServiceSessionFactory {
  std::shared_ptr<IDataServiceSession> create(std::shared_ptr<IMeteoEntityAssistant> assistant) override {
    auto session = std::make_shared<FakeSession>();
    session->assistant = std::move(assistant);
    return session;
  }
};

// Nothing is ever loaded and the callback is not stored, so code that waits for a result or an
// error from this loader will not get one.
struct FakeLoader : IWeatherLoader {
  void setCallback(IWeatherLoaderCallback*) override {}
  void setDownloadFolder(const QString&) override {}
  void setUserAgent(const QString& text) override { userAgent = text; }
  void load(const GeoRegion&, const std::vector<int>&, const QDateTime&, const QDateTime&, int, int) override {}
  void stop() override {}
  void cancel() override {}
  void abandon() override {}
  void acceptSuggestion() override {}
  void rejectSuggestion() override {}
  QString userAgent;
  std::shared_ptr<IDataServiceSession> session;
};
struct FakeLoaderFactory : IDataLoaderFactory {
  // The assistant argument is dropped; the one given to the session can still be reached through
  // the loader's session.
  std::shared_ptr<IWeatherLoader> create(std::shared_ptr<IDataServiceSession> session,
                                         std::shared_ptr<IMeteoEntityAssistant>) override {
    auto loader = std::make_shared<FakeLoader>();
    loader->session = std::move(session);
    return loader;
  }
};

// Tests put their files straight into the map, keyed by entity first and resource second, because
// addFile refuses everything.
struct FakeCache : IWeatherCache {
  bool addFile(const QString&, int) override { return false; }
  bool hasData(int meteoEntity, int resourceId) const override { return contains(meteoEntity, resourceId); }
  bool contains(int meteoEntity, int resourceId) const override { return paths.contains({meteoEntity, resourceId}); }
  // Stays empty even when the map has entries for the entity, so a listing cannot be tested with
  // this fake.
  QStringList files(int) const override { return {}; }
  // A pair that is not in the map gives an empty path, not an error.
  QString filePath(int meteoEntity, int resourceId) const override { return paths.value({meteoEntity, resourceId}); }
  void remove(int meteoEntity, int resourceId) override { paths.remove({meteoEntity, resourceId}); }
  void removeFile(const QString& path) override {
    // One path may be stored under several pairs, and all of them go. The keys come as a list of
    // their own, so removing from the map does not disturb the loop.
    for (const auto& key : paths.keys(path)) paths.remove(key);
  }
  void clear() override { paths.clear(); }
  QMap<QPair<int, int>, QString> paths;
};
struct FakeCacheFactory : IWeatherCacheFactory {
  std::shared_ptr<IWeatherCache> create(std::shared_ptr<IMeteoEntityAssistant>) override {
    return std::make_shared<FakeCache>();
  }
};

struct FakeWeatherFileFactory : IWeatherFileFactory {
  // Hands out no file object at all, so code under test must not get as far as opening a weather
  // file.
  std::shared_ptr<IWeatherFile> create() override { return nullptr; }
};

// Depth 0 everywhere and no handle, whether or not a file was opened.
struct FakeDepthData : IDepthData {
  void open(const QString&) override {}
  void close() override {}
  double depthAt(double, double) const override { return 0.0; }
  BinaryResourceHandle handle() const override { return nullptr; }
};
struct FakeDepthDataFactory : IDepthDataFactory {
  std::shared_ptr<IDepthData> create() override { return std::make_shared<FakeDepthData>(); }
};

}  // namespace skelvane::test
