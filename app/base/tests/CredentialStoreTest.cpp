/*
 * Exercises the path a stored account takes: text is encrypted by SettingsCipher, kept by
 * LinuxSecureDataCache in a CredentialFile, and reached by the program through AppSettings. The
 * cipher tests work on bytes alone, and the fixture tests on a file in a temporary folder. The key
 * tests use the paths the program itself would use, with the key coming from the configuration or
 * from a key file. Those paths and the SKELVANE_CONFIG variable are shared by the whole process,
 * so these tests remove the files they leave there.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "ShellTestEnvironment.h"
#include "base/AppConfig.h"
#include "base/AppSettings.h"
#include "base/CredentialFile.h"
#include "base/LinuxSecureDataCache.h"
#include "base/SettingsCipher.h"

namespace skelvane {
namespace {

constexpr quint64 kKey = 0x0c2ad4a4acb9f023ULL;

TEST(SettingsCipherTest, RoundTripsAndMarksVersionAndFlags) {
  SettingsCipher cipher(kKey);
  const QString shortText = QStringLiteral("skipper");
  // The text form is Base64; it is decoded here to look at the two leading bytes, the version and
  // the flags.
  const QByteArray shortCipher = QByteArray::fromBase64(cipher.encryptToText(shortText).toLatin1());
  EXPECT_EQ(shortCipher.at(0), 3);
  EXPECT_EQ(shortCipher.at(1), 2);  // checksum, not worth compressing
  EXPECT_EQ(cipher.decryptFromText(QString::fromLatin1(shortCipher.toBase64())), shortText);

  // 9 characters repeated 40 times make 360 that compress well, so the compression flag 1 joins
  // the checksum flag 2 and the second byte is 3.
  const QString longText = QString(QStringLiteral("abcabcabc")).repeated(40);
  const QByteArray longCipher = QByteArray::fromBase64(cipher.encryptToText(longText).toLatin1());
  EXPECT_EQ(longCipher.at(1), 3);  // compressed + checksum
  EXPECT_EQ(cipher.decryptFromText(QString::fromLatin1(longCipher.toBase64())), longText);

  // The last character lies outside Latin-1, so a cipher that narrowed the text to Latin-1 on the
  // way would not give it back.
  const QString unicode = QStringLiteral("Kapitän \u00D8resund \u2693");
  EXPECT_EQ(cipher.decryptFromText(cipher.encryptToText(unicode)), unicode);
}

// Equal passwords must not be recognisable by equal cipher texts. Single repeats among the 16 are
// allowed, since the set only has to hold more than one text, but each text must still decrypt to
// the same password.
TEST(SettingsCipherTest, SameTextTwiceGivesDifferentCipherTexts) {
  SettingsCipher cipher(kKey);
  QSet<QString> texts;
  for (int i = 0; i < 16; ++i) {
    const QString text = cipher.encryptToText(QStringLiteral("password"));
    EXPECT_EQ(cipher.decryptFromText(text), QStringLiteral("password"));
    texts.insert(text);
  }
  EXPECT_GT(texts.size(), 1);
}

TEST(SettingsCipherTest, RejectsOtherVersionsTamperingWrongKeysAndMissingKeys) {
  SettingsCipher cipher(kKey);
  // One good cipher text is the base for the damaged copies below. Each refusal gives an empty
  // result, so lastError is what tells the reasons apart.
  QByteArray bytes = cipher.encrypt("secret");
  QByteArray otherVersion = bytes;
  otherVersion[0] = 4;
  EXPECT_TRUE(cipher.decrypt(otherVersion).isEmpty());
  EXPECT_EQ(cipher.lastError(), SettingsCipher::ErrorUnknownVersion);

  QByteArray tampered = bytes;
  // XOR with a value other than zero is sure to change the byte, where a fixed replacement could
  // happen to equal it. The operands are promoted to int, hence the cast back to char.
  tampered[tampered.size() - 1] = static_cast<char>(tampered.at(tampered.size() - 1) ^ 0x5a);
  EXPECT_TRUE(cipher.decrypt(tampered).isEmpty());
  EXPECT_EQ(cipher.lastError(), SettingsCipher::ErrorIntegrityFailed);

  // For a wrong key and for input that ends after the version byte, only the empty result is
  // required, not a particular error.
  EXPECT_TRUE(SettingsCipher(kKey + 1).decrypt(bytes).isEmpty());
  EXPECT_TRUE(cipher.decrypt("\x03").isEmpty());

  SettingsCipher keyless;
  EXPECT_TRUE(keyless.encrypt("x").isEmpty());
  EXPECT_EQ(keyless.lastError(), SettingsCipher::ErrorNoKeySet);

  SettingsCipher hashed(kKey);
  hashed.setIntegrityProtectionMode(SettingsCipher::ProtectionHash);
  // Without compression the length can be foretold: 2 leading bytes, 1 more, 20 for the hash and 6
  // for "secret" make 29. The flag byte is 4, for the hash in place of the checksum.
  hashed.setCompressionMode(SettingsCipher::CompressionNever);
  const QByteArray withHash = hashed.encrypt("secret");
  EXPECT_EQ(withHash.at(1), 4);
  EXPECT_EQ(withHash.size(), 2 + 1 + 20 + 6);
  EXPECT_EQ(hashed.decrypt(withHash), QByteArray("secret"));
}

// Gives each test a folder of its own, which QTemporaryDir deletes when the fixture is destroyed.
class CredentialFileTest : public ::testing::Test {
 protected:
  QString path() const { return folder.filePath(QStringLiteral("credentials")); }
  // Every call builds a new cache over a new CredentialFile. Two stores share only the path and
  // the key, so what one reads of the other's values has gone through the file.
  LinuxSecureDataCache store(const QString& defaultLogin = {}, const QString& defaultPassword = {}) {
    return LinuxSecureDataCache(std::make_shared<CredentialFile>(path()), kKey, defaultLogin, defaultPassword);
  }
  QTemporaryDir folder;
};

TEST_F(CredentialFileTest, StoresReadsBackAndClears) {
  auto writer = store();
  writer.setValue(SecureDataLogin, QStringLiteral("skipper@example.org"));
  // The equals sign, the space and the percent sign could upset a file of key=value lines if they
  // were written as they are.
  writer.setValue(SecureDataPassword, QStringLiteral("Tr1cky=Pa ss%1"));
  writer.setValue(SecureDataLoggedIn, QStringLiteral("1"));
  // An id the store does not know is dropped without an error and reads back as an empty string.
  writer.setValue(7, QStringLiteral("ignored"));

  auto reader = store();
  EXPECT_EQ(reader.value(SecureDataLogin), QStringLiteral("skipper@example.org"));
  EXPECT_EQ(reader.value(SecureDataPassword), QStringLiteral("Tr1cky=Pa ss%1"));
  EXPECT_EQ(reader.value(SecureDataLoggedIn), QStringLiteral("1"));
  EXPECT_EQ(reader.value(7), QString());

  // Writing an empty string clears the password. The fresh stores below show that the change
  // reached the file and that the login, written by another object, was kept.
  reader.setValue(SecureDataPassword, QString());
  reader.setValue(SecureDataLoggedIn, QStringLiteral("0"));
  EXPECT_EQ(store().value(SecureDataPassword), QString());
  EXPECT_EQ(store().value(SecureDataLoggedIn), QStringLiteral("0"));
  EXPECT_EQ(store().value(SecureDataLogin), QStringLiteral("skipper@example.org"));
}

TEST_F(CredentialFileTest, FileIsOwnerOnlyAndHoldsNoClearText) {
  auto writer = store();
  writer.setValue(SecureDataLogin, QStringLiteral("skipper@example.org"));
  writer.setValue(SecureDataPassword, QStringLiteral("s3cret-Passw0rd"));
  struct stat info {};
  ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &info), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions; 0600 is read and
  // write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const QByteArray text = test::readFile(path());
  EXPECT_FALSE(text.contains("s3cret"));
  // Base64 of the plain password would pass the check above and still be readable by anyone who
  // decodes it.
  EXPECT_FALSE(text.contains(QByteArray("s3cret-Passw0rd").toBase64()));
  EXPECT_FALSE(text.contains("skipper"));
  // The entries must be present, or an empty file would pass the checks for absent text.
  EXPECT_TRUE(text.contains("data1="));
  EXPECT_TRUE(text.contains("data2="));
}

// A store that is told the default account gives empty text for it, whether it drops the value on
// writing or on reading. AccountCenter and AccountSettings rely on this: logged in with an empty
// login means the configured account.
TEST_F(CredentialFileTest, TheBuiltInDefaultAccountNeverReadsBack) {
  auto writer = store(QStringLiteral("default-login"), QStringLiteral("default-password"));
  writer.setValue(SecureDataLogin, QStringLiteral("default-login"));
  writer.setValue(SecureDataPassword, QStringLiteral("default-password"));
  EXPECT_EQ(writer.value(SecureDataLogin), QString());
  EXPECT_EQ(writer.value(SecureDataPassword), QString());
}

TEST_F(CredentialFileTest, AHandEditedValueReadsEmpty) {
  store().setValue(SecureDataPassword, QStringLiteral("secret"));
  // The value is well-formed Base64, but its first byte is 4 where the cipher writes 3, so
  // decryption refuses it and the store answers with an empty string.
  test::writeFile(path(), "data2=" + QByteArray("\x04\x02garbage").toBase64() + "\n");
  EXPECT_EQ(store().value(SecureDataPassword), QString());
}

TEST(CredentialKeyTest, KeyComesFromTheConfigurationAndIsMadeOnceWhenMissing) {
  const QString config = AppConfig::path();
  QFile::remove(config);
  const quint64 made = credentialCipherKey();
  EXPECT_NE(made, 0u);
  // The second call must find the key the first one made; a new key each time would leave stored
  // accounts unreadable.
  EXPECT_EQ(credentialCipherKey(), made);
  EXPECT_TRUE(test::readFile(config).startsWith("credentialCipherKey=0x"));
  struct stat info {};
  ASSERT_EQ(stat(QFile::encodeName(config).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A section heading and spaces around the equals sign are accepted. The new value takes effect
  // at the next call, so the key follows the file within a running process.
  test::writeFile(config, "[Credentials]\ncredentialCipherKey = 0x1122334455667788\n");
  EXPECT_EQ(credentialCipherKey(), 0x1122334455667788ULL);
  test::writeFile(config, "credentialCipherKey=a pass phrase\n");
  // Text that is not a number also yields a key other than zero, and the same one each time.
  const quint64 phrase = credentialCipherKey();
  EXPECT_NE(phrase, 0u);
  EXPECT_EQ(credentialCipherKey(), phrase);
  QFile::remove(config);
}

TEST(CredentialKeyTest, SettingsWithTheRealStoreKeepThePasswordOutOfTheIni) {
  QTemporaryDir folder;
  const QString ini = folder.filePath(QStringLiteral("Skelvane.4.ini"));
  // The configuration names a default account but no key, so one has to be made on the way. The
  // default login differs from "skipper", which therefore reads back.
  test::writeFile(AppConfig::path(), "defaultAccountLogin=builtin\ndefaultAccountPassword=builtin-pw\n");
  {
    // The inner scope destroys the first settings object before the second one opens the same
    // files, as between two runs.
    AppSettings settings(makeSecureDataCache(), ini);
    settings.load();
    settings.setLogin(QStringLiteral("skipper"));
    settings.setPassword(QStringLiteral("s3cret-Passw0rd"));
    settings.setLoggedIn(true);
  }
  AppSettings reopened(makeSecureDataCache(), ini);
  reopened.load();
  EXPECT_EQ(reopened.login(), QStringLiteral("skipper"));
  EXPECT_EQ(reopened.password(), QStringLiteral("s3cret-Passw0rd"));
  EXPECT_TRUE(reopened.isLoggedIn());
  EXPECT_FALSE(test::readFile(ini).contains("s3cret"));
  EXPECT_FALSE(test::readFile(CredentialFile::defaultPath()).contains("s3cret"));
  QFile::remove(AppConfig::path());
  QFile::remove(CredentialFile::defaultPath());
}

// A skelvane.conf the program cannot write, not even as root: /proc/version
// reads as a file without keys and refuses every write; a file whose folder is
// a file cannot be made. The key then lives beside the stored account, and the
// account stored at one start reads back at the next.
TEST(CredentialKeyTest, AnAccountStoredUnderAConfigurationThatCannotBeWrittenReadsBackAtTheNextStart) {
  // Kept so that it can be put back after the loop, which points the variable at other paths.
  const QByteArray configuration = qgetenv("SKELVANE_CONFIG");
  const QString notAFolder = test::testHome() + QStringLiteral("/not-a-folder");
  test::writeFile(notAFolder, "a file");
  for (const QString& unwritable : {QStringLiteral("/proc/version"), notAFolder + QStringLiteral("/skelvane.conf")}) {
    qputenv("SKELVANE_CONFIG", QFile::encodeName(unwritable));
    // Both files go before each round, so the second path cannot succeed with the key and account
    // left by the first.
    QFile::remove(credentialKeyFilePath());
    QFile::remove(CredentialFile::defaultPath());
    {
      const auto settings = AppSettingsFactory().create();
      settings->setLogin(QStringLiteral("skipper"));
      settings->setPassword(QStringLiteral("s3cret-Passw0rd"));
    }
    const auto again = AppSettingsFactory().create();
    EXPECT_EQ(again->login(), QStringLiteral("skipper")) << unwritable.toStdString();
    EXPECT_EQ(again->password(), QStringLiteral("s3cret-Passw0rd")) << unwritable.toStdString();
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(credentialKeyFilePath()).constData(), &info), 0) << unwritable.toStdString();
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  // A key the configuration names wins over the kept one.
  qputenv("SKELVANE_CONFIG", configuration);
  // The variable has to be restored before this write, because AppConfig::path() is to name a
  // writable file again. The key file from the last round still exists, so the configured key
  // really competes with a kept one.
  test::writeFile(AppConfig::path(), "credentialCipherKey=0x1122334455667788\n");
  EXPECT_EQ(credentialCipherKey(), 0x1122334455667788ULL);
  QFile::remove(AppConfig::path());
  QFile::remove(credentialKeyFilePath());
  QFile::remove(CredentialFile::defaultPath());
  QFile::remove(notAFolder);
}

}  // namespace
}  // namespace skelvane
