// The answer headers the client reads: Retry-After, and Set-Cookie with the session cookie
// taken from it. The first byte picks the header.

#include "FuzzInput.h"

#include "api/APIClient.h"
#include "api/APIError.h"

#include <QNetworkCookie>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vto;
  fuzz::FuzzInput input(data, size);
  const bool cookie = input.byte() & 1;
  const QByteArray value = input.rest();
  if (!cookie) {
    const QString text = QString::fromUtf8(value);
    const auto seconds = APIClient::parseRetryAfter(text);
    if (seconds && (!std::isfinite(*seconds) || *seconds < 0))
      std::abort(); // a wait is a finite number of seconds, never negative
    (void)APIClient::errorForAnswer(429, {}, text, std::nullopt);
    return 0;
  }
  static const QUrl answerURL(
      QStringLiteral("https://app.vantoro.test/api/v1/auth/password/sign-in"));
  for (const QNetworkCookie &c : APIClient::cookiesOf(value, answerURL)) {
    // What the sign-in does with the session cookie.
    if (c.name() == APIClient::sessionCookie().toLatin1() && !c.value().isEmpty()) {
      (void)QString::fromUtf8(c.value());
      const QDateTime expiry = c.expirationDate();
      if (expiry.isValid())
        (void)expiry.toUTC();
    }
  }
  return 0;
}
