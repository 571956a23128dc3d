#pragma once

#include "models/workspace/Role.h"
#include "tables/table/VtoColumn.h"

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vto {

struct Invite;
struct Member;

// The columns of the Members tab's two tables, the members and the pending invites, and what
// their cells read. The tab replaces `State` before it sets the rows again.
namespace MemberColumns {

struct State {
  // The signed-in user's id; none without a session or a known user.
  std::optional<QString> me;
  // The ids with a request in flight.
  QSet<QString> busy;
  // The roles the user may give a member; none for plain text.
  std::function<QList<Role>(const Member &)> assignable;
  // The present for "Last sign-in" and "Expires".
  QDateTime now;
  // The photo at a picture address when it is at hand; a null image otherwise.
  std::function<QImage(const QString &)> photo;
};

inline constexpr double rowHeight = 48;
inline constexpr double roleWidth = 130;

// The click targets: the e-mail copies, the role opens the role menu.
inline constexpr char copyTarget[] = "copy";
inline constexpr char roleTarget[] = "role";

QList<VtoColumn<Member>> members(std::shared_ptr<const State> state);
QList<VtoColumn<Invite>> invites(std::shared_ptr<const State> state);

// The member's name when there is one and it is not empty, else the e-mail address.
QString displayName(const Member &member);
// The remove control's label: "Remove " and the name, or the e-mail address without a name.
QString removeLabel(const Member &member);
// "Never" without a sign-in, else how long ago it was.
QString lastSignIn(const Member &member, const QDateTime &now);

} // namespace MemberColumns

} // namespace vto
