#ifndef ZARVO_PARSE_GRIB1_GRIB1_HEADER_H
#define ZARVO_PARSE_GRIB1_GRIB1_HEADER_H

// The loaded GRIB edition 1 message (GRIB_HDR) and the message walker
// grib_seek.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "parse/grib1/Grib1Common.h"

namespace zarvo::parse {

// Capacity of a new header's message buffer.
constexpr int32_t kGrib1InitialBufferSize = 50000;
// grib_seek reads the file in windows of this many bytes.
constexpr int kGrib1SeekWindow = 5004;
// Smallest message the decoder accepts: indicator (8) + PDS (28) + BDS head
// (11) + end section (4).
constexpr int32_t kGrib1MinMessageLength = 51;

// One loaded message. Made by init_gribhdr, released by release_gribhdr.
struct GRIB_HDR {
  int32_t msg_length = 0;  // total length in octets; 0 while nothing is loaded
  int32_t ids_len = 0;     // indicator section (8)
  int32_t pds_len = 0;
  int32_t gds_len = 0;     // 0 when absent
  int32_t bms_len = 0;     // 0 when absent
  int32_t bds_len = 0;
  int32_t eds_len = 0;     // end section (4)
  int32_t abs_size = 0;    // buffer capacity
  uint8_t* entire_msg = nullptr;  // owned buffer of abs_size bytes: "GRIB" .. "7777"
  uint8_t* ids_ptr = nullptr;     // pointers into entire_msg, null when absent
  uint8_t* pds_ptr = nullptr;
  uint8_t* gds_ptr = nullptr;
  uint8_t* bms_ptr = nullptr;
  uint8_t* bds_ptr = nullptr;
  uint8_t* eds_ptr = nullptr;
};

// Creates a header with a zero-filled 50000-byte buffer. Returns 0, or 1 with
// "init_gribhdr:  failed to create storage for GRIB_HDR\n" (or "...GRIB_HDR's
// Msg\n") in errmsg and *hdr null.
int init_gribhdr(GRIB_HDR** hdr, char* errmsg);

// Frees the buffer and the header and nulls *hdr. A null pointer is ignored.
void release_gribhdr(GRIB_HDR** hdr);

// Grows the buffer to newSize bytes (zero-filled beyond the old bytes), keeping
// the loaded bytes and moving every section pointer with them. Result 1 for a
// null header or buffer or a failed allocation; a size not above the capacity
// prints a note to standard output and changes nothing (result 0).
int Expand_gribhdr(GRIB_HDR* hdr, int32_t newSize, char* errmsg);

// grib_seek results.
enum : int {
  kGribSeekFound = 0,      // mode 0: a message is loaded; mode 1: see below
  kGribSeekIoError = 1,    // read or seek failure, a message running past the end of
                           // the file (offset then holds its position), buffer growth failure
  kGribSeekEndOfFile = 2,  // fewer than 41 bytes left
  kGribSeekNullHeader = 3,
  kGribSeekNullStream = 4,
};

// Finds and loads a GRIB edition 1 message.
// Mode 0 searches forward from *offset: GRIB2 messages, junk, messages without
// "7777" and messages whose section lengths do not fit are skipped; result 0
// always comes with a loaded message at *offset (the caller advances by
// hdr->msg_length). Mode 1 requires a message to begin exactly at *offset; a
// miss gives result 0 with an empty header (msg_length 0) and a text in errmsg.
// Every length is checked against the file and the message. Always
// terminates: each window moves the position forward by at least 37 bytes.
int grib_seek(FILE* stream, int64_t* offset, int mode, GRIB_HDR* hdr, char* errmsg);

// RAII owner of a header for C++ callers.
struct GribHdrDeleter {
  void operator()(GRIB_HDR* hdr) const noexcept { release_gribhdr(&hdr); }
};
using GribHdrPtr = std::unique_ptr<GRIB_HDR, GribHdrDeleter>;

}  // namespace zarvo::parse

#endif
