/*
 * Writes through a QSaveFile and cancels on a short write or failed flush, so the old file then
 * stays as it was.
 */
#include "base/WholeFileWriter.h"

#include <QSaveFile>

namespace skelvane {

bool writeWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (permissions) file.setPermissions(permissions);
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace skelvane
