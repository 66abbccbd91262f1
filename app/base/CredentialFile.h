#pragma once

#include "base/ICredentialVault.h"

namespace skelvane {

// The vault used when no secret service answers: "name=text" lines in one
// file of mode 0600, replaced whole on every write.
class CredentialFile : public ICredentialVault {
 public:
  explicit CredentialFile(QString path);
  // "credentials" beside the user settings.
  static QString defaultPath();

  QString read(const QString& name) override;
  bool write(const QString& name, const QString& text) override;
  QString description() const override;

 private:
  QString path_;
};

}  // namespace skelvane
