/*
 * Tests both lengths first, then wraps the raw key for OpenSSL and verifies in a single call. Each
 * failure on the way gives the same false, so a caller can't tell a malformed key from a wrong
 * signature.
 */
#include "platform/Ed25519.h"

#include <openssl/evp.h>

#include <memory>

namespace vto {

namespace {

constexpr qsizetype ed25519KeySize = 32;
constexpr qsizetype ed25519SignatureSize = 64;

struct KeyFree {
  void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct DigestFree {
  void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

const unsigned char *bytesOf(QByteArrayView view) {
  // OpenSSL wants a pointer even for an empty message.
  static const unsigned char none = 0;
  return view.empty() ? &none : reinterpret_cast<const unsigned char *>(view.data());
}

} // namespace

bool verifyEd25519(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature) {
  if (publicKey.size() != ed25519KeySize || signature.size() != ed25519SignatureSize) {
    return false;
  }
  const std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, bytesOf(publicKey), size_t(publicKey.size())));
  if (!key) {
    return false;
  }
  const std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
  // The digest arguments stay null: Ed25519 does its own hashing, and OpenSSL refuses a digest
  // chosen from outside.
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return false;
  }
  // Only exactly 1 means a match. A mismatch gives 0 and other errors can give a negative number,
  // which a plain truth test would take for success.
  return EVP_DigestVerify(context.get(), bytesOf(signature), size_t(signature.size()),
                          bytesOf(message), size_t(message.size())) == 1;
}

} // namespace vto
