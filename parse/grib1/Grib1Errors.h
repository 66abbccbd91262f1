#ifndef ZARVO_PARSE_GRIB1_GRIB1_ERRORS_H
#define ZARVO_PARSE_GRIB1_GRIB1_ERRORS_H

// Internal to the GRIB1 decoder: writing a text into a caller's error buffer.

namespace zarvo::parse::grib1_detail {

// printf-formats into errmsg (kGrib1ErrorSize bytes); a null buffer is ignored.
void WriteError(char* errmsg, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace zarvo::parse::grib1_detail

#endif
