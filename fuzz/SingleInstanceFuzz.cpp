// The message a later launch sends the running one over the local socket. The reader takes
// the first line; a connection that sends more than a callback can hold is dropped before.

#include "FuzzInput.h"

#include "session/GoogleSignIn.h"
#include "session/SingleInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vto;
  fuzz::FuzzInput input(data, size);
  QByteArray line = input.rest();
  const qsizetype end = line.indexOf('\n');
  if (end >= 0)
    line.truncate(end);
  const auto message = SingleInstance::parseMessage(line);
  if (message && !message->isEmpty()) {
    // What the app does with an address it is handed.
    if (isGoogleCallback(*message))
      (void)GoogleSignIn::codeOf(*message);
  }
  return 0;
}
