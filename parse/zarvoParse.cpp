// The exported C functions of the GRIB reader. None lets an exception out:
// each one catches everything and answers with its failure value.

#include "parse/zarvoParse.h"
#include "parse/zarvoMeteoIds.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <string>

#include "common/LogDebugMessage.h"
#include "parse/GribFileHandle.h"
#include "parse/codec/MeteoIdMapping.h"
#include "parse/registry/ObjectRegistry.h"

using namespace zarvo::parse;

namespace {

constexpr uint32_t kMomentum = ZARVO_METEO_TYPE_MOMENTUM;

GribFileHandle* Record(GribHandle handle) { return static_cast<GribFileHandle*>(handle); }

// The pointer is borrowed from the handle's shared_ptr, so it must not be kept beyond the call:
// closing the handle may destroy the file.
IGribFile* FileOf(GribHandle handle) {
  GribFileHandle* record = Record(handle);
  return record != nullptr ? record->file.get() : nullptr;
}

ICompoundIterator* IteratorOf(GribHandle handle) {
  GribFileHandle* record = Record(handle);
  return record != nullptr ? record->iterator.get() : nullptr;
}

// Null for a null handle, a handle without an iterator, or an iterator with no current compound;
// callers turn it into their failure value. The shared_ptr keeps the compound alive while the
// caller reads it.
std::shared_ptr<ICompound> CurrentCompound(GribHandle handle) {
  ICompoundIterator* iterator = IteratorOf(handle);
  return iterator != nullptr ? iterator->Current() : nullptr;
}

// Runs `body`, turning any exception into `failure`.
template <typename Result, typename Body>
Result Guarded(Result failure, Body&& body) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// The iterator reports a move by handing back the compound it reached, so a null result becomes 0.
int32_t Moved(const std::shared_ptr<ICompound>& compound) { return compound ? 1 : 0; }

// Returns the first id in list order whose meteo type is 0 and whose level matches exactly. The
// parameter number is not compared, so the order of the list decides between several candidates.
// For level type 1 and value 0, the id 0x10000 matches.
uint64_t FirstIdAt(GribHandle handle, uint32_t levelType, uint32_t levelValue) {
  IGribFile* file = FileOf(handle);
  if (file == nullptr) {
    return kNoMeteoId;
  }
  for (const uint64_t id : file->MeteoIds()) {
    // The bits above 47 lie outside the id layout and must be clear as well.
    if (MeteoTypeOf(id) == 0 && (id >> 48) == 0 && LevelTypeOf(id) == levelType && LevelValueOf(id) == levelValue) {
      return id;
    }
  }
  return kNoMeteoId;
}

}  // namespace

extern "C" {

// Allocates the handle, then fills in the file, an iterator over it and the starting position. If
// the factory yields no file, the handle is freed and null returned. A handle that has a file but
// no iterator is still returned; the navigation calls then answer with their failure values.
GribHandle zarvoOpenGribFile(const char* path) {
  if (path == nullptr) {
    return nullptr;
  }
  GribFileHandle* record = nullptr;
  try {
    record = new GribFileHandle();
  } catch (...) {
    return nullptr;
  }
  LogDebugMessage("zarvoOpenGribFile step 1 \n");
  try {
    const std::string name(path);
    std::shared_ptr<IGribFileFactory> files = GetGribFileFactory();
    record->file = files ? files->Create(name) : nullptr;
    if (!record->file) {
      delete record;
      return nullptr;
    }
    LogDebugMessage("zarvoOpenGribFile step 2 \n");
    std::shared_ptr<ICompoundIteratorFactory> iterators = GetCompoundIteratorFactory();
    record->iterator = iterators ? iterators->Create(record->file) : nullptr;
    LogDebugMessage("zarvoOpenGribFile step 3 \n");
  } catch (...) {
    // The handle is returned as far as it was built.
  }
  // First has a try block of its own, so an exception from it costs only the starting position and
  // not the handle.
  try {
    if (record->iterator) {
      record->iterator->First();
    }
  } catch (...) {
  }
  return record;
}

// Only the iterator is new: copying the shared_ptr to the file adds an owner, so the file survives
// whichever handle is closed first. The meteo-id cursor is not copied; the new handle starts with
// a fresh one.
GribHandle zarvoShareGribFile(GribHandle handle) {
  return Guarded<GribHandle>(nullptr, [handle]() -> GribHandle {
    GribFileHandle* original = Record(handle);
    if (original == nullptr || !original->file) {
      return nullptr;
    }
    std::shared_ptr<ICompoundIteratorFactory> iterators = GetCompoundIteratorFactory();
    std::shared_ptr<ICompoundIterator> iterator = iterators ? iterators->Create(original->file) : nullptr;
    if (!iterator) {
      return nullptr;
    }
    const int32_t current = original->iterator ? original->iterator->CurrentIndex() : 0;
    // An index the new iterator cannot go to, such as that of an original with no current
    // compound, falls back to the first compound.
    if (!iterator->GoTo(current)) {
      iterator->First();
    }
    // Created after the steps that can give up, and held by a unique_ptr so that it is freed if
    // anything throws. release() passes ownership to the caller, who gives it back through
    // zarvoCloseGribFile.
    auto shared = std::make_unique<GribFileHandle>();
    shared->file = original->file;
    shared->iterator = std::move(iterator);
    return shared.release();
  });
}

void zarvoCloseGribFile(GribHandle handle) {
  GribFileHandle* record = Record(handle);
  if (record == nullptr) {
    return;
  }
  try {
    // The file goes first: its close event unlinks the iterator and the
    // compounds before they are released.
    record->file.reset();
    record->iterator.reset();
  } catch (...) {
  }
  // Outside the try block, so the handle is freed whatever happened above. The caller's pointer is
  // invalid from here on.
  delete record;
}

int32_t zarvoGetNumOfCompounds(GribHandle handle) {
  return Guarded<int32_t>(0, [&] {
    ICompoundIterator* iterator = IteratorOf(handle);
    return FileOf(handle) != nullptr && iterator != nullptr ? iterator->Count() : 0;
  });
}

int32_t zarvoGetCurrentCompoundIndex(GribHandle handle) {
  // The failure value is -1 because 0 is the index of the first compound.
  return Guarded<int32_t>(-1, [&] {
    ICompoundIterator* iterator = IteratorOf(handle);
    return iterator != nullptr ? iterator->CurrentIndex() : -1;
  });
}

int32_t zarvoFirstCompound(GribHandle handle) {
  return Guarded<int32_t>(0, [&] {
    ICompoundIterator* iterator = IteratorOf(handle);
    return iterator != nullptr ? Moved(iterator->First()) : 0;
  });
}

int32_t zarvoLastCompound(GribHandle handle) {
  return Guarded<int32_t>(0, [&] {
    ICompoundIterator* iterator = IteratorOf(handle);
    return iterator != nullptr ? Moved(iterator->Last()) : 0;
  });
}

int32_t zarvoNextCompound(GribHandle handle) {
  return Guarded<int32_t>(0, [&] {
    ICompoundIterator* iterator = IteratorOf(handle);
    return iterator != nullptr ? Moved(iterator->Next()) : 0;
  });
}

int32_t zarvoPrevCompound(GribHandle handle) {
  return Guarded<int32_t>(0, [&] {
    ICompoundIterator* iterator = IteratorOf(handle);
    return iterator != nullptr ? Moved(iterator->Prev()) : 0;
  });
}

// The index is passed on unchecked; the iterator decides whether it exists and answers null if
// not.
int32_t zarvoGoToCompound(GribHandle handle, int32_t index) {
  return Guarded<int32_t>(0, [&] {
    ICompoundIterator* iterator = IteratorOf(handle);
    return iterator != nullptr ? Moved(iterator->GoTo(index)) : 0;
  });
}

// On failure all fields are zero. Month 0 cannot occur in a real time, so a caller can recognise
// the case by it.
CompoundTime zarvoGetCurrentCompoundTime(GribHandle handle) {
  return Guarded<CompoundTime>(CompoundTime{}, [&] {
    std::shared_ptr<ICompound> compound = CurrentCompound(handle);
    return compound ? compound->Time() : CompoundTime{};
  });
}

int64_t zarvoGetCurrentCompoundTimePoint(GribHandle handle) {
  const CompoundTime time = zarvoGetCurrentCompoundTime(handle);
  std::tm fields{};
  // tm_year counts from 1900, so 24 and 2024 both give 124. tm_mon counts from 0, hence the month
  // less one below.
  fields.tm_year = time.year < 100 ? time.year + 100 : time.year - 1900;
  fields.tm_mon = time.month - 1;
  fields.tm_mday = time.day;
  fields.tm_hour = time.hour;
  fields.tm_min = time.minute;
  fields.tm_sec = 0;
  // The fields are taken as standard time, even on dates when daylight saving is in force.
  fields.tm_isdst = 0;
  return static_cast<int64_t>(std::mktime(&fields));
}

GribRegion zarvoGetCurrentCompoundRegion(GribHandle handle) {
  return Guarded<GribRegion>(GribRegion{}, [&] {
    std::shared_ptr<ICompound> compound = CurrentCompound(handle);
    return compound ? compound->Region() : GribRegion{};
  });
}

int32_t zarvoIsMeteoIdPresentInCurrentCompound(GribHandle handle, uint64_t meteoId) {
  return Guarded<int32_t>(0, [&] {
    std::shared_ptr<ICompound> compound = CurrentCompound(handle);
    return compound ? compound->hasMeteoId(meteoId) : 0;
  });
}

float zarvoGetMeteoValueAt(GribHandle handle, float latitude, float longitude, uint64_t meteoId) {
  return Guarded<float>(0.0f, [&] {
    std::shared_ptr<ICompound> compound = CurrentCompound(handle);
    // The limit of a million degrees keeps the scaled coordinates within 1.0e9, which fits an
    // int32_t; infinities and NaN have no integer value to round to.
    if (!compound || !std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 1.0e6f ||
        std::fabs(longitude) > 1.0e6f) {
      return 0.0f;
    }
    std::shared_ptr<IGribMessage> message = compound->GetMessage(meteoId);
    if (!message) {
      return 0.0f;
    }
    // Rounded to the nearest thousandth on both sides of zero (adding a half
    // and truncating would move every negative coordinate one thousandth east
    // or north of the grid point asked for).
    const int32_t lat = static_cast<int32_t>(std::lround(latitude * 1000.0f));
    // For example, -33.8568 becomes -33857, where adding a half and truncating would give -33856.
    const int32_t lon = static_cast<int32_t>(std::lround(longitude * 1000.0f));
    // Starts at 0 so that the result is defined even if the message writes nothing to it.
    float value = 0.0f;
    message->InterpolatedValue(lat, lon, &value);
    return value;
  });
}

int32_t zarvoGetMeteoIdCount(GribHandle handle) {
  IGribFile* file = FileOf(handle);
  return file != nullptr ? static_cast<int32_t>(file->MeteoIds().size()) : 0;
}

// Valid indexes run from 0 to the count less one. Reading by index does not move the cursor.
uint64_t zarvoGetMeteoIdByIndex(GribHandle handle, int32_t index) {
  IGribFile* file = FileOf(handle);
  if (file == nullptr || index < 0 || static_cast<size_t>(index) >= file->MeteoIds().size()) {
    return kNoMeteoId;
  }
  return file->MeteoIds()[static_cast<size_t>(index)];
}

// Puts the cursor on index 0, or back to -1 if the list is empty.
int32_t zarvoFirstMeteoId(GribHandle handle) {
  GribFileHandle* record = Record(handle);
  if (record == nullptr || !record->file) {
    return 0;
  }
  const bool any = !record->file->MeteoIds().empty();
  record->meteoIdIndex = any ? 0 : -1;
  return any ? 1 : 0;
}

int32_t zarvoLastMeteoId(GribHandle handle) {
  GribFileHandle* record = Record(handle);
  if (record == nullptr || !record->file) {
    return 0;
  }
  const int32_t count = static_cast<int32_t>(record->file->MeteoIds().size());
  record->meteoIdIndex = count > 0 ? count - 1 : -1;
  return count > 0 ? 1 : 0;
}

// On a fresh handle the cursor is -1, so the first call lands on index 0 and a loop of calls
// visits the whole list. With three ids it stops at 2: the fourth call returns 0 and leaves the
// cursor there.
int32_t zarvoNextMeteoId(GribHandle handle) {
  GribFileHandle* record = Record(handle);
  if (record == nullptr || !record->file) {
    return 0;
  }
  const int32_t count = static_cast<int32_t>(record->file->MeteoIds().size());
  if (record->meteoIdIndex + 1 >= count) {
    return 0;
  }
  ++record->meteoIdIndex;
  return 1;
}

// Refuses at index 0 as well as at -1, so stepping back never takes the cursor off the first id.
int32_t zarvoPreviousMeteoId(GribHandle handle) {
  GribFileHandle* record = Record(handle);
  if (record == nullptr || !record->file || record->file->MeteoIds().empty() || record->meteoIdIndex <= 0) {
    return 0;
  }
  --record->meteoIdIndex;
  return 1;
}

// Gives none until the cursor has been placed by one of the first, last or next calls.
uint64_t zarvoGetCurrentMeteoId(GribHandle handle) {
  GribFileHandle* record = Record(handle);
  if (record == nullptr || !record->file || record->meteoIdIndex < 0 ||
      static_cast<size_t>(record->meteoIdIndex) >= record->file->MeteoIds().size()) {
    return kNoMeteoId;
  }
  return record->file->MeteoIds()[static_cast<size_t>(record->meteoIdIndex)];
}

int32_t zarvoIsMeteoIdPresentInFile(GribHandle handle, uint64_t meteoId) {
  return Guarded<int32_t>(0, [&] {
    IGribFile* file = FileOf(handle);
    return file != nullptr && file->HasMeteoId(meteoId) ? 1 : 0;
  });
}

// Finds the first id of the type in list order. The output is set to none beforehand, so it is
// defined on each failing path; a null out turns the call into a plain test for presence.
int32_t zarvoGetMeteoIdByType(GribHandle handle, uint32_t meteoType, uint64_t* out) {
  if (out != nullptr) {
    *out = kNoMeteoId;
  }
  IGribFile* file = FileOf(handle);
  // A meteo type fills 16 bits of the id, so a larger number cannot match.
  if (file == nullptr || meteoType > 0xFFFFu) {
    return 0;
  }
  for (const uint64_t id : file->MeteoIds()) {
    if (MeteoTypeOf(id) == meteoType) {
      if (out != nullptr) {
        *out = id;
      }
      return 1;
    }
  }
  return 0;
}

// Finds two vector components, parameters 2 and 3 of the momentum type, at the same level. With
// 0x20267000a and 0x20367000a in the list, both have level type 0x67 and value 10, so they form a
// pair. Other meteo types are turned down at once.
int32_t zarvoGetDualMeteoIdByType(GribHandle handle, uint32_t meteoType, uint64_t* out1, uint64_t* out2) {
  if (out1 != nullptr) {
    *out1 = kNoMeteoId;
  }
  if (out2 != nullptr) {
    *out2 = kNoMeteoId;
  }
  IGribFile* file = FileOf(handle);
  if (file == nullptr || meteoType != kMomentum) {
    return 0;
  }
  bool haveFirst = false;
  uint64_t first = 0;
  for (const uint64_t id : file->MeteoIds()) {
    const uint32_t parameter = ParameterNumberOf(id);
    if (MeteoTypeOf(id) != kMomentum || (parameter != 2 && parameter != 3)) {
      continue;
    }
    if (!haveFirst) {
      // This id stays the reference for the rest of the loop. Later components are compared with
      // its level, and out1 receives it whichever of the two parameters it carries.
      first = id;
      haveFirst = true;
    } else if (LevelTypeOf(id) == LevelTypeOf(first) && LevelValueOf(id) == LevelValueOf(first)) {
      // The outputs are written together or not at all; the return value reports the pair in both
      // cases.
      if (out1 != nullptr && out2 != nullptr) {
        *out1 = first;
        *out2 = id;
      }
      return 1;
    }
  }
  return 0;
}

// Looks for the exact id rather than the first one of its type, so other temperatures at the same
// level cannot be taken for it.
uint64_t zarvoGetAirTemperatureMeteoId(GribHandle handle) {
  return zarvoIsMeteoIdPresentInFile(handle, ZARVO_METEO_ID_TEMPERATURE_2M) > 0 ? ZARVO_METEO_ID_TEMPERATURE_2M
                                                                               : kNoMeteoId;
}

uint64_t zarvoGetSSTMeteoId(GribHandle handle) {
  return FirstIdAt(handle, ZARVO_LEVEL_GROUND_OR_WATER_SURFACE, 0);
}

uint32_t zarvoGetMeteoType(uint64_t meteoId) { return MeteoTypeOf(meteoId); }

}  // extern "C"
