#pragma once

#include <QString>
#include <QStringList>

namespace skelvane {

// What the headers of a file's GRIB messages tell, without decoding them:
// how many there are, on which grids, and whether the file ends before its
// last message does. The program shows regular latitude/longitude grids only.
struct GribFileSurvey {
  int messages = 0;
  int regularMessages = 0;
  // The names of the other grids found, each once ("Lambert conformal", ...).
  QStringList otherGrids;
  // The packings found that the reader does not read, each once ("GRIB1
  // second-order packing", ...).
  QStringList unreadPackings;
  // Bytes the last message declares beyond the end of the file; 0 when whole.
  qint64 missingBytes = 0;
  bool readable = true;
  QString readError;
};

GribFileSurvey surveyGribFile(const QString& path);

// Why the reader refused a file, in words for the user with what to do; the
// file's state on disk decides (missing, a folder, unreadable, empty, not
// GRIB, on grids that are not shown, cut short, in a packing not read).
QString whyGribFileCannotBeOpened(const QString& path);

// A warning for a file that opened although it is cut short; empty when the
// file is whole.
QString damageOfGribFile(const QString& path);

}  // namespace skelvane
