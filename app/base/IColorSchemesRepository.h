#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "base/IAppSettings.h"

namespace skelvane {

// The colour schemes installed in the data folder's "colorkeys/" and the one
// in use.
class IColorSchemesRepository : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~IColorSchemesRepository() override = default;
  // The current scheme's file; empty when it is not installed.
  virtual QString currentSchemePath() const = 0;
  // Installed scheme names, ascending.
  virtual QStringList schemeNames() const = 0;
  virtual QString currentScheme() const = 0;
  // The named scheme, else "default", else the first installed one; stored
  // in the settings. Always returns false.
  virtual bool setCurrentScheme(const QString& name) = 0;

 Q_SIGNALS:
  void currentColorSchemeChanged();
};

class IColorSchemesRepositoryFactory {
 public:
  virtual ~IColorSchemesRepositoryFactory() = default;
  virtual std::shared_ptr<IColorSchemesRepository> create(std::shared_ptr<IAppSettings> settings) = 0;
};

}  // namespace skelvane
