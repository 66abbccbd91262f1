#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace skelvane {

// The light cipher of stored credentials: version byte 3, a flags byte, then
// a body (one random byte, an optional CRC-16 or SHA-1 of the payload, the
// payload, optionally qCompress-ed) enciphered with a 64-bit key and a running
// byte. It keeps the stored text from being read at a glance; the stores keep
// it readable by its owner only.
class SettingsCipher {
 public:
  enum CompressionMode { CompressionAuto, CompressionAlways, CompressionNever };
  enum IntegrityMode { ProtectionNone, ProtectionChecksum, ProtectionHash };
  enum Error { ErrorNoError = 0, ErrorNoKeySet = 1, ErrorUnknownVersion = 2, ErrorIntegrityFailed = 3 };

  SettingsCipher();
  explicit SettingsCipher(quint64 key);

  void setKey(quint64 key);
  bool hasKey() const { return !keyBytes_.isEmpty(); }
  void setCompressionMode(CompressionMode mode) { compression_ = mode; }
  void setIntegrityProtectionMode(IntegrityMode mode) { integrity_ = mode; }
  Error lastError() const { return lastError_; }

  QString encryptToText(const QString& plain);
  QString decryptFromText(const QString& cipherText);
  QByteArray encrypt(QByteArray payload);
  QByteArray decrypt(const QByteArray& cipher);

 private:
  quint64 key_ = 0;
  QByteArray keyBytes_;
  CompressionMode compression_ = CompressionAuto;
  IntegrityMode integrity_ = ProtectionChecksum;
  Error lastError_ = ErrorNoError;
};

}  // namespace skelvane
