#ifndef ZARVO_PARSE_COMPOUND_ICOMPOUND_H
#define ZARVO_PARSE_COMPOUND_ICOMPOUND_H

#include <cstdint>
#include <memory>

#include "parse/index/GribIndexEntry.h"
#include "parse/isoline/IIsolines.h"
#include "parse/message/IGribMessage.h"

namespace zarvo::parse {

// Isoline kinds, also the bits of ICompound::CalcIsolines' mask.
enum IsolineKind : int32_t {
  kPressureIsolines = 1,
  kTemperatureIsolines = 2,
  kWaveIsolines = 4,
};

// One time step of a file: the messages sharing one valid time, decoded on
// demand and cached. The slot order is shared with the rendering engine.
class ICompound {
 public:
  virtual ~ICompound() = default;
  virtual void AddEntry(const GribIndexEntry& entry) = 0;
  virtual void Clear() = 0;
  virtual int64_t Count() const = 0;
  virtual GribRegion Region() const = 0;
  virtual std::shared_ptr<IGribMessage> GetMessage(uint64_t meteoId) = 0;
  virtual std::shared_ptr<IGribMessage> GetMessageByType(int32_t meteoType) = 0;
  virtual std::shared_ptr<IGribMessage> GetMessageByIndex(uint32_t index) = 0;
  virtual int32_t hasMeteoId(uint64_t meteoId) const = 0;
  virtual CompoundTime Time() const = 0;
  virtual void SetPressureStep(float step) = 0;
  virtual void SetTemperatureStep(float step) = 0;
  virtual void SetWaveStep(float step) = 0;
  virtual void CalcIsolines(int32_t isolinesRequired) = 0;
  virtual std::shared_ptr<IIsolinesContainer> TemperatureIsolines() const = 0;
  virtual std::shared_ptr<IIsolinesContainer> PressureIsolines() const = 0;
  virtual std::shared_ptr<IIsolinesContainer> WaveIsolines() const = 0;
};

// Moves between the compounds of a file and holds the current one.
// The slot order is shared with the rendering engine.
class ICompoundIterator {
 public:
  virtual ~ICompoundIterator() = default;
  virtual int32_t Count() const = 0;
  virtual int32_t CurrentIndex() const = 0;
  virtual std::shared_ptr<ICompound> GoTo(int32_t index) = 0;
  virtual std::shared_ptr<ICompound> Current() const = 0;
  virtual std::shared_ptr<ICompound> First() = 0;
  virtual std::shared_ptr<ICompound> Next() = 0;
  virtual std::shared_ptr<ICompound> Prev() = 0;
  virtual std::shared_ptr<ICompound> Last() = 0;
};

}  // namespace zarvo::parse

#endif
