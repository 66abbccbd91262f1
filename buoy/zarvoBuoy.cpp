/*
 * Implements the C functions with which a program opens a buoy file, moves among its placemarks
 * and reads the current one. zarvoOpenBuoyFile returns a handle that holds the file and an
 * iterator already set to the first placemark; the moves shift that iterator, and the getters copy
 * from where it stands. The searches by name and by location only return an index and leave the
 * current placemark alone. Exceptions are caught here and become a null handle or a failure value,
 * so none reaches the C caller. A handle ends with zarvoCloseBuoyFile and must not be used after
 * it.
 */
#include "buoy/zarvoBuoy.h"

#include "buoy/BuoyFactoryRegistry.h"
#include "buoy/BuoyInterfaces.h"
#include "common/LogDebugMessage.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

using zarvo::buoy::BuoyFactoryRegistry;
using zarvo::buoy::IKMLFile;
using zarvo::buoy::IPlacemark;
using zarvo::buoy::IPlacemarkIterator;

struct BuoyFileHandle {
  // Keeps the file alive for the iterator, which is given only a weak reference and finds no more
  // placemarks once the file is gone.
  std::shared_ptr<IKMLFile> file;
  std::shared_ptr<IPlacemarkIterator> iterator;
  // Recursive, so that a thread already holding it can take it again without blocking itself.
  std::recursive_mutex lock;
};

namespace {

bool IsUsable(BuoyFileHandle* handle) {
  return handle != nullptr && handle->file && handle->iterator;
}

// The caller gets a shared reference of its own, so the placemark lives until the caller has
// finished copying from it. Null when no placemark is current, as in a file without any.
std::shared_ptr<IPlacemark> CurrentPlacemark(BuoyFileHandle* handle) {
  return handle->iterator ? handle->iterator->Current() : nullptr;
}

// Copies text with its NUL only when it fits whole.
int32_t CopyText(const std::string& text, char* buffer, int32_t size) {
  // The size is tested for zero and below before the cast, which would turn a negative number into
  // a huge one. An equal length is refused too, because the NUL needs a byte: "41001" has five
  // characters and needs a size of at least 6. On refusal the buffer is left as it was.
  if (buffer == nullptr || size <= 0 || text.size() >= static_cast<size_t>(size)) {
    return 0;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 1;
}

// Runs a locked operation on a usable handle; `nullResult` for an unusable
// handle and for anything thrown.
template <typename Operation>
int32_t Locked(BuoyFileHandle* handle, int32_t nullResult, Operation operation) {
  // Covers the locking as well as the operation, because taking a standard mutex can itself throw.
  try {
    // Must come before the lock, which is a member of the handle and cannot be reached through a
    // null pointer.
    if (!IsUsable(handle)) {
      return nullResult;
    }
    std::lock_guard<std::recursive_mutex> guard(handle->lock);
    return operation();
  } catch (...) {
    return nullResult;
  }
}

// Runs a getter without the handle lock; `nullResult` for an unusable handle
// and for anything thrown.
template <typename Operation>
int32_t Unlocked(BuoyFileHandle* handle, int32_t nullResult, Operation operation) {
  try {
    if (!IsUsable(handle)) {
      return nullResult;
    }
    return operation();
  } catch (...) {
    return nullResult;
  }
}

// Turns the result of an iterator move into the 1 or 0 of the C interface.
int32_t Moved(const std::shared_ptr<IPlacemark>& placemark) { return placemark ? 1 : 0; }

int32_t CopyName(BuoyFileHandle* handle, char* buffer, int32_t size) {
  return Unlocked(handle, 0, [&] {
    const auto placemark = CurrentPlacemark(handle);
    return placemark ? CopyText(placemark->GetName(), buffer, size) : 0;
  });
}

}  // namespace

extern "C" {

BuoyFileHandle* zarvoOpenBuoyFile(const char* path) {
  try {
    LogDebugMessage("zarvoOpenBuoyFile step 1 \n");
    auto& registry = BuoyFactoryRegistry::Instance();
    auto file = registry.GetKMLFileFactory()->Create(path);
    if (!file) {
      return nullptr;
    }
    LogDebugMessage("zarvoOpenBuoyFile step 2 \n");
    // The local `file` has to stay in place until the handle takes it over, since the iterator
    // does not keep it alive.
    auto iterator = registry.GetPlacemarkIteratorFactory()->Create(std::weak_ptr<IKMLFile>(file));
    LogDebugMessage("zarvoOpenBuoyFile step 3 \n");
    // The result is ignored on purpose of the count: a file without placemarks still opens, with a
    // count of 0 and no current placemark.
    iterator->First();
    // Made last, so that a failure in the earlier steps leaves no handle behind. release() then
    // passes ownership to the caller, who gives it back through zarvoCloseBuoyFile.
    auto handle = std::make_unique<BuoyFileHandle>();
    handle->file = std::move(file);
    handle->iterator = std::move(iterator);
    return handle.release();
  } catch (...) {
    return nullptr;
  }
}

void zarvoCloseBuoyFile(BuoyFileHandle* handle) {
  if (handle == nullptr) {
    return;
  }
  try {
    {
      // The inner block ends the guard before the delete. Otherwise the mutex would be destroyed
      // while locked, and the guard would unlock it in freed memory.
      std::lock_guard<std::recursive_mutex> guard(handle->lock);
      handle->iterator.reset();
      handle->file.reset();
    }
    delete handle;
  } catch (...) {
  }
}

// -1 marks an unusable handle, which keeps it apart from a file with a count of 0.
int32_t zarvoGetBuoysCount(BuoyFileHandle* handle) {
  return Locked(handle, -1, [&] { return handle->file->Count(); });
}

int32_t zarvoFindFirstBuoy(BuoyFileHandle* handle) {
  return Locked(handle, 0, [&] { return Moved(handle->iterator->First()); });
}

// Gives 0 at the last placemark and stays there, so a loop over the file ends with the last one
// still current.
int32_t zarvoFindNextBuoy(BuoyFileHandle* handle) {
  return Locked(handle, 0, [&] { return Moved(handle->iterator->Next()); });
}

int32_t zarvoFindPreviousBuoy(BuoyFileHandle* handle) {
  return Locked(handle, 0, [&] { return Moved(handle->iterator->Prev()); });
}

int32_t zarvoFindLastBuoy(BuoyFileHandle* handle) {
  return Locked(handle, 0, [&] { return Moved(handle->iterator->Last()); });
}

int32_t zarvoFindBuoyByIndex(BuoyFileHandle* handle, int32_t index) {
  return Locked(handle, 0, [&] { return Moved(handle->iterator->GoTo(index)); });
}

// Gives a zero-based index for zarvoFindBuoyByIndex rather than the 1 or 0 of the moves. -1 means
// a null name or no match, and 0 is returned for an unusable handle as well as for a match at the
// first placemark.
int32_t zarvoFindBuoyByName(BuoyFileHandle* handle, const char* name) {
  return Locked(handle, 0, [&] {
    return name == nullptr ? -1 : handle->file->FindByName(std::string(name));
  });
}

// Also gives an index without moving. 0 can mean the first placemark, a file without placemarks or
// an unusable handle, so the count has to be checked to tell them apart.
int32_t zarvoFindBuoyByLocation(BuoyFileHandle* handle, float latitude, float longitude) {
  return Locked(handle, 0, [&] {
    return handle->file->FindNearest(static_cast<double>(latitude), static_cast<double>(longitude));
  });
}

int32_t zarvoGetBuoyName(BuoyFileHandle* handle, char* buffer, int32_t size) {
  return CopyName(handle, buffer, size);
}

// The ID is the placemark's name, so this gives the same text as zarvoGetBuoyName.
int32_t zarvoGetBuoyID(BuoyFileHandle* handle, char* buffer, int32_t size) {
  return CopyName(handle, buffer, size);
}

// 1 means copied, 0 that there is no current placemark or the text does not fit, and -1 that the
// handle is unusable or something was thrown.
int32_t zarvoGetBuoyRawData(BuoyFileHandle* handle, char* buffer, int32_t size) {
  return Unlocked(handle, -1, [&] {
    const auto placemark = CurrentPlacemark(handle);
    return placemark ? CopyText(placemark->GetDescription(), buffer, size) : 0;
  });
}

int32_t zarvoGetBuoyLatLon(BuoyFileHandle* handle, float* latitude, float* longitude) {
  return Unlocked(handle, 0, [&] {
    const auto placemark = CurrentPlacemark(handle);
    // Both pointers are checked before either is written, so a refused call changes neither value.
    if (!placemark || latitude == nullptr || longitude == nullptr) {
      return 0;
    }
    *latitude = static_cast<float>(placemark->GetLatitude());
    *longitude = static_cast<float>(placemark->GetLongitude());
    return 1;
  });
}

// Without a current placemark the answer is 0, while an unusable handle gives -1.
int32_t zarvoGetBuoyType(BuoyFileHandle* handle) {
  return Unlocked(handle, -1, [&] {
    const auto placemark = CurrentPlacemark(handle);
    return placemark ? placemark->GetType() : 0;
  });
}

int32_t zarvoGetBuoyUpdateTime(BuoyFileHandle* handle) {
  return Unlocked(handle, -1, [&] {
    const auto placemark = CurrentPlacemark(handle);
    return placemark ? placemark->GetBuoyData()->GetUpdateTime() : -1;
  });
}

// -1 covers both an unusable handle and a missing placemark; a loop counting up from 0 runs no
// rounds in either case.
int32_t zarvoGetBuoyParametersCount(BuoyFileHandle* handle) {
  return Unlocked(handle, -1, [&] {
    const auto placemark = CurrentPlacemark(handle);
    return placemark ? placemark->GetBuoyData()->GetParametersCount() : -1;
  });
}

int32_t zarvoGetBuoyParameter(BuoyFileHandle* handle, int32_t index, float* value, float* value2,
                              int32_t* type, char* name, int32_t nameSize) {
  if (name == nullptr || nameSize <= 0 || value == nullptr || value2 == nullptr ||
      type == nullptr) {
    return 0;
  }
  return Unlocked(handle, 0, [&] {
    const auto placemark = CurrentPlacemark(handle);
    if (!placemark) {
      return 0;
    }
    // Locals take the results first, because GetParameter fills a std::string and doubles while
    // the caller's targets are a char buffer and floats.
    std::string parameterName;
    int parameterType = 0;
    double first = 0.0;
    double second = 0.0;
    // The name is copied before the numbers are stored, so an observation that cannot be read, or
    // a name too long for the buffer, leaves all of the caller's targets unchanged.
    if (!placemark->GetBuoyData()->GetParameter(index, parameterName, parameterType, first,
                                                second) ||
        CopyText(parameterName, name, nameSize) == 0) {
      return 0;
    }
    *type = parameterType;
    *value = static_cast<float>(first);
    *value2 = static_cast<float>(second);
    return 1;
  });
}

}  // extern "C"
