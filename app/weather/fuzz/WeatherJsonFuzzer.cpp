// The JSON readers of the weather model on arbitrary bytes: the first byte
// chooses the reader (meteo entities, colour scheme, inventory sidecar,
// request pattern), the rest is the file. Every reader must fail cleanly.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "base/ServiceRegistry.h"
#include "weather/BaseMeteoEntityBox.h"
#include "weather/JsonColorScaleBuilder.h"
#include "weather/JsonMeteoBoxSerializer.h"
#include "weather/MeteoEntityAssistant.h"
#include "weather/PatternExceptions.h"
#include "weather/WeatherFile.h"
#include "weather/WeatherFileInventoryAssistant.h"
#include "weather/WeatherRequestPatternAssistant.h"

// The readers alone, without the program above them: the registry hands out
// no service (the unit of a value is then the default one).
skelvane::ServiceRegistry::Factories skelvane::ServiceRegistry::registeredFactories() { return {}; }

namespace {

QString folder;

void write(const QString& path, const uint8_t* data, size_t size) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

}  // namespace

// Qt keeps one-time allocations (message logging, file-system caches) that
// LeakSanitizer cannot trace through the uninstrumented library.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5Core.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The readers may make the data root's folders: keep them out of the home.
  QByteArray pattern = QDir::tempPath().toUtf8() + "/weather-json-fuzz-XXXXXX";
  folder = QString::fromUtf8(mkdtemp(pattern.data()));
  setenv("HOME", pattern.constData(), 1);
  setenv("XDG_CONFIG_HOME", (pattern + "/config").constData(), 1);
  setenv("SKELVANE_DATA_DIR", pattern.constData(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using namespace skelvane;
  const uint8_t reader = data[0] % 4;
  const QString path = folder + QStringLiteral("/input.grb2property");
  write(path, data + 1, size - 1);
  switch (reader) {
    case 0: {
      auto box = std::make_shared<BaseMeteoEntityBox>(nullptr);
      JsonMeteoBoxSerializer().read(box, path);
      for (int i = 0; i < box->count(); ++i) (void)box->at(i)->normalImage();
      break;
    }
    case 1: {
      JsonColorScaleBuilder builder(nullptr);
      builder.readScheme(path);
      for (const char* name : {"wind", "temperature", "nexrad", "", "pressure"})
        zarvoDeleteColorScale(builder.buildScale(name));
      break;
    }
    case 2:
      try {
        WeatherFileInventoryAssistant(std::make_shared<WeatherFileFactory>(), std::make_shared<MeteoEntityAssistant>())
            .load(path);
      } catch (const Exception&) {
      }
      break;
    default:
      try {
        WeatherRequestPatternAssistant().load(path);
      } catch (const Exception&) {
      }
      break;
  }
  return 0;
}
