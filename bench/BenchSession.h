#pragma once

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/APIClient.h"
#include "api/APIEnvironment.h"
#include "api/Clock.h"

#include <memory>

namespace vto::bench {

// A member's session of the workspace "north" whose requests go to `service`: by default a
// port nobody answers, so that a benchmark that runs only posted events, never the event loop,
// gets no answer back.
inline std::shared_ptr<WorkspaceSession>
memberSession(const QUrl &service = QUrl(QStringLiteral("http://127.0.0.1:9"))) {
  WorkspaceSummary north;
  north.id = QStringLiteral("w1");
  north.slug = QStringLiteral("north");
  north.role = Role::member;
  auto client = std::make_shared<APIClient>(
      APIEnvironment(service),
      ClientIdentity{QStringLiteral("1.0.0"), QStringLiteral("1"), QStringLiteral("12.0")});
  return std::make_shared<WorkspaceSession>(north, QStringLiteral("token"), client, nullptr,
                                            Clock::system());
}

} // namespace vto::bench
