#ifndef ZARVO_COMMON_FILE_SIZE_H
#define ZARVO_COMMON_FILE_SIZE_H

#include <cstdint>

namespace zarvo {

// The size in bytes of a regular file that opens for reading, or -1 when the
// path does not open or names something else: folders and devices open for
// reading too, but the sizes they report mean nothing.
int64_t RegularFileSize(const char* path);

}  // namespace zarvo

#endif
