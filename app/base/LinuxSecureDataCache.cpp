/*
 * Keeps the data-service account in a vault and enciphers login and password on the way in.
 * makeSecureDataCache picks the vault, gets the key from credentialCipherKey and builds the cache
 * from both. The key must stay the same between runs, so it is looked up in two places and made
 * only when both are empty.
 */
#include "base/LinuxSecureDataCache.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtDebug>

#include "base/AppConfig.h"
#include "base/CredentialFile.h"
#include "base/KeychainVault.h"
#include "base/SettingsCipher.h"
#include "base/WholeFileWriter.h"

namespace skelvane {

namespace {

const QString kKeyName = QStringLiteral("credentialCipherKey");

// The vault entries are found by these names, so a renamed one loses what was stored under the old
// name. An unknown kind gives an empty name, on which value and setValue do nothing.
QString vaultName(int kind) {
  switch (kind) {
    case SecureDataLogin: return QStringLiteral("data1");
    case SecureDataPassword: return QStringLiteral("data2");
    case SecureDataLoggedIn: return QStringLiteral("data3");
    default: return {};
  }
}

}  // namespace

LinuxSecureDataCache::LinuxSecureDataCache(std::shared_ptr<ICredentialVault> vault, quint64 key,
                                           QString defaultLogin, QString defaultPassword)
    : vault_(std::move(vault)),
      key_(key),
      defaultLogin_(std::move(defaultLogin)),
      defaultPassword_(std::move(defaultPassword)) {}

QString LinuxSecureDataCache::value(int kind) {
  const QString name = vaultName(kind);
  if (name.isEmpty() || !vault_) return {};
  const QString stored = vault_->read(name);
  // The flag is stored as plain text, so it must return before the decryption.
  if (kind == SecureDataLoggedIn) return stored;
  const QString plain = SettingsCipher(key_).decryptFromText(stored);
  const QString& builtIn = kind == SecureDataLogin ? defaultLogin_ : defaultPassword_;
  // The comparison needs the deciphered text, since the random byte in the cipher makes two
  // encryptions of one text differ.
  if (!builtIn.isEmpty() && plain == builtIn) return {};
  return plain;
}

void LinuxSecureDataCache::setValue(int kind, const QString& text) {
  const QString name = vaultName(kind);
  if (name.isEmpty() || !vault_) return;
  const QString stored = kind == SecureDataLoggedIn ? text : SettingsCipher(key_).encryptToText(text);
  // The caller is not told of a failed write; it is only logged.
  if (!vault_->write(name, stored)) qWarning() << "The credential store could not be written:" << vault_->description();
}

QString credentialKeyFilePath() {
  return QFileInfo(CredentialFile::defaultPath()).absolutePath() + QStringLiteral("/credentials.key");
}

namespace {

// Trimmed because keepKey ends the file with a newline.
QString keptKeyText() {
  QFile file(credentialKeyFilePath());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// Base 0 follows the C prefixes: "0x1f" is 31, "010" is 8 and "31" is 31. Zero is not taken as a
// number, so "0" is hashed like a pass phrase.
quint64 keyOfText(const QString& text) {
  bool isNumber = false;
  const quint64 key = text.toULongLong(&isNumber, 0);
  if (isNumber && key != 0) return key;
  // Any other text serves as a pass phrase.
  const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
  quint64 derived = 0;
  // The first digest byte becomes the highest: 01 02 ... gives 0x0102.... The cast to quint8 keeps
  // bytes from 0x80 up from being sign-extended over the bits already gathered.
  for (int i = 0; i < 8; ++i) derived = (derived << 8) | static_cast<quint8>(digest[i]);
  return derived;
}

// A new key goes to skelvane.conf; when that cannot be written (a
// provisioned, read-only file), to a file of its own beside the stored
// account. A key kept nowhere would make the stored account unreadable at
// the next start.
void keepKey(const QString& text) {
  if (AppConfig::append(kKeyName, text)) return;
  const QString keyFile = credentialKeyFilePath();
  if (writeWholeFile(keyFile, text.toUtf8() + '\n', QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    qInfo() << AppConfig::path() << "cannot be written; the key of the stored account is kept in" << keyFile;
    return;
  }
  qWarning() << "The key of the stored account can be kept neither in" << AppConfig::path() << "nor in" << keyFile
             << "; an account stored in this session will not be read at the next start";
}

}  // namespace

// The text in skelvane.conf wins over the key file. Changing it changes the key, and a login or
// password stored before no longer deciphers.
quint64 credentialCipherKey() {
  QString text = AppConfig::value(kKeyName);
  if (text.isEmpty()) text = keptKeyText();
  if (!text.isEmpty()) return keyOfText(text);
  // Zero is drawn again, because keyOfText would hash a kept zero into another key at the next
  // start.
  quint64 fresh = 0;
  while (fresh == 0) fresh = QRandomGenerator::system()->generate64();
  // Sixteen padded hex digits, so 0x1f is kept as "0x000000000000001f"; the prefix makes keyOfText
  // read it as hexadecimal.
  keepKey(QStringLiteral("0x%1").arg(fresh, 16, 16, QLatin1Char('0')));
  return fresh;
}

std::shared_ptr<ISecureDataCache> makeSecureDataCache() {
  std::shared_ptr<ICredentialVault> vault;
  // The vaults are not searched in turn: an account stored in one is not found while the other is
  // in use.
  if (KeychainVault::available())
    vault = std::make_shared<KeychainVault>();
  else
    vault = std::make_shared<CredentialFile>(CredentialFile::defaultPath());
  qDebug() << "Credential store:" << vault->description();
  return std::make_shared<LinuxSecureDataCache>(vault, credentialCipherKey(), AppConfig::defaultAccountLogin(),
                                                AppConfig::defaultAccountPassword());
}

}  // namespace skelvane
