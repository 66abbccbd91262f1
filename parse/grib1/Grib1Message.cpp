/*
 * Runs the seek and decode steps as whole operations on a file. FindGrib1Messages loops over
 * GribSeek with one reused header and collects offsets; DecodeGrib1MessageAt takes such an offset,
 * loads the message, decodes it through DecodeGrib1Bytes and spreads the values over the grid when
 * there is a bitmap. The header owns the message bytes and the decoded bitmap points into them, so
 * the header must outlive the bitmap step.
 */
#include "parse/grib1/Grib1Message.h"

#include "parse/grib1/Grib1Layout.h"

namespace zarvo::parse {

namespace {

std::string TextOr(const char* errmsg, const char* fallback) {
  return errmsg[0] != '\0' ? std::string(errmsg) : std::string(fallback);
}

}  // namespace

bool FindGrib1Messages(FILE* stream, std::vector<int64_t>& offsets, std::string& error) {
  offsets.clear();
  error.clear();
  char errmsg[kGrib1ErrorSize] = {};
  if (stream == nullptr) {
    error = "FindGrib1Messages: Input file is null \n";
    return false;
  }
  GRIB_HDR* raw = nullptr;
  if (init_gribhdr(&raw, errmsg) != 0) {
    error = TextOr(errmsg, "init_gribhdr failed\n");
    return false;
  }
  const GribHdrPtr hdr(raw);
  int64_t offset = 0;
  for (;;) {
    errmsg[0] = '\0';
    // The search moves its own copy; offset changes only once the outcome is known, and then
    // always forward, so the loop cannot stall.
    int64_t at = offset;
    grib1_detail::SeekFailure failure = grib1_detail::SeekFailure::kNone;
    const int result = grib1_detail::GribSeek(stream, &at, 0, hdr.get(), errmsg, &failure);
    if (result == kGribSeekFound && hdr->msg_length > 0) {
      offsets.push_back(at);
      // Resuming after the whole message keeps a "GRIB" inside its packed data from being taken
      // for a new one.
      offset = at + hdr->msg_length;
      continue;
    }
    if (result == kGribSeekEndOfFile) {
      return true;
    }
    if (result == kGribSeekIoError &&
        (failure == grib1_detail::SeekFailure::kTruncated || failure == grib1_detail::SeekFailure::kNoMemory)) {
      // A message running past the end of the file (or too large to load) is
      // junk to the search: step past its "GRIB" and go on.
      offset = at + 1;
      continue;
    }
    if (result == kGribSeekFound) {  // not reached in mode 0: step one byte
      offset = at + 1;
      continue;
    }
    error = TextOr(errmsg, "grib_seek failed\n");
    return false;
  }
}

void DecodeGrib1Bytes(const uint8_t* bytes, size_t size, Grib1Decoding& out) {
  init_dec_records(&out.pds, &out.gds, &out.bds, &out.bms);
  out.error[0] = '\0';
  // grib_dec stores an array only on success, so a failure leaves this null and out.values empty.
  float* decoded = nullptr;
  out.status = grib_dec(bytes, size, &out.pds, &out.gds, &out.bds, &out.bms, &decoded, out.error);
  out.values.reset(decoded);
}

bool CanDecodeGrib1Data(const GRIB_HDR& header, std::string& reason) {
  constexpr int32_t kBdsHead = 11;
  constexpr int32_t kBmsHead = 6;
  // The length test comes first because octets 4 and 11 are read below.
  if (header.bds_ptr == nullptr || header.bds_len < kBdsHead) {
    reason = "binary data section is missing";
    return false;
  }
  // The high four bits hold the flags and the low four the unused-bit count, so 0x04 passes and
  // 0x40 is refused with flags 4.
  const int packingFlags = header.bds_ptr[3] >> 4;
  if (packingFlags != 0) {
    reason = "packing flags " + std::to_string(packingFlags) + " are not grid-point values in simple packing";
    return false;
  }
  if (header.bds_ptr[10] > 32) {
    reason = std::to_string(header.bds_ptr[10]) + " bits per value are not supported (at most 32)";
    return false;
  }
  if (header.bms_ptr != nullptr && header.bms_len <= kBmsHead) {
    reason = "predefined bitmap not supported";
    return false;
  }
  return true;
}

bool DecodeGrib1MessageAt(FILE* stream, int64_t offset, float missingValue, Grib1Message& out, std::string& error) {
  out = Grib1Message{};
  error.clear();
  char errmsg[kGrib1ErrorSize] = {};
  GRIB_HDR* raw = nullptr;
  if (init_gribhdr(&raw, errmsg) != 0) {
    error = TextOr(errmsg, "init_gribhdr failed\n");
    return false;
  }
  const GribHdrPtr hdr(raw);
  int64_t at = offset;
  const int found = grib_seek(stream, &at, 1, hdr.get(), errmsg);
  if (found != kGribSeekFound || hdr->msg_length <= 0) {
    error = TextOr(errmsg, "grib_seek:  No Grib Msg found\n");
    return false;
  }

  Grib1Decoding decoding;
  DecodeGrib1Bytes(hdr->entire_msg, static_cast<size_t>(hdr->msg_length), decoding);
  product_def_sec& pds = decoding.pds;
  grid_desc_sec& gds = decoding.gds;
  binary_data_head& bds = decoding.bds;
  bitmap_sec& bms = decoding.bms;
  Grib1Values& values = decoding.values;
  if (decoding.status != 0 || !values) {
    error = TextOr(decoding.error, "grib_dec failed\n");
    return false;
  }
  // A BMS of 6 octets is only a head without bits, so there is nothing to apply.
  if (pds.usGds_bms_id & 0x40) {
    if (bms.uslength <= 6) {
      error = "DecodeGrib1MessageAt:  predefined bitmap not supported\n";
      return false;
    }
    // apply_bitmap takes the array by address, so ownership is let go first and whatever pointer
    // it leaves is taken back before the result is tested; a failure then frees it too.
    float* packed = values.release();
    const int applied = apply_bitmap(&bms, &packed, missingValue, &bds, errmsg);
    values.reset(packed);
    if (applied != 0) {
      error = TextOr(errmsg, "apply_bitmap failed\n");
      return false;
    }
  }

  out.offset = at;
  out.length = hdr->msg_length;
  out.pds = pds;
  out.gds = gds;
  out.bms = bms;
  // The bits lie in the header's buffer, which is freed on return.
  out.bms.bit_map = nullptr;
  out.bds = bds;
  out.values.assign(values.get(), values.get() + bds.ulGrid_size);
  return true;
}

}  // namespace zarvo::parse
