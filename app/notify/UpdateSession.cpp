/*
 * Builds the session values for the phases that follow checking: each factory starts from a
 * default session and sets just the fields its phase uses, so two sessions made from the same data
 * compare equal.
 */
#include "notify/UpdateSession.h"

#include <utility>

namespace vto {

UpdateSession UpdateSession::upToDate() {
  UpdateSession session;
  session.phase = Phase::upToDate;
  return session;
}

UpdateSession UpdateSession::found(QString version, bool installsInPlace) {
  UpdateSession session;
  session.phase = Phase::found;
  session.version = std::move(version);
  session.installsInPlace = installsInPlace;
  return session;
}

UpdateSession UpdateSession::downloading(QString version, int percent) {
  UpdateSession session;
  session.phase = Phase::downloading;
  session.version = std::move(version);
  session.percent = percent;
  return session;
}

UpdateSession UpdateSession::failed(QString message) {
  UpdateSession session;
  session.phase = Phase::failed;
  session.message = std::move(message);
  return session;
}

} // namespace vto
