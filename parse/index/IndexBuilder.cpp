/*
 * Fills an index with one entry per usable field of an open GRIB file. Build takes the file size
 * from the stream's handle and passes both to a Scanner, which alternates between searching for
 * the next marker and reading the message there by its edition. The length an edition handler
 * returns steers the scan: a positive one jumps over the message, indexed or not, while 0 means no
 * message was recognised. All steps share one file handle, so each seeks to an absolute offset or
 * passes one on instead of relying on the current position.
 */
#include "parse/index/IndexBuilder.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/LogDebugMessage.h"
#include "parse/codec/GribGrid.h"
#include "parse/codec/GribMessageDataProvider.h"
#include "parse/grib1/Grib1Header.h"
#include "parse/grib1/Grib1Message.h"
#include "parse/grib1/Grib1Sections.h"
#include "parse/grib2/Grib2SectionReader.h"

namespace zarvo::parse {

namespace {

constexpr size_t kWindow = 65536;
constexpr int64_t kMarkerLength = 4;
constexpr int64_t kIndicatorLength = 16;

class Scanner {
 public:
  Scanner(FILE* file, int64_t fileLength, IGribMessageIndex& index)
      : file_(file), fileLength_(fileLength), index_(index), window_(kWindow) {}

  // The result is true however the scan ends, a failed read included; entries added before that
  // point stay in the index.
  bool Run() {
    int64_t position = 0;
    int64_t marker = 0;
    while (position < fileLength_ && FindMarker(position, marker)) {
      position = IndexMessageAt(marker);
    }
    return true;
  }

 private:
  // The first "GRIB" at or after `from`; false when none is left.
  bool FindMarker(int64_t from, int64_t& marker) {
    for (int64_t start = from; start + kMarkerLength <= fileLength_;) {
      if (fseeko(file_, start, SEEK_SET) != 0) {
        LogDebugMessage("IndexBuilder: cannot seek to offset %lld", static_cast<long long>(start));
        return false;
      }
      const size_t got = std::fread(window_.data(), 1, window_.size(), file_);
      // Fewer than four bytes cannot hold a marker. The check also keeps the loop moving: with at
      // least four bytes read, the step at the bottom advances by one or more. A full window moves
      // the start by 65533.
      if (got < static_cast<size_t>(kMarkerLength)) {
        if (got == 0) {
          LogDebugMessage("IndexBuilder: cannot read at offset %lld", static_cast<long long>(start));
        }
        return false;
      }
      const uint8_t* begin = window_.data();
      const uint8_t* end = begin + got;
      for (const uint8_t* p = begin; p + kMarkerLength <= end; ++p) {
        p = static_cast<const uint8_t*>(std::memchr(p, 'G', static_cast<size_t>(end - p)));
        // A 'G' in the last three bytes cannot be compared in full here; the overlap brings it
        // back at the start of the next window.
        if (p == nullptr || p + kMarkerLength > end) {
          break;
        }
        if (std::memcmp(p, "GRIB", kMarkerLength) == 0) {
          marker = start + (p - begin);
          return true;
        }
      }
      // The next window overlaps by three bytes so a marker across the
      // boundary is found.
      start += static_cast<int64_t>(got) - (kMarkerLength - 1);
    }
    return false;
  }

  // Indexes the message at `marker` and returns where the search goes on:
  // after the message, or just past the marker when it is not a message.
  int64_t IndexMessageAt(int64_t marker) {
    uint8_t head[kIndicatorLength] = {};
    // Eight bytes are enough, since the edition is the eighth byte in both editions. The buffer
    // has room for the 16-byte indicator of edition 2, but a shorter read near the end of the file
    // still passes.
    if (fseeko(file_, marker, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, file_) < 8) {
      return marker + kMarkerLength;
    }
    int64_t length = 0;
    switch (head[7]) {
      case 1: length = IndexGrib1(marker); break;
      case 2: length = IndexGrib2(marker); break;
      default: break;
    }
    // Jumping the whole length keeps "GRIB" bytes inside packed data from being taken for a
    // marker. For a marker at 100, a length of 500 resumes at 600 and a length of 0 at 104.
    return length > 0 ? marker + length : marker + kMarkerLength;
  }

  void Skip(int64_t marker, const std::string& reason) {
    LogDebugMessage("IndexBuilder: message at offset %lld skipped: %s", static_cast<long long>(marker),
                    reason.c_str());
  }

  int64_t IndexGrib1(int64_t marker) {
    char error[zarvo::parse::kGrib1ErrorSize] = {};
    // Created on the first edition 1 message and reused for the later ones. If that fails, the 0
    // returned sends the search on just past the marker.
    if (!grib1Header_) {
      zarvo::parse::GRIB_HDR* header = nullptr;
      if (zarvo::parse::init_gribhdr(&header, error) != 0) {
        return 0;
      }
      grib1Header_.reset(header);
    }
    zarvo::parse::GRIB_HDR* header = grib1Header_.get();
    int64_t offset = marker;
    const int result = zarvo::parse::grib_seek(file_, &offset, 1, header, error);
    // The offset is passed by address and must come back unchanged: a message found further on
    // must not be recorded under this marker, and the scan can still reach it by itself. The error
    // text is checked too, so a found result that carries a message is refused.
    if (result != zarvo::parse::kGribSeekFound || offset != marker || error[0] != '\0' || header->msg_length <= 0) {
      if (header->msg_length < 0) {
        LogDebugMessage("IndexBuilder: GRIB1 message at offset %lld has an invalid length (%ld)",
                        static_cast<long long>(marker), static_cast<long>(header->msg_length));
      }
      return 0;
    }
    const int64_t length = header->msg_length;
    const size_t messageEnd = static_cast<size_t>(length);
    // Bytes from a section's start to the end of the message, the limit given to the section
    // readers. A section at byte 8 of a 100-byte message has 92. The subtraction is unsigned, so
    // the section must lie inside the message.
    const auto available = [&](const uint8_t* section) {
      return messageEnd - static_cast<size_t>(section - header->entire_msg);
    };
    zarvo::parse::product_def_sec pds{};
    pds.usEd_num = 1;
    if (header->pds_ptr == nullptr ||
        zarvo::parse::gribreadpds(header->pds_ptr, available(header->pds_ptr), &pds, error) != 0) {
      Skip(marker, "product definition cannot be read");
      return length;
    }
    zarvo::parse::grid_desc_sec gds{};
    gds.usData_type = zarvo::parse::kGrib1NoGds;
    if (header->gds_ptr != nullptr) {
      const int gdsResult = zarvo::parse::gribgetgds(header->gds_ptr, available(header->gds_ptr), &gds, error);
      // Results 0 and 2 keep the grid as read. After any other the type is set back to "no grid
      // section", because the failed call may have changed it, and DescribeGrib1Grid then decides
      // on that basis.
      if (gdsResult != 0 && gdsResult != 2) {
        gds.usData_type = zarvo::parse::kGrib1NoGds;
      }
    }
    GribGrid grid;
    std::string reason;
    if (!DescribeGrib1Grid(gds, grid, reason) || !CanDecodeGrib1Data(*header, reason)) {
      Skip(marker, reason);
      // The length is returned for a skipped message as well, so the scan passes over its body.
      return length;
    }
    const GribMessage1DataProvider provider(pds);
    index_.Add(marker, provider.ValidTime(), provider.MeteoId(), grid.headerRegion, 1);
    return length;
  }

  int64_t IndexGrib2(int64_t marker) {
    if (!announcedLength_) {
      LogDebugMessage("IndexBuilder: file length = %.0f", static_cast<double>(fileLength_));
      announcedLength_ = true;
    }
    int64_t length = 0;
    reader_.Read(file_, marker, length, false);
    // A length beyond the end of the file counts as no message, so the search resumes just past
    // the marker and can still find messages inside the claimed range.
    if (length <= 0 || length > fileLength_ - marker) {
      return 0;
    }
    // Checked after the length: a message whose sections cannot be read still has a usable length
    // and is stepped over whole.
    if (!reader_.Ok()) {
      Skip(marker, reader_.Error());
      return length;
    }
    // Every field of a message of several fields is an entry of its own.
    const std::vector<Grib2FieldHead>& fields = reader_.Fields();
    // The counter includes skipped fields, so the number stored with an entry is the field's place
    // in the message. If the second of three fields is unusable, the entries carry 0 and 2.
    for (size_t field = 0; field < fields.size(); ++field) {
      const Grib2FieldHead& head = fields[field];
      GribGrid grid;
      std::string reason;
      if (!DescribeGrib2Grid(head.record, head.section3.data(), head.section3.size(), grid, reason) ||
          !CanUnpack(head.record.dataRepresentationTemplateNumber, head.bitmapIndicator, head.earlierBitmap,
                     reason)) {
        Skip(marker, reason);
        continue;
      }
      const GribMessage2DataProvider provider(head.record, head.section4.data(), head.section4.size());
      index_.Add(marker, provider.ValidTime(), provider.MeteoId(), grid.headerRegion, 2, static_cast<int32_t>(field));
    }
    LogDebugMessage("IndexBuilder: GRIB2 message of %lld bytes", static_cast<long long>(length));
    return length;
  }

  FILE* file_;
  int64_t fileLength_;
  IGribMessageIndex& index_;
  std::vector<uint8_t> window_;
  zarvo::parse::GribHdrPtr grib1Header_;
  Grib2SectionReader reader_;
  bool announcedLength_ = false;
};

}  // namespace

// False means there was no file handle or its size could not be read. An empty file is a success
// that adds nothing. The scanner lives for one call, so no state passes from one build to the
// next.
bool IndexBuilder::Build(const std::shared_ptr<IFileStream>& stream, IGribMessageIndex& index) {
  FILE* file = stream ? stream->File() : nullptr;
  if (file == nullptr) {
    return false;
  }
  struct stat status {};
  if (fstat(fileno(file), &status) != 0) {
    return false;
  }
  if (status.st_size == 0) {
    LogDebugMessage("IndexBuilder: empty file, nothing to index");
    return true;
  }
  Scanner scanner(file, static_cast<int64_t>(status.st_size), index);
  return scanner.Run();
}

std::shared_ptr<IIndexBuilder> IIndexBuilderFactoryImpl::Create() { return std::make_shared<IndexBuilder>(); }

}  // namespace zarvo::parse
