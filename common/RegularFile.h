#ifndef ZARVO_COMMON_REGULAR_FILE_H
#define ZARVO_COMMON_REGULAR_FILE_H

namespace zarvo {

// A descriptor open for reading (close-on-exec, blocking reads) on a regular
// file, or -1 when the path does not open or names anything else. Nothing
// waits on the way: a FIFO or a device is refused without being read.
int OpenRegularFileForReading(const char* path);

}  // namespace zarvo

#endif
