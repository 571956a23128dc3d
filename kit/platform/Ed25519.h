#pragma once

#include <QByteArrayView>

namespace vto {

// Checks an Ed25519 signature (RFC 8032, pure: the whole message, no pre-hash) through
// OpenSSL. True only for a 32-byte public key, a 64-byte signature and a signature that key
// made over exactly these bytes; anything else, a malformed key included, is false.
bool verifyEd25519(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature);

} // namespace vto
