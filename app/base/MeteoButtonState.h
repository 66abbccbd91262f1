#pragma once

#include <QObject>

namespace skelvane {

// Bit flags of a toolbar button's state, for QML.
class MeteoButtonState : public QObject {
  Q_OBJECT
 public:
  enum Enum {
    Normal = 1,
    Selected = 2,
    Downloaded = 4,
    Downloading = 32
  };
  Q_ENUM(Enum)

  explicit MeteoButtonState(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace skelvane
