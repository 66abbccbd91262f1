#pragma once

#include <QString>

namespace skelvane {

// What the credential store keeps, by kind.
enum SecureDataKind { SecureDataLogin = 1, SecureDataPassword = 2, SecureDataLoggedIn = 3 };

// The store of the user's data-service account, kept apart from the settings
// file. Other kinds read as an empty text and are not stored.
class ISecureDataCache {
 public:
  virtual ~ISecureDataCache() = default;
  virtual QString value(int kind) = 0;
  virtual void setValue(int kind, const QString& text) = 0;
};

}  // namespace skelvane
