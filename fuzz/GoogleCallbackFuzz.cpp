// The Google sign-in callback address, as the app is given it: on its command line (text) or
// from a later launch (encoded bytes). The first byte picks the way.

#include "FuzzInput.h"

#include "session/GoogleSignIn.h"
#include "session/NativeGoogleClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vto;
  fuzz::FuzzInput input(data, size);
  const bool encoded = input.byte() & 1;
  const QByteArray bytes = input.rest();
  const QUrl url = encoded ? QUrl::fromEncoded(bytes, QUrl::StrictMode)
                           : QUrl(QString::fromUtf8(bytes), QUrl::StrictMode);
  for (const NativeGoogleClient client : allNativeGoogleClients)
    (void)isCallbackOf(url, callbackScheme(client));
  if (isGoogleCallback(url))
    (void)GoogleSignIn::codeOf(url);
  (void)nativeGoogleClient(QString::fromUtf8(bytes));
  return 0;
}
