#ifndef ZARVO_CLOUD_SERVICE_CONFIG_H
#define ZARVO_CLOUD_SERVICE_CONFIG_H

#include <string>

namespace zarvo {

// Values the libraries must not carry in their binaries: the service's public
// key and the rapid-data account. They are read from "skelvane.conf" (INI,
// path overridable by SKELVANE_CONFIG) each time they are needed, so a test
// can point the library at its own key.
class ServiceConfig {
 public:
  static std::string configPath();
  // Value of `key` in the file (any section), or empty when absent.
  static std::string value(const std::string& key);
  // PEM text of the service public key: "servicePublicKey" (with "\n"
  // escapes) or the file named by "servicePublicKeyFile".
  static std::string servicePublicKeyPem();
  static std::string rdasLogin();
  static std::string rdasPassword();
};

}  // namespace zarvo

#endif
