#pragma once

#include <memory>
#include <vector>

#include "base/IDataServiceSession.h"

namespace skelvane::test {

// A session that never logs in and offers a fixed list of entries.
struct FixedSession : IDataServiceSession {
  void login(const QString&, const QString&) override {}
  SharedCredentials credentials() const override { return nullptr; }
  SharedResourceToken resourceToken() const override { return nullptr; }
  std::vector<std::shared_ptr<IResourceEntity>> allEntries() const override { return entries; }
  std::vector<std::shared_ptr<IResourceEntity>> availableEntries() const override { return entries; }
  std::shared_ptr<IResourceEntity> entryById(int id) const override {
    for (const auto& e : entries)
      if (e->id() == id) return e;
    return nullptr;
  }
  // As after a login that renewed the catalogue.
  void update() { Q_EMIT accountUpdated(); }
  std::vector<std::shared_ptr<IResourceEntity>> entries;
};

}  // namespace skelvane::test
