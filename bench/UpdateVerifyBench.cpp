// Checking a downloaded update: the Ed25519 signature over a whole 200 MiB package, read mapped.

#include "notify/UpdateController.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <openssl/evp.h>

namespace {

// 209,715,200 bytes.
constexpr qint64 updateBenchSize = qint64(200) << 20;

// A package on disk with a matching key and signature. The constructor signs the same bytes it
// writes, then frees the private key, so only what a verifier needs is kept. The folder is removed
// with the object.
struct SignedPackage {
  QTemporaryDir folder;
  QString path;
  // Sized in advance to the raw Ed25519 lengths, because OpenSSL writes straight into both
  // buffers.
  QByteArray publicKey = QByteArray(32, '\0');
  QByteArray signature = QByteArray(64, '\0');

  SignedPackage() {
    path = folder.filePath(QStringLiteral("Vantoro.AppImage"));
    QByteArray bytes(updateBenchSize, '\0');
    // A fixed seed repeats the contents on every run, while the key pair is new each time.
    QRandomGenerator generator(7);
    // Counts 32-bit words, not bytes: 52,428,800 of them.
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();

    EVP_PKEY *key = nullptr;
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(context);
    EVP_PKEY_keygen(context, &key);
    EVP_PKEY_CTX_free(context);
    size_t size = 32;
    EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(publicKey.data()), &size);
    EVP_MD_CTX *signing = EVP_MD_CTX_new();
    // No digest is named because Ed25519 does its own hashing. It also takes the message in a
    // single call, so all the bytes are in memory here.
    EVP_DigestSignInit(signing, nullptr, nullptr, nullptr, key);
    size = 64;
    EVP_DigestSign(signing, reinterpret_cast<unsigned char *>(signature.data()), &size,
                   reinterpret_cast<const unsigned char *>(bytes.constData()),
                   size_t(bytes.size()));
    EVP_MD_CTX_free(signing);
    EVP_PKEY_free(key);
  }
};

void BM_VerifyPackage200MiB(benchmark::State &state) {
  // Static, so the costly setup happens once, outside the timed loop, even if the function is
  // entered again.
  static SignedPackage package;
  for (auto _ : state) {
    const bool verified =
        vto::UpdateController::fileVerifies(package.path, package.publicKey, package.signature);
    // A rejected package could return early and pass for a fast run, so it ends the benchmark with
    // an error.
    if (!verified) {
      state.SkipWithError("the package did not verify");
      break;
    }
    benchmark::DoNotOptimize(verified);
  }
  state.SetBytesProcessed(state.iterations() * updateBenchSize);
}
BENCHMARK(BM_VerifyPackage200MiB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
