/*
 * Writes a downloaded attachment to disk, either byte for byte or inflated from a zlib stream.
 * Both ways go through TemporaryFile: open creates a hidden sibling of the target, write appends
 * to it, and commit closes it and renames it over the target. A return before a successful commit
 * destroys the object, and its destructor unlinks the partial file. On failure the caller gets
 * false and a text meant for the user.
 */
#include "cloud/AttachmentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/LogDebugMessage.h"

namespace zarvo {

namespace {

constexpr size_t kInflateChunk = 1u << 20;

// "a.grb" gives ".", "/a.grb" gives "/" and "/data/a.grb" gives "/data", so the result can always
// be joined with a slash and a name.
std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The reasons of a failed save, each short enough for a caller's message
// buffer of 255 bytes with a folder of usual length: what failed, where, and
// what to do.
std::string writeFailure(const std::string& path, int systemError) {
  std::string text = "File write failed in \"" + folderOf(path) + "\"";
  if (systemError != 0) text += std::string(" (") + std::strerror(systemError) + ")";
  return text + ": check that you may write there and that the disk has room, then download again.";
}

std::string noAttachment() {
  return "No attachment received: the service sent no forecast file, nothing was saved. Download again later.";
}

std::string decompressionFailure(const std::string& path) {
  return "Decompression failed: the forecast received is damaged, nothing was saved in \"" + folderOf(path) +
         "\". Download again.";
}

std::string inflatedTooLarge(const std::string& path) {
  return "Decompressed data too large (over " + std::to_string(kMaxInflatedSize >> 30) +
         " GiB): nothing was saved in \"" + folderOf(path) + "\". Ask for a smaller region, fewer steps or fields.";
}

}  // namespace

TemporaryFile::~TemporaryFile() { discard(); }

// Can run repeatedly, since both members return to their empty state. A successful commit empties
// the temporary path first, so the destructor does not unlink a name this object no longer owns.
void TemporaryFile::discard() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
}

bool TemporaryFile::open(const std::string& finalPath) {
  discard();
  finalPath_ = finalPath;
  // The temporary file shares the target's folder because rename cannot cross file systems. For
  // "/data/a.grb" the pattern is "/data/.a.grb.XXXXXX".
  std::string pattern = folderOf(finalPath) + "/." + baseNameOf(finalPath) + ".XXXXXX";
  // mkostemp fills in the X characters in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  descriptor_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (descriptor_ < 0) return false;
  // Recorded only once the file exists, so discard cannot unlink something this object did not
  // create. mkostemp gives access to the owner alone, hence the wider mode set next.
  temporaryPath_ = name.data();
  ::fchmod(descriptor_, 0644);
  return true;
}

// The system may accept only part of the bytes, so the loop advances by what was written and
// retries after an interrupting signal. A zero length succeeds without a system call.
bool TemporaryFile::write(const uint8_t* bytes, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(descriptor_, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

bool TemporaryFile::commit(std::string& error) {
  if (descriptor_ < 0) {
    error = writeFailure(finalPath_, 0);
    return false;
  }
  // Some file systems report a delayed write error only on close. The descriptor is forgotten even
  // then, because closing its number again could hit a file opened meanwhile by another thread.
  const int closed = ::close(descriptor_);
  descriptor_ = -1;
  if (closed != 0) {
    error = writeFailure(finalPath_, errno);
    discard();
    return false;
  }
  struct stat existing {};
  // lstat examines a link itself and not its target, so a symbolic link is refused too. A missing
  // target makes lstat fail, and the rename goes ahead.
  if (::lstat(finalPath_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    error = "Download path is not a regular file";
    discard();
    return false;
  }
  if (::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
    // The text is built before discard, whose system calls could overwrite errno.
    error = writeFailure(finalPath_, errno);
    discard();
    return false;
  }
  temporaryPath_.clear();
  return true;
}

bool saveAttachmentData(const DownloadAttachment* attachment, std::string& outPath, std::string& error) {
  if (!attachment || attachment->path.empty()) {
    error = noAttachment();
    return false;
  }
  outPath = attachment->path;
  TemporaryFile file;
  // An attachment without bytes is still saved, as an empty file.
  if (!file.open(outPath) || !file.write(attachment->data.data(), attachment->data.size())) {
    error = writeFailure(outPath, errno);
    return false;
  }
  return file.commit(error);
}

bool processCompressedData(const DownloadAttachment* attachment, std::string& outPath, std::string& error) {
  LogDebugMessage("processCompressedData");
  if (!attachment) {
    error = noAttachment();
    return false;
  }
  outPath = attachment->path;
  if (outPath.empty()) {
    LogDebugMessage("processCompressedData savedFilePath");
    error = noAttachment();
    return false;
  }
  TemporaryFile file;
  if (!file.open(outPath)) {
    LogDebugMessage("processCompressedData fopen %s", outPath.c_str());
    error = writeFailure(outPath, errno);
    return false;
  }

  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    LogDebugMessage("processCompressedData decompressData");
    error = decompressionFailure(outPath);
    return false;
  }
  std::vector<uint8_t> chunk(kInflateChunk);
  const uint8_t* input = attachment->data.data();
  size_t remaining = attachment->data.size();
  uint64_t total = 0;
  bool finished = false;
  // The text doubles as the loop's stop signal: one left over from the caller would skip the loop.
  error.clear();
  while (!finished && error.empty()) {
    // zlib counts input in a uInt, so a round offers at most 1 GiB. Whatever inflate leaves unread
    // is offered again in the next round.
    const uInt feed = static_cast<uInt>(std::min<size_t>(remaining, 1u << 30));
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = feed;
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    const int result = inflate(&stream, Z_NO_FLUSH);
    const size_t consumed = feed - stream.avail_in;
    const size_t produced = chunk.size() - stream.avail_out;
    input += consumed;
    remaining -= consumed;
    total += produced;
    // Tested before the write, so the chunk that crosses the limit never reaches the disk.
    if (total > kMaxInflatedSize) {
      error = inflatedTooLarge(outPath);
    } else if (produced > 0 && !file.write(chunk.data(), produced)) {
      error = writeFailure(outPath, errno);
    } else if (result == Z_STREAM_END) {
      finished = true;
    } else if (result != Z_OK || (consumed == 0 && produced == 0)) {
      // Also reached by a stream cut short: once the input is used up before the end mark, inflate
      // makes no more progress and the loop would otherwise spin.
      error = decompressionFailure(outPath);
    }
  }
  // Errors leave the loop through the text instead of a return, so zlib's memory is released on
  // each path.
  inflateEnd(&stream);
  if (!finished) {
    LogDebugMessage("processCompressedData decompressData");
    return false;
  }
  return file.commit(error);
}

}  // namespace zarvo
