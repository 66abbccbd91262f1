#pragma once

#include <QString>

// The two places the program keeps files in: the application data folder
// (data shipped with the program) and the per-user data root under the
// user's download location (downloads, favourites, buoys, logs, crash reports).
namespace skelvane {

// Folder level of the data root named after the maker.
inline constexpr const char* kMakerFolder = "zarvo.com";
inline constexpr const char* kProgramFolder = "Skelvane";

// The application data folder, ending in a separator: SKELVANE_DATA_DIR when
// set; else <program folder>/data when it exists (the build tree); else
// <program folder>/../share/skelvane/data (the installed layout).
QString applicationDataFolder();

// The per-user data root, ending in a separator; not created.
QString userDataRoot();

QString dataFilePath(const QString& name);
QString dataFolderPath(const QString& name);

// The data root followed by `folder` and, when `fileName` is not empty, a
// separator and `fileName`. Creates the folder that contains the result.
QString userDataPath(const QString& folder, const QString& fileName);

QString downloadsPath(const QString& fileName);
QString favouritesPath(const QString& fileName);
QString buoyDataPath(const QString& fileName);

}  // namespace skelvane
