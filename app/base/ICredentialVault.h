#pragma once

#include <QString>

namespace skelvane {

// Where the credential store puts its (already enciphered) texts: the
// desktop's secret service, or a file readable by its owner only.
class ICredentialVault {
 public:
  virtual ~ICredentialVault() = default;
  // The text stored under `name`, or an empty text.
  virtual QString read(const QString& name) = 0;
  virtual bool write(const QString& name, const QString& text) = 0;
  virtual QString description() const = 0;
};

}  // namespace skelvane
