#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRect>
#include <QString>

namespace skelvane::test {

// One line of the item map the test build keeps (SKELVANE_TEST_ITEM_MAP): a
// named item or text of the running program, its rectangle in the window and,
// for a named item, the text it shows.
struct ItemRect {
  QString name;
  QRect rect;
  QString text;
};

// The map's lines "name\tx\ty\twidth\theight[\ttext]".
inline QList<ItemRect> parseItemMap(const QByteArray& text) {
  QList<ItemRect> items;
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 5 && fields.size() != 6) continue;
    items.append({QString::fromUtf8(fields[0]),
                  QRect(fields[1].toInt(), fields[2].toInt(), fields[3].toInt(), fields[4].toInt()),
                  fields.size() == 6 ? QString::fromUtf8(fields[5]) : QString()});
  }
  return items;
}

// The map's items; nothing while it is not written.
inline QList<ItemRect> readItemMap(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return parseItemMap(file.readAll());
}

}  // namespace skelvane::test
