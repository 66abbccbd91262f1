#include "weather/GribFileSurvey.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace skelvane {

namespace {

constexpr qint64 kGrib1HeaderBytes = 8;
constexpr qint64 kGrib2HeaderBytes = 16;
// The first sections of a GRIB1 message: enough for its product and grid
// definitions' leading octets.
constexpr qint64 kGrib1Lead = 8 + 255 + 16;
constexpr int kGribMarkerSearchBytes = 4096;

QString surveyText(const char* text) { return QCoreApplication::translate("GribFileSurvey", text); }

quint64 gribNumber(const QByteArray& bytes, int at, int count) {
  quint64 value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
  return value;
}

QString grib1GridName(int type) {
  switch (type) {
    case 0: return QString();
    case 1: return surveyText("Mercator");
    case 3: return surveyText("Lambert conformal");
    case 4: return surveyText("Gaussian");
    case 5: return surveyText("polar stereographic");
    case 10: return surveyText("rotated latitude/longitude");
    case 50: return surveyText("spherical harmonics");
    default: return surveyText("GRIB1 grid type %1").arg(type);
  }
}

QString grib2GridName(int templateNumber) {
  switch (templateNumber) {
    case 0: return QString();
    case 1: return surveyText("rotated latitude/longitude");
    case 10: return surveyText("Mercator");
    case 20: return surveyText("polar stereographic");
    case 30: return surveyText("Lambert conformal");
    case 40: return surveyText("Gaussian");
    case 50: return surveyText("spherical harmonics");
    default: return surveyText("GRIB2 grid template %1").arg(templateNumber);
  }
}

// The grid of a GRIB1 message from its grid definition; empty for a regular
// latitude/longitude grid, "reduced" when the rows have their own lengths.
QString grib1Grid(QFile& file, qint64 start) {
  file.seek(start);
  const QByteArray lead = file.read(kGrib1Lead);
  if (lead.size() < 8 + 8) return surveyText("unreadable grid");
  const int productLength = static_cast<int>(gribNumber(lead, 8, 3));
  const bool hasGrid = (static_cast<quint8>(lead.at(8 + 7)) & 0x80) != 0;
  if (!hasGrid) return surveyText("predefined grid");
  const int grid = 8 + productLength;
  if (lead.size() < grid + 8) return surveyText("unreadable grid");
  const QString name = grib1GridName(static_cast<quint8>(lead.at(grid + 5)));
  const bool reduced = gribNumber(lead, grid + 6, 2) == 0xFFFF;
  if (reduced) return name.isEmpty() ? surveyText("reduced latitude/longitude") : surveyText("reduced %1").arg(name);
  return name;
}

// The grid of a GRIB2 message from its first grid section (3).
QString grib2Grid(QFile& file, qint64 start, qint64 length) {
  qint64 at = start + kGrib2HeaderBytes;
  while (at + 5 <= start + length) {
    file.seek(at);
    const QByteArray head = file.read(14);
    if (head.size() < 5) break;
    const qint64 sectionLength = static_cast<qint64>(gribNumber(head, 0, 4));
    if (head.startsWith("7777") || sectionLength < 5) break;
    if (head.at(4) == 3) {
      if (head.size() < 14) break;
      const QString name = grib2GridName(static_cast<int>(gribNumber(head, 12, 2)));
      const bool reduced = head.at(10) != 0;
      if (reduced) return name.isEmpty() ? surveyText("reduced latitude/longitude") : surveyText("reduced %1").arg(name);
      return name;
    }
    at += sectionLength;
  }
  return surveyText("unreadable grid");
}

// The next "GRIB" marker at or after `from`; -1 when there is none.
qint64 nextMarker(QFile& file, qint64 from) {
  while (from < file.size()) {
    file.seek(from);
    const QByteArray block = file.read(kGribMarkerSearchBytes + 3);
    const int found = block.indexOf("GRIB");
    if (found >= 0) return from + found;
    if (block.size() <= 3) return -1;
    from += block.size() - 3;
  }
  return -1;
}

void noteGrid(GribFileSurvey& survey, const QString& grid) {
  if (grid.isEmpty())
    ++survey.regularMessages;
  else if (!survey.otherGrids.contains(grid))
    survey.otherGrids.append(grid);
}

}  // namespace

GribFileSurvey surveyGribFile(const QString& path) {
  GribFileSurvey survey;
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    survey.readable = false;
    survey.readError = file.errorString();
    return survey;
  }
  const qint64 size = file.size();
  for (qint64 at = nextMarker(file, 0); at >= 0; at = nextMarker(file, at)) {
    file.seek(at);
    const QByteArray header = file.read(kGrib2HeaderBytes);
    if (header.size() < kGrib1HeaderBytes) break;
    const int edition = static_cast<quint8>(header.at(7));
    qint64 length = 0;
    if (edition == 1)
      length = static_cast<qint64>(gribNumber(header, 4, 3));
    else if (edition == 2 && header.size() == kGrib2HeaderBytes)
      length = static_cast<qint64>(gribNumber(header, 8, 8));
    if (length < kGrib1HeaderBytes) {
      at += 4;
      continue;
    }
    ++survey.messages;
    if (at + length > size) {
      survey.missingBytes = at + length - size;
      noteGrid(survey, edition == 1 ? grib1Grid(file, at) : grib2Grid(file, at, size - at));
      break;
    }
    noteGrid(survey, edition == 1 ? grib1Grid(file, at) : grib2Grid(file, at, length));
    at += length;
  }
  return survey;
}

QString whyGribFileCannotBeOpened(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink() && !info.exists())
    return surveyText("It is a link to \"%1\", which does not exist.").arg(info.symLinkTarget());
  if (!info.exists()) return surveyText("It does not exist: it may have been moved or deleted.");
  if (info.isDir()) return surveyText("It is a folder, not a file: choose a GRIB file inside it.");
  if (info.size() == 0)
    return surveyText("It is empty (0 bytes), perhaps from a copy or download that did not finish: copy or download it again.");
  const GribFileSurvey survey = surveyGribFile(path);
  if (!survey.readable) return surveyText("It cannot be read: %1.").arg(survey.readError);
  if (survey.messages == 0) return surveyText("It is not a GRIB file: it holds no GRIB message.");
  if (survey.regularMessages == 0 && !survey.otherGrids.isEmpty())
    return surveyText("Its forecasts lie on a grid this program cannot show (%1): only regular latitude/longitude grids "
              "are shown.")
        .arg(survey.otherGrids.join(QStringLiteral(", ")));
  if (survey.missingBytes > 0)
    return surveyText("It is cut short: it ends %1 bytes before its last GRIB message does. Copy or download it again.")
        .arg(survey.missingBytes);
  return surveyText("Its GRIB messages are damaged and cannot be read: copy or download it again.");
}

QString damageOfGribFile(const QString& path) {
  const GribFileSurvey survey = surveyGribFile(path);
  if (survey.missingBytes <= 0) return QString();
  return surveyText("The file \"%1\" is damaged: it ends %2 bytes before its last GRIB message does, so steps or fields may "
            "be missing. Copy or download it again.")
      .arg(path)
      .arg(survey.missingBytes);
}

}  // namespace skelvane
