#pragma once

#include <memory>

namespace vto {

// Whether the machine has a usable network connection right now. The client asks only
// after a transfer has failed, to tell "you're offline" apart from "the service can't be
// reached": with no network at all, a host name fails to resolve like a name that does
// not exist.
class Reachability {
public:
  virtual ~Reachability() = default;

  virtual bool networkUsable() const = 0;

  // The system's answer: QNetworkInformation where a backend reports reachability, else
  // whether any interface other than loopback is up and running. Main thread only.
  static std::shared_ptr<const Reachability> system();
};

} // namespace vto
