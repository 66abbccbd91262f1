#pragma once

#include <QJsonObject>

#include "base/IMeteoEntityBox.h"

namespace skelvane {

// "meteoentities.json": {"entities": [{"id", "title", "description",
// "visible", "images": {"normal", "selected", "disabled"}}, ...]}.
// A file that is not JSON reads as a failure (so the shipped default serves);
// files are written whole or not at all.
class JsonMeteoBoxSerializer : public IMeteoBoxSerializer {
 public:
  bool read(const std::shared_ptr<IMeteoEntityBox>& box, const QString& path) override;
  bool write(const std::shared_ptr<IMeteoEntityBox>& box, const QString& path) override;

  // A picture URL read from a file the user can write: only "qrc:" URLs and
  // files inside the application data folder; any other becomes empty.
  static QString acceptedImageUrl(const QString& url);

 private:
  static std::shared_ptr<IMeteoEntity> entityFrom(const QJsonObject& object);
};

}  // namespace skelvane
