/*
 * Indexes a GRIB file by valid time and serves its time steps and decoded messages. Load opens the
 * stream and hands this object to the scanner, which reports messages through Add; Add keeps the
 * entries sorted, and Group then cuts them into the runs of equal time that GetCompound and
 * CompoundIndexAt work on. Decoding goes through a cache of weak references, so a message is
 * shared while somebody holds it. Index, stream and cache each have their own mutex.
 */
#include "parse/index/BaseGribFile.h"

#include <algorithm>
#include <iterator>

#include "parse/codec/GribMessageCodec.h"
#include "parse/codec/GribMessageDataProvider.h"

namespace zarvo::parse {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The wind pairs kept side by side (u first) inside one time step.
struct WindPair {
  uint64_t u;
  uint64_t v;
};
constexpr WindPair kWindPairs[] = {
    {0x202010001ull, 0x203010001ull},
    {0x20267000Aull, 0x20367000Aull},
};

}  // namespace

BaseGribFile::BaseGribFile(std::shared_ptr<IFileStreamFactory> streams,
                           std::shared_ptr<IGribMessageCodecFactory> codecs,
                           std::shared_ptr<ICompoundFactory> compounds, std::shared_ptr<IIndexBuilder> scanner)
    : compounds_(std::move(compounds)),
      streams_(std::move(streams)),
      codecs_(std::move(codecs)),
      scanner_(std::move(scanner)) {}

BaseGribFile::~BaseGribFile() { Clear(); }

bool BaseGribFile::Load(const std::string& path) {
  Lock indexLock(indexLock_);
  Clear();
  {
    Lock streamLock(streamLock_);
    stream_ = streams_ ? streams_->Create(path) : nullptr;
    if (!stream_) {
      return false;
    }
    try {
      if (stream_->Open() == nullptr) {
        return false;
      }
    } catch (...) {
      return false;
    }
  }
  // Build reports back through Add, which takes the index lock again; the mutex is recursive, so
  // this works on the loading thread. An empty index must stop here because Group reads the first
  // entry.
  if (!scanner_ || !scanner_->Build(stream_, *this) || entries_.empty()) {
    return false;
  }
  Group();
  return true;
}

// Relies on entries sorted by time and on at least one entry. Times 0, 0, 3600, 7200 give the
// groups (time 0, first 0, count 2), (3600, 2, 1) and (7200, 3, 1), and a time step of 3600.
void BaseGribFile::Group() {
  groups_.clear();
  CompoundGroup running{entries_.front().validTime, 0, 0};
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].validTime != running.time) {
      running.count = static_cast<int32_t>(i) - running.first;
      groups_.push_back(running);
      running = CompoundGroup{entries_[i].validTime, static_cast<int32_t>(i), 0};
    }
  }
  // No change of time follows the last run, so it is closed here.
  running.count = static_cast<int32_t>(entries_.size()) - running.first;
  groups_.push_back(running);
  minTime_ = groups_.front().time;
  timeStep_ = groups_.size() >= 2 ? static_cast<int32_t>(groups_[1].time - groups_[0].time) : 0;
}

void BaseGribFile::Clear() {
  RaiseClose();
  {
    // The stream lock is released before the index lock is taken; holding it across both would
    // reverse the class's lock order.
    Lock streamLock(streamLock_);
    if (stream_) {
      stream_->Close();
      stream_.reset();
    }
  }
  Lock indexLock(indexLock_);
  entries_.clear();
  groups_.clear();
  meteoIds_.clear();
  std::lock_guard<std::mutex> decoded(decodedLock_);
  // The keys are only offset and field, so entries left over from one file could match messages of
  // the next one loaded.
  decoded_.clear();
}

std::shared_ptr<IEventSource> BaseGribFile::GetEventSource() {
  // This aliasing pointer shares ownership of the whole file, so holding the event source keeps
  // the file alive.
  return std::shared_ptr<IEventSource>(shared_from_this(), static_cast<EventSource*>(this));
}

std::shared_ptr<IFileStream> BaseGribFile::CloneStream() {
  Lock streamLock(streamLock_);
  return stream_ ? stream_->Clone() : nullptr;
}

std::shared_ptr<IGribMessage> BaseGribFile::DecodeWithStream(const std::shared_ptr<IFileStream>& stream,
                                                             const GribIndexEntry& entry) {
  if (!codecs_) {
    return nullptr;
  }
  // The cache lock is held only for the lookup and the store, not while decoding. No stream lock
  // is taken here: the caller must be the only reader of the stream it passes.
  if (std::shared_ptr<IGribMessage> shared = Decoded(entry)) {
    return shared;
  }
  const int32_t edition = static_cast<int32_t>(entry.edition);
  std::shared_ptr<IGribMessageCodec> codec = codecs_->Create(edition);
  std::shared_ptr<IGribMessage> message = codec ? codec->Decode(stream, entry.offset, entry.field) : nullptr;
  if (message) {
    Remember(entry, message);
  }
  return message;
}

std::shared_ptr<IGribMessage> BaseGribFile::Decoded(const GribIndexEntry& entry) const {
  std::lock_guard<std::mutex> lock(decodedLock_);
  const auto found = decoded_.find({entry.offset, entry.field});
  return found == decoded_.end() ? nullptr : found->second.lock();
}

void BaseGribFile::Remember(const GribIndexEntry& entry, const std::shared_ptr<IGribMessage>& message) {
  std::lock_guard<std::mutex> lock(decodedLock_);
  // Sweeping out expired references on each store keeps the map from growing with every message
  // ever decoded.
  for (auto it = decoded_.begin(); it != decoded_.end();) {
    it = it->second.expired() ? decoded_.erase(it) : std::next(it);
  }
  decoded_[{entry.offset, entry.field}] = message;
}

std::shared_ptr<IGribMessage> BaseGribFile::DecodeMessage(const GribIndexEntry& entry) {
  // Held through the whole decode, since all callers of this method share one stream and its read
  // position.
  Lock streamLock(streamLock_);
  return stream_ ? DecodeWithStream(stream_, entry) : nullptr;
}

bool BaseGribFile::HasMeteoId(uint64_t meteoId) const {
  Lock indexLock(indexLock_);
  return std::find(meteoIds_.begin(), meteoIds_.end(), meteoId) != meteoIds_.end();
}

int32_t BaseGribFile::CompoundCount() const {
  Lock indexLock(indexLock_);
  return static_cast<int32_t>(groups_.size());
}

// The groups do not change after loading, so no lock. Steps may change
// within a file (hourly, then 3-hourly), so the step is found by its time:
// the last step not after `time`; beyond the last step by more than the last
// spacing, none.
int32_t BaseGribFile::CompoundIndexAt(int64_t time) const {
  if (groups_.empty() || time < groups_.front().time) {
    return -1;
  }
  const size_t count = groups_.size();
  // For steps at 0, 3600 and 14400 the last spacing is 10800, so times up to 25200 still belong to
  // the last step and 25201 gives -1. A single step matches only its exact time.
  const int64_t lastSpacing = count >= 2 ? groups_[count - 1].time - groups_[count - 2].time : 0;
  if (time > groups_.back().time + lastSpacing) {
    return -1;
  }
  // Finds the first step after the time, so the one before it is the answer: 10000 in that example
  // gives index 1. The check against the first step guarantees that there is one before it.
  const auto after = std::upper_bound(groups_.begin(), groups_.end(), time,
                                      [](int64_t t, const CompoundGroup& group) { return t < group.time; });
  return static_cast<int32_t>((after - groups_.begin()) - 1);
}

std::shared_ptr<ICompound> BaseGribFile::GetCompound(int32_t index) {
  Lock indexLock(indexLock_);
  if (index < 0 || static_cast<size_t>(index) >= groups_.size() || !compounds_) {
    return nullptr;
  }
  const CompoundGroup& group = groups_[static_cast<size_t>(index)];
  std::shared_ptr<IGribFile> self = shared_from_this();
  std::shared_ptr<ICompound> compound = compounds_->Create(self, CalendarTimeOf(group.time));
  if (!compound) {
    return nullptr;
  }
  for (int32_t i = group.first; i < group.first + group.count; ++i) {
    compound->AddEntry(entries_[static_cast<size_t>(i)]);
  }
  return compound;
}

// Finds the run of equal valid time by binary search, so the entries must already be sorted. A new
// entry goes to the end of its run, unless its wind partner is there: v goes right after u, and u
// takes the place of v, pushing it back. Adding v to the run u, x gives u, v, x.
size_t BaseGribFile::InsertionPoint(int64_t validTime, uint64_t meteoId) const {
  const auto runBegin = std::lower_bound(entries_.begin(), entries_.end(), validTime,
                                         [](const GribIndexEntry& e, int64_t t) { return e.validTime < t; });
  auto runEnd = runBegin;
  while (runEnd != entries_.end() && runEnd->validTime == validTime) {
    ++runEnd;
  }
  for (const WindPair& pair : kWindPairs) {
    for (auto it = runBegin; it != runEnd; ++it) {
      if (meteoId == pair.v && it->meteoId == pair.u) {
        return static_cast<size_t>(it - entries_.begin()) + 1;
      }
      if (meteoId == pair.u && it->meteoId == pair.v) {
        return static_cast<size_t>(it - entries_.begin());
      }
    }
  }
  return static_cast<size_t>(runEnd - entries_.begin());
}

void BaseGribFile::Add(int64_t offset, int64_t validTime, uint64_t meteoId, const GribRegion& region,
                       int64_t edition, int32_t field) {
  Lock indexLock(indexLock_);
  if (std::find(meteoIds_.begin(), meteoIds_.end(), meteoId) == meteoIds_.end()) {
    meteoIds_.push_back(meteoId);
  }
  GribIndexEntry entry;
  entry.edition = edition;
  entry.validTime = validTime;
  entry.offset = offset;
  entry.meteoId = meteoId;
  entry.region = region;
  entry.field = field;
  // Inserting shifts the later entries, while the groups hold positions into this vector, so
  // entries have to be added before Group runs.
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(validTime, meteoId)), entry);
}

}  // namespace zarvo::parse
