/*
 * Finds out why a GRIB file cannot be opened, or whether its end is missing, and puts it into
 * words. surveyGribFile() goes from one "GRIB" marker to the next, using each message's stated
 * length to jump over its data, and reads just the heads that name the grid and the packing.
 * note() gathers these into one survey, which the two text functions at the end turn into a
 * sentence. An empty grid name means a regular latitude/longitude grid, an unset one that the grid
 * could not be read.
 */
#include "weather/GribFileSurvey.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "zarvoPackings.h"

namespace skelvane {

namespace {

constexpr qint64 kGrib1HeaderBytes = 8;
constexpr qint64 kGrib2HeaderBytes = 16;
// The first sections of a GRIB1 message: enough for its product and grid
// definitions' leading octets.
constexpr qint64 kGrib1Lead = 8 + 255 + 16;
constexpr int kGribMarkerSearchBytes = 4096;

QString surveyText(const char* text) { return QCoreApplication::translate("GribFileSurvey", text); }

// Reads the bytes as one big-endian number, the order GRIB uses: 01 02 03 gives 66051. The caller
// must first check that at + count bytes are there.
quint64 gribNumber(const QByteArray& bytes, int at, int count) {
  quint64 value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
  return value;
}

QString grib1GridName(int type) {
  switch (type) {
    // The empty name is a marker that gridName() and note() test for; a real name here would list
    // the plain grid among those that cannot be shown.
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

// A grid's name, "reduced" when its rows have their own lengths.
QString gridName(const QString& name, bool reduced) {
  if (!reduced) return name;
  return name.isEmpty() ? surveyText("reduced latitude/longitude") : surveyText("reduced %1").arg(name);
}

// What the heads of one message tell: its grid (empty for a regular
// latitude/longitude grid, none when its grid definition cannot be read, as
// in a message cut short) and its packing when the reader does not read it.
struct MessageHeads {
  std::optional<QString> grid;
  QString unreadPacking;
};

QString grib1PackingName(quint8 flagOctet) {
  if (zarvoReadsGrib1Packing(flagOctet)) return QString();
  if (flagOctet & 0x80) return surveyText("GRIB1 spherical harmonics");
  if (flagOctet & 0x40) return surveyText("GRIB1 second-order packing");
  // The flags are the upper four bits and the lower four count unused bits, so 0x28 would show as
  // 2.
  return surveyText("GRIB1 packing flags %1").arg(flagOctet >> 4);
}

QString grib2PackingName(int templateNumber) {
  if (zarvoReadsGrib2Packing(static_cast<uint32_t>(templateNumber))) return QString();
  return surveyText("GRIB2 data representation template 5.%1").arg(templateNumber);
}

// The grid of a GRIB1 message from its grid definition ("reduced" when the
// rows have their own lengths), its packing from its binary data section.
MessageHeads grib1Heads(QFile& file, qint64 start, qint64 available) {
  MessageHeads heads;
  file.seek(start);
  const QByteArray lead = file.read(qMin(kGrib1Lead, available));
  // Sixteen bytes reach just past octet 8 of the product section, whose two top bits tell whether
  // a grid and a bitmap section follow.
  if (lead.size() < 8 + 8) return heads;
  const int productLength = static_cast<int>(gribNumber(lead, 8, 3));
  const quint8 sections = static_cast<quint8>(lead.at(8 + 7));
  const bool hasGrid = (sections & 0x80) != 0;
  const bool hasBitmap = (sections & 0x40) != 0;
  // Moves on section by section to the binary data. With a product section of 28 bytes and a grid
  // section of 32 it is 36, then 68, and the packing flags are byte 71 of the message; a bitmap
  // section adds its own length before that.
  qint64 next = 8 + productLength;
  if (!hasGrid) {
    heads.grid = surveyText("predefined grid");
  } else {
    const int grid = 8 + productLength;
    if (lead.size() < grid + 8) return heads;
    const QString name = grib1GridName(static_cast<quint8>(lead.at(grid + 5)));
    const bool reduced = gribNumber(lead, grid + 6, 2) == 0xFFFF;
    heads.grid = gridName(name, reduced);
    next += static_cast<qint64>(gribNumber(lead, grid, 3));
  }
  if (hasBitmap) {
    file.seek(start + next);
    const QByteArray bitmap = file.read(3);
    if (bitmap.size() < 3) return heads;
    next += static_cast<qint64>(gribNumber(bitmap, 0, 3));
  }
  if (next + 4 > available) return heads;
  file.seek(start + next);
  const QByteArray data = file.read(4);
  if (data.size() == 4) heads.unreadPacking = grib1PackingName(static_cast<quint8>(data.at(3)));
  return heads;
}

// The grid of a GRIB2 message from its first grid section (3), its packing
// from its first data representation section (5).
MessageHeads grib2Heads(QFile& file, qint64 start, qint64 length) {
  MessageHeads heads;
  bool packingRead = false;
  qint64 at = start + kGrib2HeaderBytes;
  while (at + 5 <= start + length && !(heads.grid && packingRead)) {
    file.seek(at);
    const QByteArray head = file.read(14);
    if (head.size() < 5) break;
    const qint64 sectionLength = static_cast<qint64>(gribNumber(head, 0, 4));
    // A length below 5 could not get past the section's own head, and zero would repeat this step
    // for ever.
    if (head.startsWith("7777") || sectionLength < 5) break;
    if (head.at(4) == 3 && !heads.grid) {
      if (head.size() < 14) break;
      const QString name = grib2GridName(static_cast<int>(gribNumber(head, 12, 2)));
      // Byte 10 is the size of the entries in a list of row lengths; zero means there is no such
      // list.
      const bool reduced = head.at(10) != 0;
      heads.grid = gridName(name, reduced);
    } else if (head.at(4) == 5 && !packingRead) {
      if (head.size() < 11) break;
      heads.unreadPacking = grib2PackingName(static_cast<int>(gribNumber(head, 9, 2)));
      packingRead = true;
    }
    at += sectionLength;
  }
  return heads;
}

// The next "GRIB" marker at or after `from`; -1 when there is none.
qint64 nextMarker(QFile& file, qint64 from) {
  while (from < file.size()) {
    file.seek(from);
    // Blocks overlap by three bytes so that a marker across a boundary is found: one at byte 4096
    // is cut off in the first block, which ends at 4098, and heads the next.
    const QByteArray block = file.read(kGribMarkerSearchBytes + 3);
    const int found = block.indexOf("GRIB");
    if (found >= 0) return from + found;
    if (block.size() <= 3) return -1;
    from += block.size() - 3;
  }
  return -1;
}

// Regular messages are counted, while other grids and unread packings are listed once each for the
// text. A message whose grid could not be read adds to neither grid field.
void note(GribFileSurvey& survey, const MessageHeads& heads) {
  if (heads.grid) {
    if (heads.grid->isEmpty())
      ++survey.regularMessages;
    else if (!survey.otherGrids.contains(*heads.grid))
      survey.otherGrids.append(*heads.grid);
  }
  if (!heads.unreadPacking.isEmpty() && !survey.unreadPackings.contains(heads.unreadPacking))
    survey.unreadPackings.append(heads.unreadPacking);
}

}  // namespace

GribFileSurvey surveyGribFile(const QString& path) {
  GribFileSurvey survey;
  QFile file(path);
  // Tested before opening, because opening a named pipe can block until something writes to it.
  if (!QFileInfo(path).isFile()) {
    survey.readable = false;
    survey.readError = surveyText("it is not a regular file");
    return survey;
  }
  if (!file.open(QIODevice::ReadOnly)) {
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
    // Edition 1 keeps its length in 3 bytes from byte 4, edition 2 in 8 bytes from byte 8. Any
    // other edition leaves 0 and is passed over below.
    if (edition == 1)
      length = static_cast<qint64>(gribNumber(header, 4, 3));
    else if (edition == 2 && header.size() == kGrib2HeaderBytes)
      length = static_cast<qint64>(gribNumber(header, 8, 8));
    if (length < kGrib1HeaderBytes) {
      // Steps over the four letters alone, so a real message soon after a stray "GRIB" is still
      // found.
      at += 4;
      continue;
    }
    ++survey.messages;
    const qint64 available = qMin(length, size - at);
    note(survey, edition == 1 ? grib1Heads(file, at, available) : grib2Heads(file, at, available));
    if (at + length > size) {
      // A message of 150 bytes at byte 900 of a 1000-byte file lacks 50. Nothing can follow it, so
      // the walk ends.
      survey.missingBytes = at + length - size;
      break;
    }
    at += length;
  }
  return survey;
}

QString whyGribFileCannotBeOpened(const QString& path) {
  const QFileInfo info(path);
  // Comes before the plain exists() test, which follows the link and is false for a dangling one
  // too.
  if (info.isSymLink() && !info.exists())
    return surveyText("It is a link to \"%1\", which does not exist.").arg(info.symLinkTarget());
  if (!info.exists()) return surveyText("It does not exist: it may have been moved or deleted.");
  if (info.isDir()) return surveyText("It is a folder, not a file: choose a GRIB file inside it.");
  const GribFileSurvey survey = surveyGribFile(path);
  if (!survey.readable) return surveyText("It cannot be read: %1.").arg(survey.readError);
  if (info.size() == 0)
    return surveyText("It is empty (0 bytes), perhaps from a copy or download that did not finish: copy or download it again.");
  if (survey.messages == 0) return surveyText("It is not a GRIB file: it holds no GRIB message.");
  // The grid is named before any missing bytes, since a fresh copy would have the same grid. A
  // single regular message is enough to pass on to the next tests.
  if (survey.regularMessages == 0 && !survey.otherGrids.isEmpty())
    return surveyText("Its forecasts lie on a grid this program cannot show (%1): only regular latitude/longitude grids "
              "are shown.")
        .arg(survey.otherGrids.join(QStringLiteral(", ")));
  if (survey.missingBytes > 0)
    return surveyText("It is cut short: it ends %1 bytes before its last GRIB message does. Copy or download it again.")
        .arg(survey.missingBytes);
  if (!survey.unreadPackings.isEmpty())
    return surveyText("It is whole, but its forecasts are packed in a way this program does not read (%1). Get the forecast "
                      "in another packing, or convert the file (for example with ecCodes: grib_set -r -s "
                      "packingType=grid_simple).")
        .arg(survey.unreadPackings.join(QStringLiteral(", ")));
  return surveyText("Its GRIB messages are damaged and cannot be read: copy or download it again.");
}

// Looks at the missing end alone: an empty text does not mean that the messages can be decoded.
QString damageOfGribFile(const QString& path) {
  const GribFileSurvey survey = surveyGribFile(path);
  if (survey.missingBytes <= 0) return QString();
  return surveyText("The file \"%1\" is damaged: it ends %2 bytes before its last GRIB message does, so steps or fields may "
            "be missing. Copy or download it again.")
      .arg(path)
      .arg(survey.missingBytes);
}

}  // namespace skelvane
