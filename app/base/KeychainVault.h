#pragma once

#include "base/ICredentialVault.h"

namespace skelvane {

// The desktop's secret service (through QtKeychain), service "Skelvane".
// Each call waits for the service's answer in a local event loop.
class KeychainVault : public ICredentialVault {
 public:
  // True when a secret service is registered on the session bus.
  static bool available();

  QString read(const QString& name) override;
  bool write(const QString& name, const QString& text) override;
  QString description() const override;
};

}  // namespace skelvane
