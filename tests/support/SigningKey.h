/*
 * Makes a fresh Ed25519 key pair, signs messages with its private half and hands out the public
 * half as raw bytes. The object owns the OpenSSL key and frees it once, which is why copying is
 * disabled.
 */
#pragma once

#include <QByteArray>

#include <openssl/evp.h>

namespace vto::test {

// An Ed25519 key pair made for one test, that signs as the release process does.
class SigningKey {
public:
  SigningKey() {
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(context);
    EVP_PKEY_keygen(context, &key_);
    EVP_PKEY_CTX_free(context);
  }
  ~SigningKey() { EVP_PKEY_free(key_); }
  SigningKey(const SigningKey &) = delete;
  SigningKey &operator=(const SigningKey &) = delete;

  QByteArray publicKey() const {
    QByteArray bytes(32, '\0');
    size_t size = 32;
    EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char *>(bytes.data()), &size);
    return bytes;
  }
  QByteArray sign(const QByteArray &message) const {
    QByteArray signature(64, '\0');
    size_t size = 64;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // The digest stays null because Ed25519 does its own hashing; it also needs the whole message
    // in one EVP_DigestSign call.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_);
    EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size,
                   reinterpret_cast<const unsigned char *>(message.constData()),
                   size_t(message.size()));
    EVP_MD_CTX_free(context);
    return signature;
  }

private:
  EVP_PKEY *key_ = nullptr;
};

} // namespace vto::test
