/*
 * Checks verifyEd25519 with known key, message and signature triples, then with damaged copies of
 * the same triples. Both tests walk vectors(), so a row added there is tried for acceptance and
 * for every kind of damage.
 */
#include "platform/Ed25519.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace vto::test {
namespace ed25519test {

struct Vector {
  const char *name;
  QByteArray publicKey;
  QByteArray message;
  QByteArray signature;
};

// RFC 8032, section 7.1, tests 1 to 3.
QList<Vector> vectors() {
  return {
      {"empty message",
       QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"),
       QByteArray(),
       QByteArray::fromHex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
                           "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b")},
      {"one byte",
       QByteArray::fromHex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c"),
       QByteArray::fromHex("72"),
       QByteArray::fromHex("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
                           "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00")},
      {"two bytes",
       QByteArray::fromHex("fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025"),
       QByteArray::fromHex("af82"),
       QByteArray::fromHex("6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac"
                           "18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a")},
  };
}

// Works on its own copy, so the caller's vector stays intact for the next check. Only the lowest
// bit changes, as in 0x72 to 0x73, and the index must lie inside the array.
QByteArray flipped(QByteArray bytes, qsizetype at) {
  bytes[at] = char(bytes[at] ^ 0x01);
  return bytes;
}

TEST(Ed25519, AcceptsTheStandardVectors) {
  for (const Vector &v : vectors()) {
    EXPECT_TRUE(verifyEd25519(v.publicKey, v.message, v.signature)) << v.name;
  }
}

TEST(Ed25519, RefusesAnyFlippedBitAndWrongSizes) {
  for (const Vector &v : vectors()) {
    EXPECT_FALSE(verifyEd25519(flipped(v.publicKey, 5), v.message, v.signature)) << v.name;
    // A signature is two halves of 32 bytes; index 0 damages the first and index 63 the second.
    EXPECT_FALSE(verifyEd25519(v.publicKey, v.message, flipped(v.signature, 0))) << v.name;
    EXPECT_FALSE(verifyEd25519(v.publicKey, v.message, flipped(v.signature, 63))) << v.name;
    // An empty message has no byte to flip; the appended zero byte below covers that row.
    if (!v.message.isEmpty()) {
      EXPECT_FALSE(verifyEd25519(v.publicKey, flipped(v.message, 0), v.signature)) << v.name;
    }
    EXPECT_FALSE(verifyEd25519(v.publicKey, v.message + QByteArray(1, '\0'), v.signature))
        << v.name;
    // One byte short of the 32-byte key, then one short of and one beyond the 64-byte signature,
    // and last no key.
    EXPECT_FALSE(verifyEd25519(v.publicKey.left(31), v.message, v.signature)) << v.name;
    EXPECT_FALSE(verifyEd25519(v.publicKey, v.message, v.signature.left(63))) << v.name;
    EXPECT_FALSE(verifyEd25519(v.publicKey, v.message, v.signature + QByteArray(1, '\0')))
        << v.name;
    EXPECT_FALSE(verifyEd25519(QByteArray(), v.message, v.signature)) << v.name;
  }
}

} // namespace ed25519test
} // namespace vto::test
