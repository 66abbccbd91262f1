/*
 * Asks statx() for the times through readTimes() and cuts them to whole milliseconds, from which
 * the date functions build their UTC values.
 */
#include "base/FileTimes.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>

namespace skelvane {

namespace {

qint64 milliseconds(const struct statx_timestamp& time) {
  return static_cast<qint64>(time.tv_sec) * 1000 + static_cast<qint64>(time.tv_nsec / 1000000);
}

bool readTimes(const QString& path, unsigned int mask, struct statx& status) {
  // Flags of 0 follow a symbolic link, so the times are those of its target.
  return statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, mask, &status) == 0;
}

QDateTime utc(qint64 msecs) { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC); }

}  // namespace

QDateTime fileCreationTimeUtc(const QString& path) {
  struct statx status {};
  if (!readTimes(path, STATX_BTIME | STATX_MTIME, status)) return {};
  // The call can succeed without a creation time. The returned mask tells whether stx_btime was
  // filled in, so it is tested before that field is used.
  if (status.stx_mask & STATX_BTIME) return utc(milliseconds(status.stx_btime));
  return utc(milliseconds(status.stx_mtime));
}

qint64 fileModificationMSecs(const QString& path) {
  struct statx status {};
  if (!readTimes(path, STATX_MTIME, status) || !(status.stx_mask & STATX_MTIME)) return -1;
  return milliseconds(status.stx_mtime);
}

QDateTime fileModificationTimeUtc(const QString& path) {
  const qint64 msecs = fileModificationMSecs(path);
  return msecs < 0 ? QDateTime() : utc(msecs);
}

}  // namespace skelvane
