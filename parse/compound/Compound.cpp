/*
 * Holds the fields of one time step of a GRIB file as index entries and decodes each message when
 * it is first asked for. GetMessage looks in the cache by meteo id, then Decode finds the entry,
 * reads through the linked file and caches the result; an entry that fails to decode is dropped.
 * Isolines are calculated from the best available field of each kind, and a bit mask records which
 * kinds are up to date. Entries, cache, file link and stream each have their own lock. Attach must
 * run once a shared_ptr owns the object.
 */
#include "parse/compound/Compound.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "common/LogDebugMessage.h"
#include "parse/codec/MeteoIdMapping.h"
#include "parse/isoline/IsolineContainer.h"
#include "parse/zarvoMeteoIds.h"

namespace zarvo::parse {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// An absolute tolerance. Neighbouring floats from 2 upwards lie at least this far apart, so for
// such steps the test amounts to equality.
constexpr float kStepEpsilon = 1.1920929e-7f;

// Where isolines of each kind come from, most wanted first. A candidate is a
// meteo type and parameter number, with an optional level type and value.
struct FieldCandidate {
  uint32_t meteoType;
  uint32_t parameter;
  int32_t levelType;   // -1: any
  int32_t levelValue;  // -1: any
};

// Pressure reduced to mean sea level (as its own parameter, or as pressure at
// the mean-sea-level surface, the way some centres code it), then pressure at
// the surface or any level. The program colours the same field.
constexpr FieldCandidate kPressureFields[] = {
    {ZARVO_METEO_TYPE_MASS, 1, ZARVO_LEVEL_MEAN_SEA, 0},
    {ZARVO_METEO_TYPE_MASS, 0, ZARVO_LEVEL_MEAN_SEA, 0},
    {ZARVO_METEO_TYPE_MASS, 1, -1, -1},
    {ZARVO_METEO_TYPE_MASS, 0, ZARVO_LEVEL_GROUND_OR_WATER_SURFACE, 0},
    {ZARVO_METEO_TYPE_MASS, 0, -1, -1},
};
// Air temperature 2 m above ground, then at other heights, then any temperature.
constexpr FieldCandidate kTemperatureFields[] = {
    {ZARVO_METEO_TYPE_TEMPERATURE, 0, ZARVO_LEVEL_HEIGHT_ABOVE_GROUND, 2},
    {ZARVO_METEO_TYPE_TEMPERATURE, 0, ZARVO_LEVEL_HEIGHT_ABOVE_GROUND, -1},
    {ZARVO_METEO_TYPE_TEMPERATURE, 0, ZARVO_LEVEL_GROUND_OR_WATER_SURFACE, 0},
    {ZARVO_METEO_TYPE_TEMPERATURE, 0, -1, -1},
};
// Significant height of combined waves, then of wind waves, then of swell.
constexpr FieldCandidate kWaveFields[] = {
    {ZARVO_METEO_TYPE_WAVES, 3, -1, -1}, {ZARVO_METEO_TYPE_WAVES, 5, -1, -1}, {ZARVO_METEO_TYPE_WAVES, 8, -1, -1},
};

struct IsolineRow {
  int32_t kind;
  float lowest;
  float highest;
};

// A level of -1 in the candidate matches any level, so the broader candidates also match what the
// narrower ones before them ask for; the order in the tables sets the preference.
bool Matches(const FieldCandidate& candidate, uint64_t id) {
  return MeteoTypeOf(id) == candidate.meteoType && ParameterNumberOf(id) == candidate.parameter &&
         (candidate.levelType < 0 || LevelTypeOf(id) == static_cast<uint32_t>(candidate.levelType)) &&
         (candidate.levelValue < 0 || LevelValueOf(id) == static_cast<uint32_t>(candidate.levelValue));
}

}  // namespace

Compound::Compound(std::weak_ptr<IGribFile> file, const CompoundTime& time)
    : fileLink_(std::move(file)), time_(time) {}

// Separate from the constructor because shared_from_this works only once a shared_ptr owns the
// object. The compound reads through its own clone of the file's stream; if none is given, Decode
// uses the file's DecodeMessage.
void Compound::Attach() {
  fileLink_.Attach(std::static_pointer_cast<ICloseEventHandler>(shared_from_this()), [this](IGribFile& file) {
    stream_ = file.CloneStream();
    if (stream_) {
      stream_->Open();
    }
  });
}

Compound::~Compound() {
  // The link to the file is cut before anything else is torn down. RaiseClose runs before Clear,
  // while the cached messages and isolines still exist.
  fileLink_.Detach();
  stream_.reset();
  RaiseClose();
  Compound::Clear();
}

void Compound::AddEntry(const GribIndexEntry& entry) {
  Lock entries(entryLock_);
  entries_.push_back(entry);
}

// Drops only what can be made again. The entries and the isoline steps stay, so later calls decode
// and calculate afresh.
void Compound::Clear() {
  {
    Lock cache(cacheLock_);
    cache_.clear();
  }
  calculatedIsolines_ = 0;
  temperatureIsolines_.reset();
  pressureIsolines_.reset();
  waveIsolines_.reset();
}

int64_t Compound::Count() const {
  Lock entries(entryLock_);
  return static_cast<int64_t>(entries_.size());
}

GribRegion Compound::Region() const {
  Lock entries(entryLock_);
  // The region of the first entry stands for the whole time step; without entries it is a default
  // region.
  return entries_.empty() ? GribRegion{} : entries_.front().region;
}

std::shared_ptr<IGribMessage> Compound::GetMessage(uint64_t meteoId) {
  {
    Lock cache(cacheLock_);
    const auto found = cache_.find(meteoId);
    if (found != cache_.end()) {
      return found->second;
    }
  }
  return Decode(meteoId);
}

std::shared_ptr<IGribMessage> Compound::Decode(uint64_t meteoId) {
  GribIndexEntry entry;
  {
    Lock entries(entryLock_);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [meteoId](const GribIndexEntry& e) { return e.meteoId == meteoId; });
    if (found == entries_.end()) {
      return nullptr;
    }
    // Copied because the entry lock is released before the slow decoding, and entries_ may change
    // in the meantime.
    entry = *found;
  }
  std::shared_ptr<IGribMessage> message;
  // Declared before the lock so that, when this is the last reference, the
  // file's close event runs after the file-link lock is released.
  std::shared_ptr<IGribFile> file;
  {
    Lock fileLink(fileLink_.Mutex());
    file = fileLink_.File();
    // A missing file says nothing about the message, so the entry is kept here; only a failed
    // decode leads to Forget.
    if (!file) {
      return nullptr;
    }
    if (stream_) {
      // Decodes of this compound share one stream, so they use it one at a time.
      Lock stream(streamLock_);
      message = file->DecodeWithStream(stream_, entry);
    } else {
      message = file->DecodeMessage(entry);
    }
  }
  if (message) {
    Lock cache(cacheLock_);
    cache_[message->MeteoId()] = message;
  } else {
    Forget(entry);
  }
  return message;
}

// A message whose heads were read but whose values cannot be is no field of
// this time step: it is not offered again, nor read as a value of 0.
void Compound::Forget(const GribIndexEntry& entry) {
  LogDebugMessage("Compound: message at offset %lld cannot be decoded, field %llx dropped",
                  static_cast<long long>(entry.offset), static_cast<unsigned long long>(entry.meteoId));
  Lock entries(entryLock_);
  // The fields of a multi-field message share an offset, so the field number has to match as well.
  // Another entry with the same meteo id but a different place in the file survives, and the next
  // request for that id will try it.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&entry](const GribIndexEntry& e) {
                                  return e.offset == entry.offset && e.field == entry.field;
                                }),
                 entries_.end());
}

// Takes the first entry of the type in index order, at any parameter or level. If it cannot be
// decoded the result is null, but the entry is then gone and the next call moves on to another
// one.
std::shared_ptr<IGribMessage> Compound::GetMessageByType(int32_t meteoType) {
  uint64_t id = 0;
  {
    Lock entries(entryLock_);
    const auto found = std::find_if(entries_.begin(), entries_.end(), [meteoType](const GribIndexEntry& e) {
      return MeteoTypeOf(e.meteoId) == static_cast<uint32_t>(static_cast<uint16_t>(meteoType));
    });
    if (found == entries_.end()) {
      return nullptr;
    }
    id = found->meteoId;
  }
  return GetMessage(id);
}

std::shared_ptr<IGribMessage> Compound::GetMessageByIndex(uint32_t index) {
  Lock entries(entryLock_);
  if (index >= entries_.size()) {
    return nullptr;
  }
  // The entry lock is still held here and Decode takes it again on the same thread, which works
  // because the mutex is recursive. The id is passed by value, so Forget may erase the entry
  // during the call.
  return GetMessage(entries_[index].meteoId);
}

int32_t Compound::hasMeteoId(uint64_t meteoId) const {
  Lock entries(entryLock_);
  return std::any_of(entries_.begin(), entries_.end(), [meteoId](const GribIndexEntry& e) { return e.meteoId == meteoId; })
             ? 1
             : 0;
}

void Compound::SetStep(float& stored, float step, int32_t kind) {
  // An unchanged step keeps the isolines already calculated. Otherwise the bit of this kind is
  // cleared, and the next CalcIsolines that asks for it builds a new container; until then the old
  // one stays in place.
  if (std::fabs(stored - step) < kStepEpsilon) {
    return;
  }
  calculatedIsolines_ &= ~kind;
  stored = step;
}

void Compound::SetPressureStep(float step) { SetStep(pressureStep_, step, kPressureIsolines); }
void Compound::SetTemperatureStep(float step) { SetStep(temperatureStep_, step, kTemperatureIsolines); }
void Compound::SetWaveStep(float step) { SetStep(waveStep_, step, kWaveIsolines); }

std::shared_ptr<IGribMessage> Compound::IsolineField(int32_t kind) {
  const FieldCandidate* begin = nullptr;
  const FieldCandidate* end = nullptr;
  switch (kind) {
    case kPressureIsolines: begin = std::begin(kPressureFields); end = std::end(kPressureFields); break;
    case kTemperatureIsolines: begin = std::begin(kTemperatureFields); end = std::end(kTemperatureFields); break;
    case kWaveIsolines: begin = std::begin(kWaveFields); end = std::end(kWaveFields); break;
    default: return nullptr;
  }
  // Candidates form the outer loop, so a preferred field wins wherever it stands in the index. A
  // field that cannot be decoded lets the search go on with the next candidate.
  for (const FieldCandidate* candidate = begin; candidate != end; ++candidate) {
    // MakeMeteoId fills only the low 48 bits, so no id it builds can equal this marker.
    uint64_t id = kNoMeteoId;
    {
      Lock entries(entryLock_);
      for (const GribIndexEntry& entry : entries_) {
        if (Matches(*candidate, entry.meteoId)) {
          id = entry.meteoId;
          break;
        }
      }
    }
    if (id != kNoMeteoId) {
      if (std::shared_ptr<IGribMessage> message = GetMessage(id)) {
        return message;
      }
    }
  }
  return nullptr;
}

void Compound::CalcIsolines(int32_t isolinesRequired) {
  LogDebugMessage("--->Compound::CalcIsolines isolinesRequired = '%d', _calculatedIsolines = '%d'", isolinesRequired,
                  calculatedIsolines_);
  // The ranges are in the units of the fields: 900 to 1100 hPa in pascals, -50 to +50 degrees
  // Celsius in kelvin, and wave heights of 1 to 15 m.
  static constexpr IsolineRow kRows[] = {
      {kPressureIsolines, 90000.0f, 110000.0f},
      {kTemperatureIsolines, 223.15f, 323.15f},
      {kWaveIsolines, 1.0f, 15.0f},
  };
  for (const IsolineRow& row : kRows) {
    // Both arguments of the test are bit masks, so one call can ask for several kinds, and kinds
    // already calculated are skipped.
    if ((isolinesRequired & row.kind) == 0 || (calculatedIsolines_ & row.kind) != 0) {
      continue;
    }
    auto container = std::make_shared<IsolineContainer>(row.kind);
    std::shared_ptr<IIsolinesContainer>* slot = &pressureIsolines_;
    float step = pressureStep_;
    if (row.kind == kTemperatureIsolines) {
      slot = &temperatureIsolines_;
      step = temperatureStep_;
    } else if (row.kind == kWaveIsolines) {
      slot = &waveIsolines_;
      step = waveStep_;
    }
    *slot = container;
    if (std::shared_ptr<IGribMessage> message = IsolineField(row.kind)) {
      container->Calc(message, row.lowest, row.highest, step, 0.0f);
    }
    // Set even when no field was found: the empty container then counts as the result, and the
    // search is not repeated until the step changes or Clear runs.
    calculatedIsolines_ |= row.kind;
  }
  LogDebugMessage("<---Compound::CalcIsolines isolinesRequired = '%d', _calculatedIsolines = '%d'", isolinesRequired,
                  calculatedIsolines_);
}

void Compound::OnClose() { fileLink_.OnClose(); }

std::shared_ptr<ICompound> ICompoundFactoryImpl::Create(const std::weak_ptr<IGribFile>& file, const CompoundTime& time) {
  // Attach follows make_shared because it needs the owning shared_ptr; a Compound made without it
  // has no stream of its own.
  auto compound = std::make_shared<Compound>(file, time);
  compound->Attach();
  return compound;
}

}  // namespace zarvo::parse
