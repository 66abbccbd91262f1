/*
 * Sets up the keys, configuration and folders that a request test needs before it talks to the
 * local service. InstallTestKeys() runs makeKeys() once per process: it generates an RSA pair,
 * writes the public half and a skelvane.conf into the scratch folder, then sets SKELVANE_CONFIG to
 * that file. MakeScratchFolder() goes through InstallTestKeys() too, so whichever of the two runs
 * first decides the configuration for the whole process.
 */
#include "tools/request/TestEnvironment.h"

#include "common/testing/TemporaryFolder.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace zarvo {
namespace testservice {

namespace {

// The BIO lends its own buffer, so the text has to be copied while the BIO is still alive. The
// length is passed because that buffer need not end in a NUL.
std::string bioText(BIO* bio) {
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(length));
}

// The process's own scratch folder, removed when the process ends.
const zarvo::test_support::TemporaryFolder& ScratchFolder() {
  static const zarvo::test_support::TemporaryFolder folder("zarvo-request");
  return folder;
}

TestKeys makeKeys(const std::string& extraConfig) {
  TestKeys keys;
  MakeRsaKeyPair(4096, keys.privatePem, keys.publicPem);

  keys.folder = ScratchFolder().Path().string();
  const std::string keyPath = keys.folder + "/service-public.pem";
  // The temporary stream closes at the end of this statement, so the key is on disk before the
  // configuration names it.
  std::ofstream(keyPath) << keys.publicPem;
  keys.configPath = keys.folder + "/skelvane.conf";
  std::ofstream config(keys.configPath);
  config << "[General]\nservicePublicKeyFile=" << keyPath << "\n" << extraConfig << "\n";
  // Closed before the variable is set, so whoever follows SKELVANE_CONFIG finds the complete file.
  config.close();
  ::setenv("SKELVANE_CONFIG", keys.configPath.c_str(), 1);
  return keys;
}

}  // namespace

void MakeRsaKeyPair(int bits, std::string& privatePem, std::string& publicPem) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(static_cast<unsigned>(bits)), EVP_PKEY_free);
  if (!key) throw std::runtime_error("RSA key generation failed");
  std::unique_ptr<BIO, decltype(&BIO_free)> privateBio(BIO_new(BIO_s_mem()), BIO_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> publicBio(BIO_new(BIO_s_mem()), BIO_free);
  if (!privateBio || !publicBio ||
      PEM_write_bio_PrivateKey(privateBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
      PEM_write_bio_PUBKEY(publicBio.get(), key.get()) != 1)
    throw std::runtime_error("RSA key export failed");
  // The outputs are assigned after both exports succeeded; an exception leaves the caller's
  // strings as they were.
  privatePem = bioText(privateBio.get());
  publicPem = bioText(publicBio.get());
}

// The first call alone uses `extraConfig`; later calls return the same keys and drop the argument.
// A test that needs extra lines must therefore call this before MakeScratchFolder(), which asks
// for the keys without any.
const TestKeys& InstallTestKeys(const std::string& extraConfig) {
  static std::once_flag once;
  static TestKeys keys;
  // If makeKeys() throws, the flag stays unset and the next call tries again.
  std::call_once(once, [&] { keys = makeKeys(extraConfig); });
  return keys;
}

std::string MakeScratchFolder(const std::string& name) {
  // One counter serves all names, so a repeated name still gets its own folder: "a", "a", "b" give
  // a-0, a-1, b-2.
  static std::atomic<int> counter{0};
  const std::string folder = InstallTestKeys().folder + "/" + name + "-" + std::to_string(counter++) + "/";
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace testservice
}  // namespace zarvo
