#pragma once

#include <QMap>

#include "base/IColorSchemesRepository.h"

namespace skelvane {

// Finds the scheme files of a folder (each a JSON object with a "scheme"
// name) once, at construction; a file that cannot be read is skipped.
class ColorSchemesRepository : public IColorSchemesRepository {
  Q_OBJECT
 public:
  explicit ColorSchemesRepository(std::shared_ptr<IAppSettings> settings);
  ColorSchemesRepository(std::shared_ptr<IAppSettings> settings, const QString& folder);

  QString currentSchemePath() const override;
  QStringList schemeNames() const override;
  QString currentScheme() const override;
  bool setCurrentScheme(const QString& name) override;

 private:
  void scanSchemes(const QString& folder);

  std::shared_ptr<IAppSettings> settings_;
  QString current_;
  QMap<QString, QString> schemes_;
};

class ColorSchemesRepositoryFactory : public IColorSchemesRepositoryFactory {
 public:
  std::shared_ptr<IColorSchemesRepository> create(std::shared_ptr<IAppSettings> settings) override;
};

}  // namespace skelvane
