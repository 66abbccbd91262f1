/*
 * Builds a table from scheme name to file path out of a folder's JSON files, then picks the
 * current scheme from the saved setting. Each later choice goes through the same fallback and is
 * written back to the settings.
 */
#include "weather/ColorSchemesRepository.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include "base/DataPaths.h"

namespace skelvane {

namespace {
const QString kDefaultScheme = QStringLiteral("default");
}  // namespace

ColorSchemesRepository::ColorSchemesRepository(std::shared_ptr<IAppSettings> settings)
    : ColorSchemesRepository(std::move(settings), dataFolderPath(QStringLiteral("colorkeys/"))) {}

ColorSchemesRepository::ColorSchemesRepository(std::shared_ptr<IAppSettings> settings, const QString& folder)
    : settings_(std::move(settings)) {
  scanSchemes(folder);
}

void ColorSchemesRepository::scanSchemes(const QString& folder) {
  schemes_.clear();
  current_.clear();
  const QDir dir(folder);
  if (dir.exists()) {
    // Files come in name order and a repeated scheme name replaces the earlier entry: if a.json
    // and b.json both name "night", b.json is used. Broken JSON gives an empty object, so it ends
    // in the "names no scheme" warning.
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
      QFile file(info.absoluteFilePath());
      if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Colour scheme" << info.absoluteFilePath() << "cannot be read; skipped";
        continue;
      }
      const QJsonValue name = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("scheme"));
      if (name.isString() && !name.toString().isEmpty())
        schemes_.insert(name.toString(), info.absoluteFilePath());
      else
        qWarning() << "Colour scheme" << info.absoluteFilePath() << "names no scheme; skipped";
    }
  }
  // Runs last, as the choice needs the full table. Without settings no scheme is chosen, and
  // currentSchemePath() is empty.
  if (settings_) setCurrentScheme(settings_->colorScheme());
}

QString ColorSchemesRepository::currentSchemePath() const { return schemes_.value(current_); }

QStringList ColorSchemesRepository::schemeNames() const { return schemes_.keys(); }

QString ColorSchemesRepository::currentScheme() const { return current_; }

bool ColorSchemesRepository::setCurrentScheme(const QString& name) {
  // An empty name must pass even when current_ is empty too: that is the state after a scan with
  // nothing saved, and the fallback below has to run.
  if (name == current_ && !name.isEmpty()) return false;
  if (schemes_.contains(name))
    current_ = name;
  else if (schemes_.contains(kDefaultScheme))
    current_ = kDefaultScheme;
  else if (!schemes_.isEmpty())
    current_ = schemes_.firstKey();
  // Stores the scheme really chosen, so a saved name whose file is gone is replaced by the
  // fallback.
  if (settings_) settings_->setColorScheme(current_);
  Q_EMIT currentColorSchemeChanged();
  return false;
}

std::shared_ptr<IColorSchemesRepository> ColorSchemesRepositoryFactory::create(std::shared_ptr<IAppSettings> settings) {
  return std::make_shared<ColorSchemesRepository>(std::move(settings));
}

}  // namespace skelvane
