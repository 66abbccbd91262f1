#pragma once

#include <memory>

#include "base/ICredentialVault.h"
#include "base/ISecureDataCache.h"

namespace skelvane {

// The credential store: login and password enciphered with SettingsCipher
// under the names "data1" and "data2", the logged-in flag "1"/"0" as "data3",
// all in a vault (secret service or owner-only file). The built-in default
// account of the data service never reads back: it is what the program logs
// in with when the user has no account stored.
class LinuxSecureDataCache : public ISecureDataCache {
 public:
  LinuxSecureDataCache(std::shared_ptr<ICredentialVault> vault, quint64 key, QString defaultLogin,
                       QString defaultPassword);

  QString value(int kind) override;
  void setValue(int kind, const QString& text) override;

 private:
  std::shared_ptr<ICredentialVault> vault_;
  quint64 key_;
  QString defaultLogin_;
  QString defaultPassword_;
};

// The cipher key of "credentialCipherKey" in skelvane.conf, else of
// credentialKeyFilePath(); a random key is made on first use when neither has
// one, and kept in skelvane.conf or, when that cannot be written, in the file
// of its own.
quint64 credentialCipherKey();
// "credentials.key" beside the stored account.
QString credentialKeyFilePath();

// The store the settings use: the secret service when one answers, else the
// owner-only file beside the user settings.
std::shared_ptr<ISecureDataCache> makeSecureDataCache();

}  // namespace skelvane
