#ifndef ZARVO_TOOLS_REQUEST_TEST_ENVIRONMENT_H
#define ZARVO_TOOLS_REQUEST_TEST_ENVIRONMENT_H

#include <string>

namespace zarvo {
namespace testservice {

// A key pair made at run time and a "skelvane.conf" naming its public half,
// installed through SKELVANE_CONFIG before any client reads it.
struct TestKeys {
  std::string privatePem;
  std::string publicPem;
  std::string folder;      // private scratch folder of the process
  std::string configPath;  // the written skelvane.conf
};

// A new RSA key pair of `bits` bits as PEM texts (PKCS#8 private key,
// SubjectPublicKeyInfo public key). Throws std::runtime_error on failure.
void MakeRsaKeyPair(int bits, std::string& privatePem, std::string& publicPem);

// Made once per process (RSA 4096 takes a moment). `extraConfig` lines are
// appended to the configuration (for example the rapid-data account).
const TestKeys& InstallTestKeys(const std::string& extraConfig = {});

// A new empty folder under the scratch folder, ending with '/'.
std::string MakeScratchFolder(const std::string& name);

}  // namespace testservice
}  // namespace zarvo

#endif
