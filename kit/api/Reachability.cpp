/*
 * Answers whether a network is usable, first from the system's reachability backend and, if that
 * is missing or undecided, from the list of network interfaces. The object holds no state of its
 * own, so one shared instance serves all callers.
 */
#include "api/Reachability.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace vto {

namespace {

bool anyInterfaceUp() {
  const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
  return std::any_of(interfaces.begin(), interfaces.end(), [](const QNetworkInterface &face) {
    const auto flags = face.flags();
    // Loopback is left out because it can be up with no network attached.
    return flags.testFlag(QNetworkInterface::IsUp) &&
           flags.testFlag(QNetworkInterface::IsRunning) &&
           !flags.testFlag(QNetworkInterface::IsLoopBack);
  });
}

class SystemReachability final : public Reachability {
public:
  bool networkUsable() const override {
    // Loaded on first need: a client that never fails never loads a backend.
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    // The load is tried once per process; if it failed, each later call goes straight to the
    // interfaces.
    if (const QNetworkInformation *information =
            loaded ? QNetworkInformation::instance() : nullptr) {
      switch (information->reachability()) {
      case QNetworkInformation::Reachability::Disconnected:
        return false;
      case QNetworkInformation::Reachability::Unknown:
        break;
      // Local and site-only connections count as usable too.
      default:
        return true;
      }
    }
    return anyInterfaceUp();
  }
};

} // namespace

std::shared_ptr<const Reachability> Reachability::system() {
  static const auto shared = std::make_shared<const SystemReachability>();
  return shared;
}

} // namespace vto
