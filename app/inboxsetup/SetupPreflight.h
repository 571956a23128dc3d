#pragma once

#include <QString>

#include <optional>

namespace vto {

struct NewSetupRunBody;
struct SetupProject;

// Why the project cannot run yet, the first of: no domain, no admin password, no admin user
// name, and for new inboxes no first and last name, or a user name that is not valid. None when
// it can run.
std::optional<QString> preflightProblem(const SetupProject &project);

// The body that starts a run of the project, built from the project as saved only. New inboxes
// carry the names and the three final user names, and a sender name that defaults to the first
// and last name; existing inboxes carry neither and the sender name as saved.
NewSetupRunBody runBody(const SetupProject &project);

} // namespace vto
