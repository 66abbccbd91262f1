/*
 * Enciphers short settings texts with a 64-bit key. The result is a version byte, a flags byte and
 * a chained XOR body holding a random byte, an optional checksum or hash, and the payload,
 * compressed or not. decrypt undoes the steps of encrypt in reverse order and follows the flags in
 * the data, so the two must change together.
 */
#include "base/SettingsCipher.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtDebug>

namespace skelvane {

namespace {

constexpr char kVersion = 3;
constexpr char kFlagCompressed = 0x01;
constexpr char kFlagChecksum = 0x02;
constexpr char kFlagHash = 0x04;
constexpr int kChecksumSize = 2;
constexpr int kHashSize = 20;

QByteArray checksumBytes(const QByteArray& payload) {
  const quint16 sum = qChecksum(payload.constData(), static_cast<uint>(payload.size()));
  QByteArray bytes(kChecksumSize, 0);
  bytes[0] = static_cast<char>(sum >> 8);
  bytes[1] = static_cast<char>(sum & 0xff);
  return bytes;
}

QByteArray hashBytes(const QByteArray& payload) {
  return QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
}

}  // namespace

SettingsCipher::SettingsCipher() = default;

SettingsCipher::SettingsCipher(quint64 key) { setKey(key); }

void SettingsCipher::setKey(quint64 key) {
  key_ = key;
  keyBytes_.resize(8);
  // Lowest byte first: key 0x0102 gives 02 01 00 and so on. Stored texts depend on this order.
  for (int i = 0; i < 8; ++i) keyBytes_[i] = static_cast<char>((key >> (8 * i)) & 0xff);
}

QString SettingsCipher::encryptToText(const QString& plain) {
  return QString::fromLatin1(encrypt(plain.toUtf8()).toBase64());
}

QString SettingsCipher::decryptFromText(const QString& cipherText) {
  return QString::fromUtf8(decrypt(QByteArray::fromBase64(cipherText.toLatin1())));
}

QByteArray SettingsCipher::encrypt(QByteArray payload) {
  if (!hasKey()) {
    qWarning() << "No key set.";
    lastError_ = ErrorNoKeySet;
    return {};
  }
  char flags = 0;
  if (compression_ == CompressionAlways) {
    payload = qCompress(payload, 9);
    flags |= kFlagCompressed;
  } else if (compression_ == CompressionAuto) {
    // Kept only when smaller: a payload of a few bytes grows, since qCompress adds a length prefix
    // and the zlib framing.
    const QByteArray compressed = qCompress(payload, 9);
    if (compressed.size() < payload.size()) {
      payload = compressed;
      flags |= kFlagCompressed;
    }
  }
  QByteArray integrity;
  if (integrity_ == ProtectionChecksum) {
    flags |= kFlagChecksum;
    // Taken over the payload as compressed, so decrypt can check it before unpacking.
    integrity = checksumBytes(payload);
  } else if (integrity_ == ProtectionHash) {
    flags |= kFlagHash;
    integrity = hashBytes(payload);
  }

  QByteArray body;
  body.reserve(1 + integrity.size() + payload.size());
  // Through the chaining this byte alters all that follow, so equal texts usually give different
  // ciphers. decrypt drops it.
  body.append(static_cast<char>(QRandomGenerator::global()->generate() & 0xff));
  body.append(integrity);
  body.append(payload);

  char running = 0;
  for (int i = 0; i < body.size(); ++i) {
    // Each byte is also mixed with the cipher byte before it. With key bytes 02 01, a random byte
    // 10 becomes 12, and a following 41 becomes 41 ^ 01 ^ 12 = 52 (all hex).
    body[i] = static_cast<char>(body[i] ^ keyBytes_[i % 8] ^ running);
    running = body[i];
  }
  lastError_ = ErrorNoError;
  return QByteArray(1, kVersion) + QByteArray(1, flags) + body;
}

QByteArray SettingsCipher::decrypt(const QByteArray& cipher) {
  if (!hasKey()) {
    qWarning() << "No key set.";
    lastError_ = ErrorNoKeySet;
    return {};
  }
  // A finished cipher has at least three bytes: version, flags and the random byte.
  if (cipher.size() < 3) return {};
  if (cipher.at(0) != kVersion) {
    lastError_ = ErrorUnknownVersion;
    qWarning() << "Invalid version or not a cyphertext.";
    return {};
  }
  const char flags = cipher.at(1);
  QByteArray body = cipher.mid(2);
  char running = 0;
  for (int i = 0; i < body.size(); ++i) {
    // The cipher byte is saved before being overwritten, because the next one is chained to it: 52
    // ^ 12 ^ 01 gives 41 back.
    const char stored = body[i];
    body[i] = static_cast<char>(stored ^ running ^ keyBytes_[i % 8]);
    running = stored;
  }
  body.remove(0, 1);

  bool intact = true;
  // The flags decide here, not integrity_, so a text written under another protection setting can
  // still be read.
  if (flags & kFlagChecksum) {
    if (body.size() < kChecksumSize) {
      lastError_ = ErrorIntegrityFailed;
      return {};
    }
    const QByteArray stored = body.left(kChecksumSize);
    body.remove(0, kChecksumSize);
    intact = stored == checksumBytes(body);
  } else if (flags & kFlagHash) {
    if (body.size() < kHashSize) {
      lastError_ = ErrorIntegrityFailed;
      return {};
    }
    const QByteArray stored = body.left(kHashSize);
    body.remove(0, kHashSize);
    intact = stored == hashBytes(body);
  }
  if (!intact) {
    lastError_ = ErrorIntegrityFailed;
    return {};
  }
  if (flags & kFlagCompressed) body = qUncompress(body);
  lastError_ = ErrorNoError;
  return body;
}

}  // namespace skelvane
