/*
 * Turns members and pending invites into table columns whose cells are painted rather than built
 * from widgets. Each column holds a function that fills one cell from a row's record; where it
 * needs more, it reads a shared, read-only State with the signed-in user, the busy ids, the
 * present and the photos at hand. The helpers ahead of the columns make the painted pieces: the
 * avatar, the copyable address and the role box. Cells that react to a click carry a target name,
 * which the table's owner matches to an action.
 */
#include "settings/workspace/MemberColumns.h"

#include "api/Format.h"
#include "design/controls/VtoSelect.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "models/workspace/Invite.h"
#include "models/workspace/Member.h"
#include "overlays/images/UserAvatar.h"
#include "overlays/widgets/CopyText.h"

#include <QPainter>

namespace vto {

namespace {

constexpr double memberColumnsAvatar = 28;
// The cell's gap between pieces is 8; the name stands 12 from the avatar.
constexpr double memberColumnsAvatarRoom = memberColumnsAvatar + 4;
constexpr double memberColumnsCopyHeight = 26;
constexpr double memberColumnsSelectOpacity = 0.5;
// The select piece asks for roleWidth less two insets. Adding this reach on both sides gives 130 -
// 12 = 118 whatever the inset is, which leaves 6 free at each edge of the column.
constexpr double memberColumnsSelectReach = TableMetrics::cellInset - 6;

UserAvatar::Person memberColumnsPerson(const Member &member) {
  return UserAvatar::Person{member.name.value_or(QString()), member.email, member.avatarUrl};
}

CellCustom memberColumnsAvatarPiece(const Member &member, const MemberColumns::State &state) {
  const UserAvatar::Person person = memberColumnsPerson(member);
  // The image is null without an address, without a photo function, or while the photo is not at
  // hand. The name and address go to the painter in each case.
  const QImage photo = member.avatarUrl && state.photo ? state.photo(*member.avatarUrl) : QImage();
  // The text covers everything the painter captures. The image's cache key is part of it, so the
  // piece reads differently once the photo has arrived, even with the same name and address.
  return CellCustom{
      QStringLiteral("avatar\n") + person.name + QLatin1Char('\n') + person.email +
          QLatin1Char('\n') + QString::number(photo.cacheKey()),
      QSizeF(memberColumnsAvatarRoom, memberColumnsAvatar),
      [person, photo](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        // The circle is 28 wide in a piece of 32 and starts at its left edge, so the spare 4 fall
        // on the side of the name.
        const QRectF circle(rect.left(), rect.center().y() - memberColumnsAvatar / 2,
                            memberColumnsAvatar, memberColumnsAvatar);
        UserAvatar::paint(painter, circle, person, photo, scheme);
      }};
}

CellCustom memberColumnsCopyPiece(const QString &email) {
  return CellCustom{QStringLiteral("copy\n") + email,
                    QSizeF(CopyTextShell::naturalWidth(email), memberColumnsCopyHeight),
                    [email](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      CopyTextShell::paint(painter, rect, email, scheme);
                    },
                    true};
}

CellCustom memberColumnsSelectPiece(const QString &value, bool disabled) {
  return CellCustom{
      QStringLiteral("select\n") + value + (disabled ? "\n0" : "\n1"),
      QSizeF(MemberColumns::roleWidth - 2 * TableMetrics::cellInset, Tokens::Size::controlMd),
      [value, disabled](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        // Without the save and restore, the lowered opacity would stay on the painter for whatever
        // is drawn next.
        painter.save();
        if (disabled) {
          painter.setOpacity(memberColumnsSelectOpacity);
        }
        // The box reaches into the cell's insets, as wide as the column allows.
        VtoSelect::paintBox(
            painter, rect.adjusted(-memberColumnsSelectReach, 0, memberColumnsSelectReach, 0),
            value, scheme);
        painter.restore();
      },
      true};
}

void memberColumnsPlain(CellBuilder &cell, const QString &text, ThemedColor color) {
  cell.text(text, Tokens::Typography::body, color);
}

} // namespace

QString MemberColumns::displayName(const Member &member) {
  return member.name && !member.name->isEmpty() ? *member.name : member.email;
}

QString MemberColumns::removeLabel(const Member &member) {
  return QStringLiteral("Remove ") + member.name.value_or(member.email);
}

QString MemberColumns::lastSignIn(const Member &member, const QDateTime &now) {
  return member.lastSignInAt ? Format::relative(member.lastSignInAt, now) : QStringLiteral("Never");
}

// The column functions share ownership of the State, so it lives as long as a column that reads
// it.
QList<VtoColumn<Member>> MemberColumns::members(std::shared_ptr<const State> state) {
  QList<VtoColumn<Member>> columns;
  columns << VtoColumn<Member>(QStringLiteral("name"), QStringLiteral("Name"),
                               ColumnWidth::flex(170), ColumnAlign::start, 0.6,
                               [state](CellBuilder &cell, const Member &member) {
                                 cell.add(memberColumnsAvatarPiece(member, *state));
                                 cell.rowName(displayName(member));
                                 if (state->me && *state->me == member.userId) {
                                   cell.add(badgeCell(QStringLiteral("you"), QStringLiteral("You"),
                                                      BadgeTone::brand, false));
                                 }
                               });
  columns << VtoColumn<Member>(QStringLiteral("email"), QStringLiteral("Email"),
                               ColumnWidth::flex(160), ColumnAlign::start, 0.7,
                               [](CellBuilder &cell, const Member &member) {
                                 cell.add(memberColumnsCopyPiece(member.email));
                                 cell.target(QString::fromLatin1(copyTarget));
                               });
  columns << VtoColumn<Member>(
      QStringLiteral("role"), QStringLiteral("Role"), ColumnWidth::fixed(roleWidth),
      ColumnAlign::start, 0.4, [state](CellBuilder &cell, const Member &member) {
        // A default State has no function here, which counts as no roles to give. The cell is then
        // plain text without a target, so a click on it opens no menu.
        const QList<Role> roles = state->assignable ? state->assignable(member) : QList<Role>();
        if (roles.isEmpty()) {
          memberColumnsPlain(cell, member.role.title(), Palette::textSecondary);
          return;
        }
        const bool busy = state->busy.contains(member.userId);
        cell.add(memberColumnsSelectPiece(member.role.title(), busy));
        // A busy row keeps its box, dimmed, but gets no target, so the role menu cannot be opened
        // while the member's request runs.
        if (!busy) {
          cell.target(QString::fromLatin1(roleTarget));
        }
      });
  columns << VtoColumn<Member>(
      QStringLiteral("seen"), QStringLiteral("Last sign-in"), ColumnWidth::fixed(136),
      ColumnAlign::start, 0.5, [state](CellBuilder &cell, const Member &member) {
        // Time is measured from the State's `now`, not from the clock at painting, so all rows
        // filled from one State share the same moment. The colour sets "Never" apart from a real
        // time.
        memberColumnsPlain(cell, lastSignIn(member, state->now),
                           member.lastSignInAt ? Palette::textSecondary : Palette::textHint);
      });
  return columns;
}

QList<VtoColumn<Invite>> MemberColumns::invites(std::shared_ptr<const State> state) {
  QList<VtoColumn<Invite>> columns;
  columns << VtoColumn<Invite>(QStringLiteral("email"), QStringLiteral("Email"),
                               ColumnWidth::flex(260), ColumnAlign::start, 0.7,
                               [](CellBuilder &cell, const Invite &invite) {
                                 // The address is the sole click target in this table; the role of
                                 // an invite is plain text.
                                 cell.add(memberColumnsCopyPiece(invite.email));
                                 cell.target(QString::fromLatin1(copyTarget));
                               });
  columns << VtoColumn<Invite>(
      QStringLiteral("role"), QStringLiteral("Role"), ColumnWidth::fixed(120), ColumnAlign::start,
      0.4, [](CellBuilder &cell, const Invite &invite) {
        memberColumnsPlain(cell, invite.role.title(), Palette::textSecondary);
      });
  columns << VtoColumn<Invite>(
      QStringLiteral("expires"), QStringLiteral("Expires"), ColumnWidth::fixed(160),
      ColumnAlign::start, 0.5, [state](CellBuilder &cell, const Invite &invite) {
        memberColumnsPlain(cell, Format::relative(invite.expiresAt, state->now),
                           Palette::textSecondary);
      });
  return columns;
}

} // namespace vto
