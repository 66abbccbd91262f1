/*
 * Encrypts short byte strings with an RSA public key and returns them as Base64 on a single line.
 * The constructor parses the key once; each encode builds its own OpenSSL context around it and
 * passes the cipher bytes to Base64Encode. Failures yield an empty string.
 */
#include "cloud/CryptoEncoder.h"

#include <openssl/bio.h>
#include <openssl/buffer.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <vector>

namespace zarvo {

namespace {

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free_all(bio); }
};
struct ContextDeleter {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

}  // namespace

std::string Base64Encode(const uint8_t* bytes, size_t length) {
  std::unique_ptr<BIO, BioDeleter> chain(BIO_new(BIO_f_base64()));
  if (!chain) return {};
  BIO* memory = BIO_new(BIO_s_mem());
  if (!memory) return {};
  // From here the chain owns the memory BIO and frees both; the plain pointer only serves to read
  // the text.
  BIO_push(chain.get(), memory);
  BIO_set_flags(chain.get(), BIO_FLAGS_BASE64_NO_NL);
  if (length > 0 && BIO_write(chain.get(), bytes, static_cast<int>(length)) != static_cast<int>(length)) return {};
  // Flushing writes the last incomplete group with its padding: the single byte "a" becomes "YQ=="
  // only here.
  if (BIO_flush(chain.get()) != 1) return {};
  BUF_MEM* text = nullptr;
  BIO_get_mem_ptr(memory, &text);
  return text ? std::string(text->data, text->length) : std::string();
}

std::string Base64Encode(const std::string& text) {
  return Base64Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

CryptoEncoder::CryptoEncoder(const std::string& publicKeyPem) {
  if (publicKeyPem.empty()) return;
  std::unique_ptr<BIO, BioDeleter> source(BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())));
  if (!source) return;
  key_ = PEM_read_bio_PUBKEY(source.get(), nullptr, nullptr, nullptr);
  // Clears a parse error from OpenSSL's queue, where a later, unrelated call could find it. The
  // key then stays null and encode returns nothing.
  ERR_clear_error();
}

CryptoEncoder::~CryptoEncoder() { EVP_PKEY_free(key_); }

std::string CryptoEncoder::encode(const uint8_t* bytes, size_t length) {
  if (!key_) return {};
  std::unique_ptr<EVP_PKEY_CTX, ContextDeleter> context(EVP_PKEY_CTX_new(key_, nullptr));
  if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0) {
    ERR_clear_error();
    return {};
  }
  // The cipher text is as long as the modulus, 256 bytes for a 2048-bit key. The padding takes at
  // least 11 of them, so input over 245 bytes fails.
  std::vector<uint8_t> cipher(static_cast<size_t>(EVP_PKEY_get_size(key_)));
  size_t cipherLength = cipher.size();
  if (EVP_PKEY_encrypt(context.get(), cipher.data(), &cipherLength, bytes, length) <= 0) {
    ERR_clear_error();
    return {};
  }
  return Base64Encode(cipher.data(), cipherLength);
}

}  // namespace zarvo
