#ifndef ZARVO_PARSE_INDEX_BASE_GRIB_FILE_H
#define ZARVO_PARSE_INDEX_BASE_GRIB_FILE_H

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "parse/index/EventSource.h"
#include "parse/index/IGribFile.h"
#include "parse/index/IndexBuilder.h"
#include "parse/registry/IFactories.h"

namespace zarvo::parse {

// An indexed GRIB file: entries sorted by valid time and grouped into
// compounds. Lock order: the index lock before the stream lock.
class BaseGribFile : public IGribFile,
                     public IGribMessageIndex,
                     public EventSource,
                     public std::enable_shared_from_this<BaseGribFile> {
 public:
  BaseGribFile(std::shared_ptr<IFileStreamFactory> streams, std::shared_ptr<IGribMessageCodecFactory> codecs,
               std::shared_ptr<ICompoundFactory> compounds, std::shared_ptr<IIndexBuilder> scanner);
  ~BaseGribFile() override;
  BaseGribFile(const BaseGribFile&) = delete;
  BaseGribFile& operator=(const BaseGribFile&) = delete;

  bool Load(const std::string& path);
  void Clear();

  std::shared_ptr<IEventSource> GetEventSource() override;
  std::shared_ptr<IFileStream> CloneStream() override;
  std::shared_ptr<IGribMessage> DecodeWithStream(const std::shared_ptr<IFileStream>& stream,
                                                 const GribIndexEntry& entry) override;
  std::shared_ptr<IGribMessage> DecodeMessage(const GribIndexEntry& entry) override;
  bool HasMeteoId(uint64_t meteoId) const override;
  const std::vector<uint64_t>& MeteoIds() const override { return meteoIds_; }
  int32_t CompoundCount() const override;
  int32_t CompoundIndexAt(int64_t time) const override;
  std::shared_ptr<ICompound> GetCompound(int32_t index) override;

  void Add(int64_t offset, int64_t validTime, uint64_t meteoId, const GribRegion& region, int64_t edition,
           int32_t field = 0) override;

  // Seconds between the first two compounds, 0 with fewer than two.
  int32_t TimeStep() const { return timeStep_; }

 private:
  void Group();
  size_t InsertionPoint(int64_t validTime, uint64_t meteoId) const;
  std::shared_ptr<IGribMessage> Decoded(const GribIndexEntry& entry) const;
  void Remember(const GribIndexEntry& entry, const std::shared_ptr<IGribMessage>& message);

  std::shared_ptr<ICompoundFactory> compounds_;
  std::shared_ptr<IFileStreamFactory> streams_;
  std::shared_ptr<IGribMessageCodecFactory> codecs_;
  std::shared_ptr<IIndexBuilder> scanner_;
  std::vector<GribIndexEntry> entries_;
  std::vector<CompoundGroup> groups_;
  std::vector<uint64_t> meteoIds_;
  std::shared_ptr<IFileStream> stream_;
  mutable std::recursive_mutex indexLock_;
  mutable std::recursive_mutex streamLock_;
  // Fields decoded for any view of this file that a view still holds, by
  // message offset and field: the program's views (the map, its frames drawn
  // ahead, the readouts, the meteogram) share one copy of each.
  std::map<std::pair<int64_t, int32_t>, std::weak_ptr<IGribMessage>> decoded_;
  mutable std::mutex decodedLock_;
  int64_t minTime_ = 0;
  int32_t timeStep_ = 0;
};

}  // namespace zarvo::parse

#endif
