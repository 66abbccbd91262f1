/*
 * Declares the public-key encoder and the Base64 helpers, which also work without a key.
 */
#ifndef ZARVO_CLOUD_CRYPTO_ENCODER_H
#define ZARVO_CLOUD_CRYPTO_ENCODER_H

#include <cstddef>
#include <cstdint>
#include <string>

// Repeats OpenSSL's own declaration, which spares includers the OpenSSL headers.
typedef struct evp_pkey_st EVP_PKEY;

namespace zarvo {

class ICryptoEncoder {
 public:
  virtual ~ICryptoEncoder() = default;
  // Base64 of the RSA (PKCS#1 v1.5) encryption of the bytes; empty on failure.
  virtual std::string encode(const uint8_t* bytes, size_t length) = 0;
};

class CryptoEncoder : public ICryptoEncoder {
 public:
  explicit CryptoEncoder(const std::string& publicKeyPem);
  ~CryptoEncoder() override;
  // The destructor frees the key, so a copy would free it a second time.
  CryptoEncoder(const CryptoEncoder&) = delete;
  CryptoEncoder& operator=(const CryptoEncoder&) = delete;

  std::string encode(const uint8_t* bytes, size_t length) override;
  bool hasKey() const { return key_ != nullptr; }

 private:
  EVP_PKEY* key_ = nullptr;
};

std::string Base64Encode(const uint8_t* bytes, size_t length);
std::string Base64Encode(const std::string& text);

}  // namespace zarvo

#endif
