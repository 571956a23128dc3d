/*
 * Builds the in-memory settings of a seeded workspace and answers lookups on them.
 * SeededSettings::of() branches on the slug: "north" gets the fuller data, and another slug gets
 * the values meant for "south". Tags are read from the campaigns once, at that moment, so later
 * campaign edits do not reach the settings. Afterwards tag() and label() hand out pointers for
 * editing in place, while detail() combines the stored fields with the workspace's current name
 * and role.
 */
#include "e2e/service/SeededSettings.h"

#include "e2e/service/SeededWorkspace.h"

#include <QDateTime>

namespace vto::e2e {

namespace {

Member seededSettingsMember(const QString &id, const QString &email, const QString &name,
                            const Role &role) {
  Member member;
  member.userId = id;
  member.email = email;
  member.name = name;
  member.role = role;
  // Relative to the current time, so the member last signed in a day ago whenever the tests run.
  member.lastSignInAt = QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate);
  return member;
}

// The campaigns' tags, each on a few accounts, and one that nothing uses yet.
QList<TagRow> seededSettingsTags(const SeededWorkspace &workspace) {
  QList<TagRow> tags;
  // Counts climb from 3, which makes the rows differ: north's seeded tags arrive sorted and give
  // Enterprise 3, Outbound 4 and Q3 5.
  qint64 accounts = 3;
  for (const QString &label : workspace.tags()) {
    TagRow row;
    row.label = label;
    row.accounts = accounts++;
    row.campaigns = 1;
    tags << row;
  }
  // Appending this one last still keeps name order for the seeded tags, because QString's
  // comparison puts lower-case letters after capitals.
  TagRow spare;
  spare.label = QStringLiteral("spare");
  spare.description = QStringLiteral("Kept for later");
  tags << spare;
  return tags;
}

ManagedLabel seededSettingsLabel(const QString &key, const QString &name, const QString &sentiment,
                                 bool builtIn, qint64 replies) {
  ManagedLabel label;
  label.key = key;
  label.name = name;
  label.sentiment = sentiment;
  label.useWithAi = true;
  label.builtIn = builtIn;
  label.replies = replies;
  return label;
}

// The service's own labels (one of them asks before a manual reply goes), one of the
// workspace's and one in Archived.
QList<ManagedLabel> seededSettingsLabels() {
  QList<ManagedLabel> labels;
  labels << seededSettingsLabel(QStringLiteral("interested"), QStringLiteral("Interested"),
                                QStringLiteral("positive"), true, 12);
  labels << seededSettingsLabel(QStringLiteral("not_now"), QStringLiteral("Not now"),
                                QStringLiteral("neutral"), true, 4);
  labels << seededSettingsLabel(QStringLiteral("not_interested"), QStringLiteral("Not interested"),
                                QStringLiteral("negative"), true, 7);
  ManagedLabel referral = seededSettingsLabel(
      QStringLiteral("referral"), QStringLiteral("Referral"), QStringLiteral("positive"), false, 2);
  referral.description = QStringLiteral("They point us to someone else.");
  labels << referral;
  ManagedLabel old = seededSettingsLabel(QStringLiteral("old_lead"), QStringLiteral("Old lead"),
                                         QStringLiteral("neutral"), false, 0);
  // The date alone marks the label as archived; it stays in the same list, so label() still finds
  // it.
  old.archivedAt = QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODate);
  labels << old;
  return labels;
}

} // namespace

SeededSettings SeededSettings::of(const SeededWorkspace &workspace) {
  SeededSettings settings;
  const bool north = workspace.slug == QLatin1String("north");
  settings.publicId = (north ? QStringLiteral("wsp_n0rth") : QStringLiteral("wsp_s0uth"));
  settings.timeZone = north ? QStringLiteral("Europe/London") : QStringLiteral("America/New_York");
  // The explicit optional gives both branches a common type, which a bare QString and std::nullopt
  // lack.
  settings.plan = north ? std::optional(QStringLiteral("pro")) : std::nullopt;
  settings.opportunityValue = north ? std::optional<qint64>(1500) : std::nullopt;
  settings.canDelete = true;
  // Ada takes the workspace's role, the same one detail() reports, and Grace's role complements
  // it: in north Ada is owner and Grace admin, in south Ada is member and Grace owner. Either way
  // there is exactly one owner.
  settings.members << seededSettingsMember(QStringLiteral("u-1"), QStringLiteral("ada@example.com"),
                                           QStringLiteral("Ada Lovelace"), workspace.role);
  settings.members << seededSettingsMember(
      QStringLiteral("u-2"), QStringLiteral("grace@example.com"), QStringLiteral("Grace Hopper"),
      north ? Role::admin : Role::owner);
  if (north) {
    settings.members << seededSettingsMember(QStringLiteral("u-3"),
                                             QStringLiteral("linus@example.com"),
                                             QStringLiteral("Linus Pauling"), Role::member);
    Invite invite;
    invite.id = QStringLiteral("inv-1");
    invite.email = QStringLiteral("bo@example.com");
    invite.role = Role::member;
    invite.expiresAt = QDateTime::currentDateTimeUtc().addDays(6).toString(Qt::ISODate);
    settings.invites << invite;
  }
  settings.prefs = NotificationPrefs(QStringLiteral("instant"),
                                     north ? QStringLiteral("instant") : QStringLiteral("off"));
  settings.refusesPrefs = !north;
  settings.tags = seededSettingsTags(workspace);
  settings.labels = seededSettingsLabels();
  return settings;
}

// Points into `tags`, so a caller can edit the row in place; adding or removing rows may
// invalidate the pointer. The match is exact, including case.
TagRow *SeededSettings::tag(const QString &label) {
  for (TagRow &row : tags) {
    if (row.label == label) {
      return &row;
    }
  }
  return nullptr;
}

ManagedLabel *SeededSettings::label(const QString &key) {
  for (ManagedLabel &held : labels) {
    if (held.key == key) {
      return &held;
    }
  }
  return nullptr;
}

WorkspaceDetail SeededSettings::detail(const SeededWorkspace &workspace) const {
  // The id is derived from the slug, so "north" becomes "north-id". The version is the settings'
  // own, separate from the campaigns' versions.
  WorkspaceDetail detail(workspace.slug + QStringLiteral("-id"), workspace.slug, workspace.name,
                         std::nullopt, timeZone, plan, workspace.role, opportunityValue, version);
  detail.publicId = publicId;
  detail.canDelete = canDelete;
  return detail;
}

} // namespace vto::e2e
