// The update feed: the JSON reader, then the feed and the choice of the newest item. The feed
// is read only after its signature held, but its reader must still stand any bytes.

#include "FuzzInput.h"

#include "notify/UpdateFeed.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vto;
  static const bool quiet = (fuzz::silenceQtMessages(), true);
  (void)quiet;
  fuzz::FuzzInput input(data, size);
  const qint64 build = input.integer();
  const auto feed = UpdateFeed::decode(input.rest());
  if (!feed) {
    return 0;
  }
  const auto newest = feed->newest(QStringLiteral("appimage"), QStringLiteral("x86_64"), build,
                                   qint64(512) << 20);
  // What is offered is always newer, of this install and within the cap.
  if (newest && (newest->build <= build || newest->kind != QStringLiteral("appimage") ||
                 newest->arch != QStringLiteral("x86_64") || newest->length <= 0 ||
                 newest->length > (qint64(512) << 20))) {
    std::abort();
  }
  return 0;
}
