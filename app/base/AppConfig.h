#pragma once

#include <QString>

namespace skelvane {

// Values that must not be built into the program (cipher key of the
// credential store, default service account, crash-report endpoint) come from
// "skelvane.conf": an INI file beside the user settings, or the file named by
// SKELVANE_CONFIG. Keys are looked up by name in any section, as the service
// libraries read the same file.
class AppConfig {
 public:
  static QString path();
  // The value of `key`, or an empty text when the file or the key is missing.
  static QString value(const QString& key);
  // Appends `key=value` (the file is made readable by its owner only when new).
  static bool append(const QString& key, const QString& value);

  // Named values.
  static QString crashReportDsn();
  static QString defaultAccountLogin();
  static QString defaultAccountPassword();
};

}  // namespace skelvane
