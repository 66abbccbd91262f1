#ifndef ZARVO_PACKINGS_H
#define ZARVO_PACKINGS_H

/* The packings the GRIB reader decodes: its decoders and whoever tells a
 * user why a file is not shown read them here. */

#include <stdint.h>

/* GRIB2 data representation templates (section 5 octets 10-11): simple (0),
 * complex (2), complex with spatial differencing (3), IEEE (4), JPEG 2000
 * (40, and the older number 40000), PNG (41), CCSDS (42), simple with
 * logarithm pre-processing (61) and run length (200). */
static inline int zarvoReadsGrib2Packing(uint32_t templateNumber) {
  switch (templateNumber) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 40:
    case 40000:
    case 41:
    case 42:
    case 61:
    case 200: return 1;
    default: return 0;
  }
}

/* GRIB1, from octet 4 of the binary data section: grid-point simple packing
 * only (the four high bits clear; 0x80 spherical harmonics, 0x40 second-order
 * packing). */
static inline int zarvoReadsGrib1Packing(uint8_t flagOctet) { return (flagOctet >> 4) == 0; }

#endif
