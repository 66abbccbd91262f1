#pragma once

#include <QObject>

namespace skelvane {

// Why a login of the data-service session failed.
class LoginError : public QObject {
  Q_OBJECT
 public:
  enum Enum { None = 0, NoCatalogue = 1 };
  Q_ENUM(Enum)

  explicit LoginError(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace skelvane
