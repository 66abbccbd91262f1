/*
 * Finds GRIB1 messages in a stream and loads one at a time into a reusable header. A caller
 * creates the header with init_gribhdr, passes it to any number of grib_seek calls and frees it
 * with release_gribhdr. GribSeek either checks one exact offset (mode 1) or scans forward window
 * by window; both hand a candidate to LoadMessage, which reads it whole, checks its end marker and
 * section lengths and points the section fields into the message buffer. Those pointers hold until
 * the next seek empties the header.
 */
#include "parse/grib1/Grib1Header.h"

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "parse/grib1/Grib1Errors.h"
#include "parse/grib1/Grib1Layout.h"
#include "parse/ReaderDiagnostic.h"

namespace zarvo::parse {

using namespace grib1_detail;

namespace {

constexpr const char* kSeekName = "grib_seek";
// A window of fewer bytes than this holds no message.
constexpr size_t kMinWindow = 41;

// Empties the header. The buffer is kept zero beyond msg_length (every write
// past it is undone at once), so only the loaded message needs clearing.
void EmptyHeader(GRIB_HDR* hdr) {
  if (hdr->entire_msg != nullptr && hdr->msg_length > 0 && hdr->msg_length <= hdr->abs_size) {
    std::memset(hdr->entire_msg, 0, static_cast<size_t>(hdr->msg_length));
  }
  hdr->msg_length = 0;
  hdr->ids_len = hdr->pds_len = hdr->gds_len = hdr->bms_len = hdr->bds_len = hdr->eds_len = 0;
  hdr->ids_ptr = hdr->pds_ptr = hdr->gds_ptr = hdr->bms_ptr = hdr->bds_ptr = hdr->eds_ptr = nullptr;
}

enum class ReadResult { kOk, kError };

// Reads up to `want` bytes at `position`. A seek failure or a read error (not
// the end of the file) is an error.
ReadResult ReadAt(FILE* stream, int64_t position, uint8_t* dest, size_t want, size_t* got) {
  *got = 0;
  // The error flag is sticky: left over from an earlier read, it would make a plain end of file
  // look like a read error at the ferror test below.
  clearerr(stream);
  if (fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0) {
    return ReadResult::kError;
  }
  *got = std::fread(dest, 1, want, stream);
  // A short count without the error flag is the end of the file: the result is kOk and the caller
  // compares *got.
  if (*got < want && std::ferror(stream)) {
    return ReadResult::kError;
  }
  return ReadResult::kOk;
}

// After kDropped a scan goes on behind the bad candidate; kFailed ends the seek with an I/O error.
enum class LoadResult { kLoaded, kDropped, kFailed };

// Loads the edition-1 message of `total` octets at `position` into the header
// and lays out its sections. A message without "7777" or with sections that do
// not fit is dropped (the header emptied, a text left in errmsg); a failed
// read, a message running past the end of the file or a failed buffer growth
// fail the seek.
LoadResult LoadMessage(FILE* stream, int64_t position, int64_t total, int mode, GRIB_HDR* hdr, char* errmsg,
                       grib1_detail::SeekFailure* failure) {
  const long pos = static_cast<long>(position);
  const long tot = static_cast<long>(total);
  if (total < kGrib1MinMessageLength) {
    WriteError(errmsg, "%s:  corrupt Totlen=%ld, drop msg @%ld;\n", kSeekName, tot, pos);
    return LoadResult::kDropped;
  }
  if (total > hdr->abs_size) {
    if (Expand_gribhdr(hdr, static_cast<int32_t>(total), errmsg) != 0) {
      chain_errmsg(kSeekName, errmsg);
      *failure = grib1_detail::SeekFailure::kNoMemory;
      return LoadResult::kFailed;
    }
  }
  size_t got = 0;
  const ReadResult read = ReadAt(stream, position, hdr->entire_msg, static_cast<size_t>(total), &got);
  if (read != ReadResult::kOk || got < static_cast<size_t>(total)) {
    // msg_length is still 0, so EmptyHeader would not clear these bytes; they are zeroed here
    // instead.
    std::memset(hdr->entire_msg, 0, got);
    if (read != ReadResult::kOk) {
      WriteError(errmsg, "%s:  failed to read the file at offset %ld\n", kSeekName, pos);
      *failure = grib1_detail::SeekFailure::kIo;
    } else {
      *failure = grib1_detail::SeekFailure::kTruncated;
      WriteError(errmsg, "%s:  Only read %ld out of %ld bytes for EntireMsg (offs=%ld)\n", kSeekName,
                 static_cast<long>(got), tot, pos);
    }
    return LoadResult::kFailed;
  }
  hdr->msg_length = static_cast<int32_t>(total);  // so that EmptyHeader clears what was read

  const uint8_t* msg = hdr->entire_msg;
  if (std::memcmp(msg + total - kEndLength, "7777", 4) != 0) {
    // Only mode 1 reports this, since a scan erases the text of a dropped candidate anyway.
    if (mode == 1) {
      WriteError(errmsg, "%s:  no 7777 found for msg at %ld, check indexfile\n", kSeekName, pos);
    }
    EmptyHeader(hdr);
    return LoadResult::kDropped;
  }

  SectionLayout layout;
  int64_t badLength = 0;
  const SectionFault fault = LayOutSections(msg, static_cast<int32_t>(total), &layout, &badLength);
  const long bad = static_cast<long>(badLength);
  switch (fault) {
    case SectionFault::kNone:
      break;
    case SectionFault::kPds:
      WriteError(errmsg, "%s:  corrupt PDSlen= %ld, Totlen=%ld, drop msg @%ld;\n", kSeekName, bad, tot, pos);
      break;
    case SectionFault::kGds:
      WriteError(errmsg, "%s: corrupt GDSlen= %ld, Totlen=%ld, drop msg @%ld\n", kSeekName, bad, tot, pos);
      break;
    case SectionFault::kBms:
      WriteError(errmsg, "%s: corrupt BMSlen= %ld, Totlen=%ld, drop msg @%ld\n", kSeekName, bad, tot, pos);
      break;
    case SectionFault::kBds:
      WriteError(errmsg, "%s:  corrupt BDSlen= %ld, Totlen=%ld, drop msg @%ld\n", kSeekName, bad, tot, pos);
      break;
  }
  if (fault != SectionFault::kNone) {
    EmptyHeader(hdr);
    return LoadResult::kDropped;
  }

  // The section pointers borrow from entire_msg and must not be freed. GDS and BMS are optional: a
  // length of 0 goes with a null pointer.
  uint8_t* base = hdr->entire_msg;
  hdr->ids_len = kIndicatorLength;
  hdr->ids_ptr = base;
  hdr->pds_len = layout.pdsLength;
  hdr->pds_ptr = base + layout.pdsOffset;
  hdr->gds_len = layout.gdsLength;
  hdr->gds_ptr = layout.gdsLength > 0 ? base + layout.gdsOffset : nullptr;
  hdr->bms_len = layout.bmsLength;
  hdr->bms_ptr = layout.bmsLength > 0 ? base + layout.bmsOffset : nullptr;
  hdr->bds_len = layout.bdsLength;
  hdr->bds_ptr = base + layout.bdsOffset;
  hdr->eds_len = kEndLength;
  hdr->eds_ptr = base + total - kEndLength;
  return LoadResult::kLoaded;
}

}  // namespace

// Hands ownership to the caller, who gives it back through release_gribhdr; *hdr is null after a
// failed allocation. calloc puts the buffer in the all-zero state that EmptyHeader relies on.
int init_gribhdr(GRIB_HDR** hdr, char* errmsg) {
  constexpr const char* kName = "init_gribhdr";
  if (hdr == nullptr) {
    WriteError(errmsg, "%s:  failed to create storage for GRIB_HDR\n", kName);
    return 1;
  }
  *hdr = nullptr;
  auto* made = new (std::nothrow) GRIB_HDR{};
  if (made == nullptr) {
    WriteError(errmsg, "%s:  failed to create storage for GRIB_HDR\n", kName);
    return 1;
  }
  made->entire_msg = static_cast<uint8_t*>(std::calloc(kGrib1InitialBufferSize, 1));
  if (made->entire_msg == nullptr) {
    delete made;
    WriteError(errmsg, "%s:  failed to create storage for GRIB_HDR's Msg\n", kName);
    return 1;
  }
  made->abs_size = kGrib1InitialBufferSize;
  *hdr = made;
  return 0;
}

// Nulls the caller's pointer, so a second call does nothing. Section pointers copied elsewhere
// dangle afterwards.
void release_gribhdr(GRIB_HDR** hdr) {
  if (hdr == nullptr || *hdr == nullptr) {
    return;
  }
  std::free((*hdr)->entire_msg);
  delete *hdr;
  *hdr = nullptr;
}

// Swaps the buffer for a larger zero-filled one, keeping its content and section pointers. The new
// block is allocated before the old one is released, so a failed allocation leaves the header as
// it was. A size not above abs_size counts as success and changes nothing.
int Expand_gribhdr(GRIB_HDR* hdr, int32_t newSize, char* errmsg) {
  constexpr const char* kName = "Expand_gribhdr";
  if (hdr == nullptr || hdr->entire_msg == nullptr) {
    WriteError(errmsg, "%s: either GRIB_HDR or Entire_msg is Null\n", kName);
    return 1;
  }
  if (newSize <= hdr->abs_size) {
    PrintDiagnostic("%s:  cannot expand to %ld bytes (must be bigger than abs_size= %ld)", kName,
                static_cast<long>(newSize), static_cast<long>(hdr->abs_size));
    return 0;
  }
  auto* grown = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(newSize), 1));
  if (grown == nullptr) {
    WriteError(errmsg, "%s: failed to create new array (%d bytes)\n", kName, static_cast<int>(newSize));
    return 1;
  }
  uint8_t* old = hdr->entire_msg;
  std::memcpy(grown, old, static_cast<size_t>(hdr->abs_size));
  // Each pointer keeps its offset, so one at old + 8 becomes grown + 8; the old block is freed
  // only after this arithmetic.
  for (uint8_t** p : {&hdr->ids_ptr, &hdr->pds_ptr, &hdr->gds_ptr, &hdr->bms_ptr, &hdr->bds_ptr, &hdr->eds_ptr}) {
    if (*p != nullptr) {
      *p = grown + (*p - old);
    }
  }
  std::free(old);
  hdr->entire_msg = grown;
  hdr->abs_size = newSize;
  return 0;
}

int grib_seek(FILE* stream, int64_t* offset, int mode, GRIB_HDR* hdr, char* errmsg) {
  grib1_detail::SeekFailure failure = grib1_detail::SeekFailure::kNone;
  return grib1_detail::GribSeek(stream, offset, mode, hdr, errmsg, &failure);
}

// Mode 1 returns kGribSeekFound even when the offset holds no usable message, so callers must also
// check msg_length, which is 0 then. *failure is written unconditionally and must not be null.
// *offset changes only in a scan, when a candidate is loaded or its load fails.
int grib1_detail::GribSeek(FILE* stream, int64_t* offset, int mode, GRIB_HDR* hdr, char* errmsg,
                           SeekFailure* failure) {
  *failure = SeekFailure::kNone;
  if (hdr == nullptr) {
    WriteError(errmsg, "%s:  expecting non-NULL Grib Hdr;\n", kSeekName);
    return kGribSeekNullHeader;
  }
  // Done before the remaining checks, so no later failure leaves pointers to the previous message.
  EmptyHeader(hdr);
  if (stream == nullptr) {
    WriteError(errmsg, "%s: Input file is null \n", kSeekName);
    return kGribSeekNullStream;
  }
  if (offset == nullptr || *offset < 0 || hdr->entire_msg == nullptr) {
    WriteError(errmsg, "%s:  invalid offset or header buffer\n", kSeekName);
    *failure = SeekFailure::kIo;
    return kGribSeekIoError;
  }

  uint8_t window[kGrib1SeekWindow];
  int64_t position = *offset;
  for (;;) {
    size_t count = 0;
    if (ReadAt(stream, position, window, sizeof window, &count) != ReadResult::kOk) {
      WriteError(errmsg, "%s:  failed to read the file at offset %ld\n", kSeekName, static_cast<long>(position));
      *failure = SeekFailure::kIo;
      return kGribSeekIoError;
    }
    if (count < kMinWindow) {
      // Windows overlap by 4 bytes, so a scan that has reached the end reads just those 4 again;
      // only a longer tail gets a text.
      if (count > 4) {
        WriteError(errmsg, "%s: skip last %d bytes, too few for a Msg\n", kSeekName, static_cast<int>(count));
      }
      return kGribSeekEndOfFile;
    }

    if (mode == 1) {
      // The message must begin exactly at the offset; the window holds its
      // whole indicator section (count >= 41).
      if (std::memcmp(window, "GRIB", 4) != 0 || window[7] != 1) {
        WriteError(errmsg, "%s:  No Grib Msg found at IndexFile's offset = %ld;  Check Index File\n", kSeekName,
                   static_cast<long>(position));
        return kGribSeekFound;
      }
      const LoadResult loaded = LoadMessage(stream, position, Read24(window + 4), mode, hdr, errmsg, failure);
      if (loaded == LoadResult::kFailed) {
        return kGribSeekIoError;
      }
      return kGribSeekFound;  // loaded, or dropped with an empty header and a text
    }

    // A marker may straddle the window's end, so the last 4 bytes are left to the next window:
    // with a count of 100, k runs up to 95 and the next window starts 96 bytes on.
    const size_t searchEnd = count - 4;
    size_t k = 0;
    while (k < searchEnd) {
      const void* found = std::memchr(window + k, 'G', searchEnd - k);
      if (found == nullptr) {
        break;
      }
      k = static_cast<size_t>(static_cast<const uint8_t*>(found) - window);
      if (std::memcmp(window + k, "GRIB", 4) != 0) {
        window[k] = '-';
        ++k;
        continue;
      }
      const int64_t messagePosition = position + static_cast<int64_t>(k);
      uint8_t indicator[kIndicatorLength];
      // An indicator cut by the window's end is read from the stream directly; ReadAt seeks before
      // each read, so this does not disturb the scan.
      if (k + kIndicatorLength <= count) {
        std::memcpy(indicator, window + k, kIndicatorLength);
      } else {
        size_t got = 0;
        if (ReadAt(stream, messagePosition, indicator, sizeof indicator, &got) != ReadResult::kOk) {
          WriteError(errmsg, "%s:  failed to read the file at offset %ld\n", kSeekName,
                     static_cast<long>(messagePosition));
          *failure = SeekFailure::kIo;
          return kGribSeekIoError;
        }
        if (got < sizeof indicator) {  // cut by the end of the file
          window[k] = '-';
          ++k;
          continue;
        }
      }
      if (indicator[7] != 1) {  // GRIB2 and other editions are skipped
        window[k] = '-';
        ++k;
        continue;
      }
      const LoadResult loaded = LoadMessage(stream, messagePosition, Read24(indicator + 4), mode, hdr, errmsg, failure);
      // The offset is the message's first byte, so a search for the next message has to start
      // beyond it or it finds this one again.
      if (loaded == LoadResult::kLoaded) {
        *offset = messagePosition;
        return kGribSeekFound;
      }
      if (loaded == LoadResult::kFailed) {
        *offset = messagePosition;
        return kGribSeekIoError;
      }
      // Keeps a dropped candidate's text from showing up with a later hit or the end of the file.
      // The scan resumes one byte on, because a bad candidate's length cannot tell where the next
      // message starts.
      if (errmsg != nullptr) {
        errmsg[0] = '\0';
      }
      window[k] = '-';
      ++k;
    }
    // count is at least 41 here, so each pass advances by 37 bytes or more.
    position += static_cast<int64_t>(count - 4);
  }
}

}  // namespace zarvo::parse
