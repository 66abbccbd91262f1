#pragma once

#include <QDateTime>
#include <QString>

namespace skelvane {

// File times read straight from the file system as UTC values. Unlike
// QFileInfo's, they never go through the C library's local-time functions,
// whose shared time-zone state is not safe to use from several threads
// (QFileInfo makes local times, and turning those into UTC re-reads TZ).

// When the file was made where the file system records it, else when it was
// last written; invalid when the file cannot be read.
QDateTime fileCreationTimeUtc(const QString& path);
// When the file was last written; invalid when the file cannot be read.
QDateTime fileModificationTimeUtc(const QString& path);
// The same in milliseconds since the epoch; -1 when the file cannot be read.
qint64 fileModificationMSecs(const QString& path);

}  // namespace skelvane
