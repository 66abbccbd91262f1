#pragma once

#include <QObject>

namespace skelvane {

// The catalogue groups a resource list shows, for QML.
class ResourceFilter : public QObject {
  Q_OBJECT
 public:
  enum Enum {
    All = 0,
    Low = 1,
    Medium = 2,
    High = 3,
    Races = 4
  };
  Q_ENUM(Enum)

  explicit ResourceFilter(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace skelvane
