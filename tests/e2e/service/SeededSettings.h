#pragma once

#include "models/settings/ManagedLabel.h"
#include "models/tags/TagRow.h"
#include "models/workspace/Invite.h"
#include "models/workspace/Member.h"
#include "models/workspace/NotificationPrefs.h"
#include "models/workspace/WorkspaceDetail.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto::e2e {

class SeededWorkspace;

// What the settings page reads and changes of one seeded workspace: the record's own fields
// beyond its name, its members and invites, and the signed-in user's notification preferences.
// "south" refuses every change of the preferences, so that a refused switch can be tried.
struct SeededSettings {
  static SeededSettings of(const SeededWorkspace &workspace);

  qint64 version = 1;
  QString publicId;
  QString timeZone;
  std::optional<QString> plan;
  std::optional<qint64> opportunityValue;
  bool canDelete = false;
  QList<Member> members;
  QList<Invite> invites;
  NotificationPrefs prefs;
  bool refusesPrefs = false;
  // The workspace's tags with their counts, by name.
  QList<TagRow> tags;
  // The reply labels, the built-in ones first; an archived label has `archivedAt`.
  QList<ManagedLabel> labels;

  WorkspaceDetail detail(const SeededWorkspace &workspace) const;
  // The tag called `label`; none when there is no such tag.
  TagRow *tag(const QString &label);
  // The reply label of `key`, live or archived; none when there is no such label.
  ManagedLabel *label(const QString &key);
};

} // namespace vto::e2e
