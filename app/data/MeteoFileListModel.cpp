/*
 * Presents either the downloaded forecasts or the saved requests as a QML list. fill() picks the
 * source by favorite_, reads that folder into records through an assistant and wraps them in
 * elements owned by the model. Changing favorite_ alone leaves the old elements in place, so
 * fill() has to follow it. Deletion resolves the path against the folder favorite_ selects at that
 * moment, then drops the matching elements without rereading the folder.
 */
#include "data/MeteoFileListModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/DataPaths.h"
#include "base/ServiceRegistry.h"
#include "base/WeatherFileInventory.h"

namespace skelvane {

namespace {

// Matched anywhere in the text after the last dot: "a.grb.property" is taken as a sidecar, "a.grb"
// is not.
const QLatin1String kSidecarMark("property");

// QDir::Time sorts by modification time, latest first. Directories come back too, so both callers
// test isFile().
QFileInfoList newestFirst(const QString& folder) {
  return QDir(folder).entryInfoList(QDir::NoFilter, QDir::Time);
}

}  // namespace

// The two factories are lambdas so that a fresh assistant is created at each listing; the entity
// assistant is fetched once, here.
MeteoFileListModel::MeteoFileListModel(QObject* parent)
    : MeteoFileListModel(
          Services{ServiceRegistry::instance().meteoEntityAssistant(),
                   [] { return ServiceRegistry::instance().createWeatherFileInventoryAssistant(); },
                   [] { return ServiceRegistry::instance().createWeatherRequestPatternAssistant(); }},
          parent) {}

MeteoFileListModel::MeteoFileListModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

// Only count and at are supplied, so QML can read the list but not append to it.
QQmlListProperty<MeteoFileListElement> MeteoFileListModel::data() { return {this, this, &count, &at}; }

int MeteoFileListModel::count(QQmlListProperty<MeteoFileListElement>* list) {
  return static_cast<MeteoFileListModel*>(list->data)->elements_.size();
}

MeteoFileListElement* MeteoFileListModel::at(QQmlListProperty<MeteoFileListElement>* list, int index) {
  return static_cast<MeteoFileListModel*>(list->data)->get(index);
}

void MeteoFileListModel::fill() {
  // This only drops the pointers. The former elements remain children of the model and are freed
  // with it.
  elements_.clear();
  const auto records = favorite_ ? listFavourites() : listDownloads();
  for (const auto& record : records)
    elements_.append(new MeteoFileListElement(record, services_.assistant, requiredEntities_, this));
  Q_EMIT dataChanged();
}

MeteoFileListElement* MeteoFileListModel::get(int index) const { return elements_.value(index, nullptr); }

MeteoFileListElement* MeteoFileListModel::get(const QString& fileName) {
  // An empty list is filled on demand, so this lookup can emit dataChanged. With duplicate names
  // the first match, in newest-first order, wins.
  if (elements_.isEmpty()) fill();
  for (auto* element : elements_)
    if (element->fileName() == fileName) return element;
  return nullptr;
}

QString MeteoFileListModel::ownFile(const QString& path) const {
  const QString folder =
      QFileInfo(favorite_ ? favouritesPath(QString()) : downloadsPath(QString())).canonicalFilePath();
  // canonicalFilePath() resolves links and ".." and is empty for a path that does not exist, so
  // the prefix test below compares real locations.
  const QString file = QFileInfo(path).canonicalFilePath();
  if (folder.isEmpty() || file.isEmpty() || !QFileInfo(file).isFile()) return {};
  // The added slash keeps a sibling out: for folder /a/grib, /a/grib-old/x would otherwise match.
  return file.startsWith(folder + QLatin1Char('/')) ? file : QString();
}

// The argument is a path, not a bare name: it goes through ownFile() and is compared with
// filePath().
bool MeteoFileListModel::deleteFile(const QString& fileName) {
  const QString file = ownFile(fileName);
  if (file.isEmpty() || !QFile::remove(file)) return false;
  // Runs backwards because removeAt() shifts the later indexes.
  for (int i = elements_.size() - 1; i >= 0; --i)
    if (elements_.at(i)->filePath() == fileName) elements_.removeAt(i);
  // The result is ignored, so a sidecar that stays behind does not turn the deletion into a
  // failure.
  if (!favorite_) QFile::remove(WeatherFileInventory::sidecarPathOf(file));
  Q_EMIT dataChanged();
  return true;
}

void MeteoFileListModel::setRequiredEntities(const QVector<int>& entities) {
  // Kept as well as applied, since fill() passes it to the elements it creates later.
  requiredEntities_ = entities;
  for (auto* element : elements_) element->setRequiredEntities(entities);
}

std::vector<MeteoFileRecord> MeteoFileListModel::listDownloads() const {
  std::vector<MeteoFileRecord> records;
  const auto assistant = services_.inventoryAssistant ? services_.inventoryAssistant() : nullptr;
  if (!assistant) return records;
  for (const QFileInfo& info : newestFirst(downloadsPath(QString()))) {
    if (!info.isFile() || !info.suffix().contains(kSidecarMark)) continue;
    try {
      const WeatherFileInventory inventory = assistant->load(info.absoluteFilePath());
      records.push_back({inventory.fileName(), inventory.weatherFilePath(), inventory.downloadDateTime(),
                         inventory.topRight(), inventory.bottomLeft(), inventory.meteoEntities()});
    } catch (...) {
      // A sidecar that cannot be read or rebuilt is not listed.
    }
  }
  return records;
}

std::vector<MeteoFileRecord> MeteoFileListModel::listFavourites() const {
  std::vector<MeteoFileRecord> records;
  const auto assistant = services_.patternAssistant ? services_.patternAssistant() : nullptr;
  if (!assistant) return records;
  for (const QFileInfo& info : newestFirst(favouritesPath(QString()))) {
    if (!info.isFile()) continue;
    try {
      const WeatherRequestPattern pattern = assistant->load(info.absoluteFilePath());
      // completeBaseName() cuts only the last suffix: "north.sea.json" is listed as "north.sea".
      records.push_back({info.completeBaseName(), info.absoluteFilePath(), pattern.created(), pattern.pointNE(),
                         pattern.pointSW(), pattern.meteoEntities()});
    } catch (...) {
      // A request file that cannot be read is not listed.
    }
  }
  return records;
}

}  // namespace skelvane
