#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace skelvane {

// Replaces the file at `path` with `bytes`, whole or not at all: the bytes go
// to a temporary file beside it, which takes the place of the old one only
// when every byte reached the disk (QSaveFile alone reports success when the
// final flush fails, for example on a full disk). With `permissions`, the
// file has them before any byte is written.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions = {});

}  // namespace skelvane
