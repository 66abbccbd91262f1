#ifndef ZARVO_CLOUD_ATTACHMENT_FILE_H
#define ZARVO_CLOUD_ATTACHMENT_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "cloud/SoapEnvironment.h"

namespace zarvo {

// A file written beside its final path under a temporary name and renamed
// into place only when complete, so that a failed download leaves nothing
// behind and never writes through a link. Only the temporary file this
// object created is ever removed.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool open(const std::string& finalPath);
  bool write(const uint8_t* bytes, size_t length);
  // Closes the file and renames it to the final path; refuses to replace
  // anything but a regular file.
  bool commit(std::string& error);

 private:
  void discard();

  int descriptor_ = -1;
  std::string temporaryPath_;
  std::string finalPath_;
};

// Saves the attachment as received. On failure `error` holds the reason.
bool saveAttachmentData(const DownloadAttachment* attachment, std::string& outPath, std::string& error);

// Inflates the zlib stream of the attachment into its file, in bounded
// chunks, and refuses output beyond kMaxInflatedSize.
bool processCompressedData(const DownloadAttachment* attachment, std::string& outPath, std::string& error);

}  // namespace zarvo

#endif
