/*
 * Shows the workspace's members and its pending invites as two cards, with controls to invite,
 * change a role, remove and revoke. The store holds the data and runs the requests; its signals
 * lead to sync(), which takes a fresh State, gives both tables new columns and then sets their
 * rows. Clicks go the other way: row actions and the role menu start tasks on the store, whose
 * changes return as signals. Photos are fetched on the side, and each one that changes calls
 * sync() again. The cards must be set up before the first sync(), as it fills their tables.
 */
#include "settings/workspace/MembersTab.h"

#include "settings/SettingsStore.h"
#include "settings/workspace/InviteModal.h"
#include "settings/workspace/MemberColumns.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/LoadingRing.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/Clipboard.h"
#include "overlays/images/RemoteImages.h"
#include "overlays/menus/OverlayHooks.h"
#include "tables/table/VtoTable.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double membersTabPadding = 24;
constexpr int membersTabBarInsetX = 24;
constexpr int membersTabBarInsetY = 16;
constexpr int membersTabErrorInset = 24;
constexpr int membersTabCardSpacing = 24;
constexpr double membersTabRingSize = 14;

// The hovered row's action: its button, or a ring while the row's request runs. It follows the
// store's busy ids itself, as the table builds it once per hover.
class MembersTabRowAction final : public QWidget {
public:
  // The store must not be null, as the constructor connects to it. An empty `press` gives a ring
  // without a button, for a row whose request runs but on which the user may not act.
  MembersTabRowAction(SettingsStore *store, QString id, const QString &label,
                      QLatin1StringView icon, std::function<void()> press)
      : store_(store), id_(std::move(id)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, int(Tokens::Space::s2), 0);
    row->addStretch();
    ring_ = new LoadingRing(membersTabRingSize, Palette::textMuted);
    row->addWidget(ring_, 0, Qt::AlignVCenter);
    if (press) {
      button_ = new VtoIconButton(label, QString(icon), ButtonVariant::ghost, ButtonSize::sm, false,
                                  TooltipPlacement::top);
      row->addWidget(button_, 0, Qt::AlignVCenter);
      connect(button_, &VtoIconButton::clicked, this, std::move(press));
    }
    connect(store, &SettingsStore::busyChanged, this, &MembersTabRowAction::sync);
    // The signal reports later changes only, so the first state is set by hand.
    sync();
  }

private:
  void sync() {
    const bool busy = store_ && store_->busy().contains(id_);
    ring_->setVisible(busy);
    if (button_ != nullptr) {
      button_->setVisible(!busy);
    }
  }

  QPointer<SettingsStore> store_;
  QString id_;
  LoadingRing *ring_ = nullptr;
  VtoIconButton *button_ = nullptr;
};

} // namespace

MembersTab::MembersTab(SettingsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(membersTabCardSpacing);
  setupMembersCard();
  setupInvitesCard();
  column->addWidget(membersCard_);
  column->addWidget(invitesCard_);
  // The cards keep their own heights at the top of whatever room the tab is given.
  column->addStretch(1);
  if (store_) {
    // Every signal leads to the same full sync(), which reads the store anew, so it does not
    // matter which part changed or in what order the signals come.
    const auto again = [this] { sync(); };
    connect(&store_->members(), &ResourceBase::stateChanged, this, again);
    connect(&store_->members(), &ResourceBase::refreshingChanged, this, again);
    connect(&store_->invites(), &ResourceBase::stateChanged, this, again);
    connect(&store_->invites(), &ResourceBase::refreshingChanged, this, again);
    connect(store_, &SettingsStore::busyChanged, this, again);
    connect(store_, &SettingsStore::sessionChanged, this, again);
  }
  // The tables start on a default State, and the store may already hold members whose signals came
  // before this tab existed, so the first pass is made by hand.
  sync();
}

MembersTab::~MembersTab() = default;

void MembersTab::setupMembersCard() {
  membersBody_ = new QWidget;
  auto *body = new QVBoxLayout(membersBody_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  if (InviteModal::gateOpen(store_)) {
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(membersTabBarInsetX, membersTabBarInsetY, membersTabBarInsetX,
                            membersTabBarInsetY);
    bar->addStretch(1);
    invite_ = new VtoButton(QStringLiteral("Invite"), QString(Icons::plus), ButtonVariant::primary,
                            ButtonSize::sm);
    bar->addWidget(invite_);
    connect(invite_, &VtoButton::clicked, this, [this] { InviteModal::present(store_, model_); });
    body->addLayout(bar);
  }

  // The columns start on a State with no functions set; sync() replaces them before it gives the
  // table rows.
  members_ = new VtoTable<Member>(MemberColumns::members(std::make_shared<MemberColumns::State>()),
                                  nullptr, model_ ? model_->clock() : Clock::system());
  members_->setAccessibleName(QStringLiteral("Members"));
  members_->setFill(false);
  members_->setRowHeight(MemberColumns::rowHeight);
  members_->setRowKey([](const Member &member) { return member.userId; });
  members_->setRowName([](const Member &member) { return MemberColumns::displayName(member); });
  members_->setEmptyView(new VtoEmptyState(
      QString(Icons::user), QStringLiteral("No members yet"),
      QStringLiteral("Invite a teammate and they appear here once they sign in.")));
  members_->setOnPieceClick([this](const Member &member, const PieceHit &hit,
                                   Qt::KeyboardModifiers) { pieceClicked(member, hit); });
  members_->setActions([this](const Member &member) -> QWidget * {
    SettingsStore *store = store_;
    if (store == nullptr) {
      return nullptr;
    }
    const bool busy = store->busy().contains(member.userId);
    // An idle member the user may not remove gets no widget. A busy one still gets the ring, with
    // a button behind it only if the user may remove that member.
    if (!busy && !store->canRemove(member)) {
      return nullptr;
    }
    std::function<void()> press;
    if (store->canRemove(member)) {
      // The closures hold a weak store and a copy of the member, so they depend on neither the tab
      // nor the row. The store is checked at the click and again inside the task.
      press = [store = store_, member] {
        if (store) {
          store->run([store, member](CancelToken) -> QCoro::Task<> {
            if (store) {
              auto asking = store->askRemove(member);
              co_await asking;
            }
          });
        }
      };
    }
    return new MembersTabRowAction(store, member.userId, MemberColumns::removeLabel(member),
                                   Icons::trash, std::move(press));
  });
  body->addWidget(members_);

  membersCard_ = new VtoCard(QStringLiteral("Members"),
                             QStringLiteral("Everyone with access to this workspace."), true,
                             membersTabPadding, membersBody_);
}

void MembersTab::setupInvitesCard() {
  const bool gate = InviteModal::gateOpen(store_);
  invites_ = new VtoTable<Invite>(MemberColumns::invites(std::make_shared<MemberColumns::State>()),
                                  nullptr, model_ ? model_->clock() : Clock::system());
  invites_->setAccessibleName(QStringLiteral("Pending invites"));
  invites_->setFill(false);
  invites_->setRowName([](const Invite &invite) { return invite.email; });
  invites_->setEmptyView(new VtoEmptyState(
      QString(Icons::atSign), QStringLiteral("No pending invites"),
      gate ? QStringLiteral("Invite a teammate by email. They sign in with Google to join.")
           : QStringLiteral("Admins invite teammates by email.")));
  invites_->setOnPieceClick([](const Invite &invite, const PieceHit &hit, Qt::KeyboardModifiers) {
    if (hit.id == QLatin1String(MemberColumns::copyTarget)) {
      copyPlainText(invite.email);
    }
  });
  invites_->setActions([this](const Invite &invite) -> QWidget * {
    SettingsStore *store = store_;
    if (store == nullptr) {
      return nullptr;
    }
    // Invite ids and member ids sit in the same busy set, so both tables can use the same row
    // action.
    const bool busy = store->busy().contains(invite.id);
    // Read anew each time the action is built, since the user's role may have changed after the
    // card was set up. When the gate has closed, a revoke still running keeps its ring.
    const bool gateNow = InviteModal::gateOpen(store);
    if (!busy && !gateNow) {
      return nullptr;
    }
    std::function<void()> press;
    if (gateNow) {
      press = [store = store_, invite] {
        if (store) {
          store->run([store, invite](CancelToken) -> QCoro::Task<> {
            if (store) {
              auto revoking = store->revoke(invite);
              co_await revoking;
            }
          });
        }
      };
    }
    return new MembersTabRowAction(store, invite.id, QStringLiteral("Revoke invite"), Icons::close,
                                   std::move(press));
  });
  invitesCard_ =
      new VtoCard(QStringLiteral("Pending invites"), QStringLiteral("Invites expire after 7 days."),
                  true, membersTabPadding, invites_);
}

void MembersTab::sync() {
  // A new State is made instead of changing the old one, because columns built earlier share that
  // one and would see it change under them.
  auto state = std::make_shared<MemberColumns::State>();
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  if (session != nullptr) {
    state->me = session->currentUserId();
  }
  if (store_) {
    state->busy = store_->busy();
  }
  // This captures the weak store rather than the tab, as the State is shared with the columns and
  // does not depend on the tab.
  state->assignable = [store = store_](const Member &member) {
    return store ? store->assignableRoles(member) : QList<Role>();
  };
  state->now = model_ ? model_->clock().now() : Clock::system().now();
  state->photo = [](const QString &address) { return RemoteImages::shared().image(address); };
  state_ = state;

  const MemberPage *members = store_ ? store_->members().value() : nullptr;
  const std::optional<APIError> failure = store_ ? store_->members().error() : std::nullopt;
  // The error takes the table's place only when there are no members to show; a refresh that fails
  // with members loaded leaves them on screen. A failure can only come from a store, so `store_`
  // is used below without a check.
  if (members == nullptr && failure) {
    // The error state is built on the first failure and kept; later failures only replace its
    // error. Its margins belong to the inset around it, so the parent is what gets shown and
    // hidden.
    if (error_ == nullptr) {
      error_ = new VtoErrorState(QStringLiteral("Couldn\u2019t load members"), *failure);
      auto *inset = new QWidget;
      auto *box = new QVBoxLayout(inset);
      box->setContentsMargins(membersTabErrorInset, membersTabErrorInset, membersTabErrorInset,
                              membersTabErrorInset);
      box->addWidget(error_);
      membersBody_->layout()->addWidget(inset);
      connect(error_, &VtoErrorState::retry, this, [this] {
        if (store_) {
          store_->run([store = store_](CancelToken cancel) -> QCoro::Task<> {
            if (store) {
              auto loading = store->load(std::move(cancel));
              co_await loading;
            }
          });
        }
      });
    } else {
      error_->setError(*failure);
    }
    error_->setRetrying(store_->members().refreshing());
    error_->parentWidget()->show();
    members_->hide();
  } else {
    if (error_ != nullptr) {
      error_->parentWidget()->hide();
    }
    members_->show();
  }
  // The columns go in before the rows, so that the rows are filled from the new State.
  members_->setColumns(MemberColumns::members(state_));
  members_->setLoading(store_ && store_->members().isLoading());
  // No page gives no list at all, while a page without members gives an empty one, so the table
  // can tell "not known" from "none".
  members_->setRows(members != nullptr ? std::optional(members->items) : std::nullopt);
  if (members != nullptr) {
    QStringList addresses;
    for (const Member &member : members->items) {
      // Each address is asked for once in the life of the tab. If three members share two
      // pictures, the first pass collects two addresses and the next none. This also ends the
      // circle in which an arriving photo calls sync() and sync() comes back here.
      if (member.avatarUrl && !askedPhotos_.contains(*member.avatarUrl)) {
        askedPhotos_.insert(*member.avatarUrl);
        addresses << *member.avatarUrl;
      }
    }
    fetchPhotos(addresses);
  }

  const InvitePage *invites = store_ ? store_->invites().value() : nullptr;
  invites_->setColumns(MemberColumns::invites(state_));
  invites_->setLoading(store_ && store_->invites().isLoading());
  invites_->setRows(invites != nullptr ? std::optional(invites->items) : std::nullopt);
}

void MembersTab::fetchPhotos(const QStringList &addresses) {
  if (addresses.isEmpty()) {
    return;
  }
  // A photo that arrives redraws the rows; the rows paint the initials until then.
  QPointer<MembersTab> self(this);
  // One task serves the whole batch and fetches the photos one after another. The token is copied
  // into each call, as the next address needs it too.
  photos_.push_back(TaskHandle::start([self, addresses](CancelToken cancel) -> QCoro::Task<> {
    for (const QString &address : addresses) {
      auto refreshing = RemoteImages::shared().refresh(address, cancel);
      const bool changed = co_await refreshing;
      // The tab can go during the wait; the remaining addresses are then dropped.
      if (!self) {
        co_return;
      }
      if (changed) {
        // The new State makes the cells look the photo up again, which is how the fetched image
        // gets into the rows.
        self->sync();
      }
    }
  }));
}

void MembersTab::pieceClicked(const Member &member, const PieceHit &hit) {
  if (hit.id == QLatin1String(MemberColumns::copyTarget)) {
    copyPlainText(member.email);
  } else if (hit.id == QLatin1String(MemberColumns::roleTarget)) {
    openRoleMenu(member, hit.bounds);
  }
}

void MembersTab::openRoleMenu(const Member &member, const QRectF &cell) {
  // The cells of a busy row carry no role target, but a request may have started since they were
  // built, so the busy ids are checked here once more.
  if (!store_ || store_->busy().contains(member.userId)) {
    return;
  }
  OverlayHost *host = hostOf(this);
  if (host == nullptr) {
    return;
  }
  QList<VtoMenuItem> items;
  for (const Role &role : store_->assignableRoles(member)) {
    // The action keeps copies of the member and the role, so it does not matter if the rows are
    // replaced while the menu is open.
    items << VtoMenuItem(role.rawValue, role.title(), std::nullopt, false, role == member.role,
                         std::nullopt, false, false, std::nullopt, [store = store_, member, role] {
                           if (store) {
                             store->run([store, member, role](CancelToken) -> QCoro::Task<> {
                               if (store) {
                                 auto changing = store->changeRole(member, role);
                                 co_await changing;
                               }
                             });
                           }
                         });
  }
  // The roles the user may give can have changed since the cell was filled; a menu without items
  // is not opened.
  if (items.isEmpty()) {
    return;
  }
  // The cell is measured from the rows' viewport and the menu from the overlay host, so the two
  // offsets are added: a viewport at (300, 200) and a cell at (400, 96) put the anchor at (700,
  // 296). The anchor's width is also passed on for the menu.
  const QRectF viewport = host->frameOf(members_->rowsViewport());
  const QRectF anchor(viewport.topLeft() + cell.topLeft(), cell.size());
  host->overlays().showMenu(items, anchor, MenuPlacement::bottom, anchor.width(), std::nullopt, {},
                            {}, this);
}

} // namespace vto
