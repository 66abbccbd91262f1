#ifndef ZARVO_PARSE_COMPOUND_COMPOUND_H
#define ZARVO_PARSE_COMPOUND_COMPOUND_H

#include <map>
#include <mutex>
#include <vector>

#include "parse/compound/ICompound.h"
#include "parse/index/EventSource.h"
#include "parse/index/GribFileLink.h"
#include "parse/index/IGribFile.h"
#include "parse/registry/IFactories.h"

namespace zarvo::parse {

// One time step. Decodes through its own clone of the file's stream, caches
// every decoded grid and computes isolines per kind and step on demand.
// Lock order inside a decode: entry lock (released), file-link lock, stream
// lock, the file's locks, then the cache lock after the file-link lock.
class Compound : public ICompound,
                 public ICloseEventHandler,
                 public EventSource,
                 public std::enable_shared_from_this<Compound> {
 public:
  Compound(std::weak_ptr<IGribFile> file, const CompoundTime& time);
  ~Compound() override;
  Compound(const Compound&) = delete;
  Compound& operator=(const Compound&) = delete;

  // Clones and opens the file's stream, then subscribes to its close event.
  void Attach();

  void AddEntry(const GribIndexEntry& entry) override;
  void Clear() override;
  int64_t Count() const override;
  GribRegion Region() const override;
  std::shared_ptr<IGribMessage> GetMessage(uint64_t meteoId) override;
  std::shared_ptr<IGribMessage> GetMessageByType(int32_t meteoType) override;
  std::shared_ptr<IGribMessage> GetMessageByIndex(uint32_t index) override;
  int32_t hasMeteoId(uint64_t meteoId) const override;
  CompoundTime Time() const override { return time_; }
  void SetPressureStep(float step) override;
  void SetTemperatureStep(float step) override;
  void SetWaveStep(float step) override;
  void CalcIsolines(int32_t isolinesRequired) override;
  std::shared_ptr<IIsolinesContainer> TemperatureIsolines() const override { return temperatureIsolines_; }
  std::shared_ptr<IIsolinesContainer> PressureIsolines() const override { return pressureIsolines_; }
  std::shared_ptr<IIsolinesContainer> WaveIsolines() const override { return waveIsolines_; }

  void OnClose() override;

  // The field each isoline kind is drawn from: the preferred id, then ids of
  // the same quantity at other levels; never a direction or a geopotential.
  std::shared_ptr<IGribMessage> IsolineField(int32_t kind);

 private:
  std::shared_ptr<IGribMessage> Decode(uint64_t meteoId);
  void Forget(const GribIndexEntry& entry);
  void SetStep(float& stored, float step, int32_t kind);

  GribFileLink fileLink_;
  std::shared_ptr<IFileStream> stream_;
  std::vector<GribIndexEntry> entries_;
  std::map<uint64_t, std::shared_ptr<IGribMessage>> cache_;
  CompoundTime time_;
  mutable std::recursive_mutex cacheLock_;
  mutable std::recursive_mutex entryLock_;
  mutable std::recursive_mutex streamLock_;
  std::shared_ptr<IIsolinesContainer> temperatureIsolines_;
  std::shared_ptr<IIsolinesContainer> pressureIsolines_;
  std::shared_ptr<IIsolinesContainer> waveIsolines_;
  int32_t calculatedIsolines_ = 0;
  float pressureStep_ = 500.0f;
  float temperatureStep_ = 5.0f;
  float waveStep_ = 1.0f;
};

class ICompoundFactoryImpl : public ICompoundFactory {
 public:
  std::shared_ptr<ICompound> Create(const std::weak_ptr<IGribFile>& file, const CompoundTime& time) override;
};

}  // namespace zarvo::parse

#endif
