/*
 * Checks whether a saved project is ready to run and builds the body that starts the run. The
 * check and the builder both take their user names from the same helper, so the names that were
 * checked are the names that are sent. The builder does not repeat the check: a project that is
 * not ready still gives a body, with its gaps in it.
 */
#include "inboxsetup/SetupPreflight.h"

#include "models/inboxsetup/SetupProject.h"
#include "models/inboxsetup/SetupRun.h"
#include "models/inboxsetup/SetupUsernames.h"

namespace vto {

namespace {

// Spaces and tabs only: a sender name keeps any line break it was given.
QString setupPreflightTrimmed(const QString &text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (from < to && blank(text.at(from))) {
    ++from;
  }
  while (to > from && blank(text.at(to - 1))) {
    --to;
  }
  return text.sliced(from, to - from);
}

// Proposes names from the first name, last name and admin, then settles them with the project's
// own `user2` and `user3`.
InboxUsernames setupPreflightFinal(const SetupProject &project) {
  const InboxUsernames proposal =
      SetupUsernames::proposed(project.firstName, project.lastName, project.admin);
  return SetupUsernames::final(proposal, project.user2, project.user3);
}

} // namespace

std::optional<QString> preflightProblem(const SetupProject &project) {
  if (project.domains.isEmpty()) {
    return QStringLiteral("Add at least one domain.");
  }
  if (!project.hasPassword) {
    return QStringLiteral("No admin password. Type it on the project, then press Run.");
  }
  const InboxUsernames names = setupPreflightFinal(project);
  if (names.admin.isEmpty()) {
    return QStringLiteral("Type the admin username.");
  }
  // Existing inboxes stop here, since their body carries no first or last name and no second or
  // third user name.
  if (project.mode == SetupMode::existing) {
    return std::nullopt;
  }
  if (project.firstName.isEmpty() || project.lastName.isEmpty()) {
    return QStringLiteral("Type the first and last name.");
  }
  for (const QString &name : {names.admin, names.user2, names.user3}) {
    if (!SetupUsernames::isValid(name)) {
      return QStringLiteral("An inbox username isn\u2019t valid.");
    }
  }
  return std::nullopt;
}

NewSetupRunBody runBody(const SetupProject &project) {
  const InboxUsernames names = setupPreflightFinal(project);
  NewSetupRunBody body;
  body.mode = project.mode;
  body.templateId = project.id;
  body.domains = project.domains;
  body.admin = names.admin;
  body.senderName = project.senderName;
  body.signature = project.signature;
  body.dailyLimit = project.dailyLimit;
  body.tags = project.tags;
  body.minWaitMinutes = project.minWaitMinutes;
  if (project.mode == SetupMode::newInboxes) {
    body.user2 = names.user2;
    body.user3 = names.user3;
    body.firstName = project.firstName;
    body.lastName = project.lastName;
    // Only a wholly empty name takes the default; one made of spaces is sent as saved. The trim
    // drops the joining space when either part is empty.
    if (body.senderName.isEmpty()) {
      body.senderName =
          setupPreflightTrimmed(project.firstName + QStringLiteral(" ") + project.lastName);
    }
  }
  return body;
}

} // namespace vto
