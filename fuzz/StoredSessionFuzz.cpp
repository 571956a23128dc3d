// The signed-in session as it comes back from the keychain: any bytes may be there. A session
// that reads must also be usable, and must read back the same once saved again.

#include "FuzzInput.h"

#include "api/JSONCoding.h"
#include "session/StoredSession.h"

#include <QTimeZone>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vto;
  vto::fuzz::FuzzInput input(data, size);
  auto session = JSONCoding::decode<StoredSession>(input.rest());
  if (!session)
    return 0;
  (void)session->current();
  (void)session->isExpired(QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc()));
  (void)session->description();
  (void)qHash(*session);

  const auto saved = JSONCoding::encode(*session);
  if (!saved)
    std::abort(); // a session that was read can always be saved
  const auto again = JSONCoding::decode<StoredSession>(*saved);
  if (!again || !(*again == *session))
    std::abort(); // and it reads back as it was
  return 0;
}
