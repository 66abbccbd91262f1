#pragma once

#include <QObject>

namespace skelvane {

// The platform the program runs on, for QML.
class PlatformId : public QObject {
  Q_OBJECT
 public:
  enum Enum {
    Unknown = 0,
    Windows = 1,
    Macx = 2,
    Linux = 3,
    Android = 4,
    IOS = 5,
    WatchOS = 6,
    TVOS = 7,
    Unix = 8,
    Blackberry = 9
  };
  Q_ENUM(Enum)

  explicit PlatformId(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace skelvane
