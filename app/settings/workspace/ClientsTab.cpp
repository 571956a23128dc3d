/*
 * Shows the workspace's client invitations in a table and lets pending ones be cancelled. Showing
 * the tab starts a load into list_, and that resource's change signals run sync(), which puts up
 * either the error view or the table. Cancelling runs as the store's work and holds the tab and
 * the session only through guarded pointers, checked again after the wait. The ids being cancelled
 * sit in cancelling_, and its signal keeps the row buttons in step.
 */
#include "settings/workspace/ClientsTab.h"

#include "settings/ActionCard.h"
#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"
#include "settings/workspace/ClientInviteModal.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/settings/ClientInvite.h"
#include "models/settings/RequestsSettings.h"
#include "overlays/images/Clipboard.h"
#include "overlays/widgets/CopyText.h"
#include "tables/table/VtoTable.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int clientsTabActionSpacing = 4;
constexpr double clientsTabLineGap = 1;
constexpr double clientsTabCopyHeight = 26;
// Ties the cell to its click: columns() gives the cell this target and the click handler in the
// constructor compares against it.
constexpr char clientsTabCopyTarget[] = "copy";
// Two lines, the name and the address under it, with room above and below; the table counts
// its own height in rows of one height.
constexpr double clientsTabRowHeight = 60;

// An invitation without a name is known by its address, both in the cell and as the row's name in
// the table.
QString clientsTabFirstLine(const ClientInvite &invite) {
  return invite.name.isEmpty() ? invite.email : invite.name;
}

// The name over the address, which copies on click; the address alone without a name.
CellCustom clientsTabClientPiece(const ClientInvite &invite) {
  const VtoTextStyle nameStyle = vtoText(Tokens::Typography::body, Palette::textPrimary);
  const QString first = clientsTabFirstLine(invite);
  const bool twoLines = !invite.name.isEmpty();
  const QString email = invite.email;
  // The second line adds 1 + 26 = 27 to the name's height. The sum has to fit in
  // clientsTabRowHeight, since rows do not grow with their content.
  const double height =
      nameStyle.height() + (twoLines ? clientsTabLineGap + clientsTabCopyHeight : 0);
  const double width = std::max(nameStyle.measure(first).width(),
                                twoLines ? CopyTextShell::naturalWidth(email) : 0.0);
  // The first string carries the shown text, so it differs whenever the name or the address does.
  // The painter captures copies, because it runs after this function has returned and must not
  // depend on the invite reference.
  return CellCustom{
      QStringLiteral("client\n") + first + QLatin1Char('\n') + (twoLines ? email : QString()),
      QSizeF(width, height),
      [nameStyle, first, twoLines, email](QPainter &painter, const QRectF &rect, ColorScheme scheme,
                                          bool) {
        nameStyle.draw(painter, QRectF(rect.left(), rect.top(), rect.width(), nameStyle.height()),
                       first, scheme);
        // The address starts where the height above counted it, one gap below the name; the two
        // sums must change together.
        if (twoLines) {
          CopyTextShell::paint(painter,
                               QRectF(rect.left(),
                                      rect.top() + nameStyle.height() + clientsTabLineGap,
                                      rect.width(), clientsTabCopyHeight),
                               email, scheme);
        }
      },
      true};
}

// Any other status, "pending" among them, takes the info tone, just as statusText() calls it
// "Invited".
BadgeTone clientsTabTone(const QString &status) {
  if (status == QLatin1String("joined")) {
    return BadgeTone::success;
  }
  if (status == QLatin1String("expired")) {
    return BadgeTone::neutral;
  }
  return BadgeTone::info;
}

// The guarded pointer comes in as a parameter because a coroutine keeps its parameters in its own
// frame, whereas a lambda's captures last only as long as the lambda object. When the tab has gone
// by the time this starts, it ends without loading.
QCoro::Task<> clientsTabReload(QPointer<ClientsTab> tab) {
  if (tab) {
    auto loading = tab->load();
    co_await loading;
  }
}

} // namespace

ClientsTab::ClientsTab(WorkspaceSession *session, SettingsStore *store, AppModel *model,
                       QWidget *parent)
    : QWidget(parent), session_(session), store_(store), model_(model),
      list_(new Resource<ClientInviteList>([](const ClientInviteList &) { return false; }, this)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  auto *actions = new QWidget;
  auto *row = new QHBoxLayout(actions);
  row->setContentsMargins(0, 0, 0, 0);
  invite_ = new VtoButton(QStringLiteral("Invite a client"), QString(Icons::forward),
                          ButtonVariant::primary, ButtonSize::sm);
  row->addWidget(invite_);
  connect(invite_, &VtoButton::clicked, this, &ClientsTab::openForm);

  body_ = new QWidget;
  auto *stack = new QVBoxLayout(body_);
  stack->setContentsMargins(0, 0, 0, 0);
  // Without a model the table runs on the system clock.
  table_ =
      new VtoTable<ClientInvite>(columns(), nullptr, model_ ? model_->clock() : Clock::system());
  table_->setAccessibleName(QStringLiteral("Client invites"));
  table_->setFill(false);
  table_->setRowHeight(clientsTabRowHeight);
  table_->setRowKey([](const ClientInvite &invite) { return invite.id; });
  table_->setRowName([](const ClientInvite &invite) { return clientsTabFirstLine(invite); });
  auto *emptyAction = new VtoButton(QStringLiteral("Invite a client"), std::nullopt,
                                    ButtonVariant::secondary, ButtonSize::md);
  connect(emptyAction, &VtoButton::clicked, this, &ClientsTab::openForm);
  table_->setEmptyView(new VtoEmptyState(
      QString(Icons::mail), QStringLiteral("No clients invited yet"),
      QStringLiteral("Email a client an invitation. They create their own account and go "
                     "straight into onboarding."),
      emptyAction));
  table_->setOnPieceClick(
      [](const ClientInvite &invite, const PieceHit &hit, Qt::KeyboardModifiers) {
        // Only the address line under a name is a copy target; a click on another part of the row
        // copies nothing.
        if (hit.id == QLatin1String(clientsTabCopyTarget)) {
          copyPlainText(invite.email);
        }
      });
  table_->setActions([this](const ClientInvite &invite) { return rowActions(invite); });
  stack->addWidget(table_);

  column->addWidget(new ActionCard(QStringLiteral("Client invites"), std::nullopt, actions, body_));
  column->addStretch(1);

  // Both signals are needed: sync() reads the state and also whether a refresh is running, which
  // the error view depends on.
  connect(list_, &ResourceBase::stateChanged, this, &ClientsTab::sync);
  connect(list_, &ResourceBase::refreshingChanged, this, &ClientsTab::sync);
  // No signal has fired yet, so the first state is put on screen by hand.
  sync();
}

ClientsTab::~ClientsTab() = default;

// The text is chosen by the same cases as clientsTabTone(); a new status needs a branch in both,
// or it shows as "Invited" in the info tone.
QString ClientsTab::statusText(const QString &status) {
  if (status == QLatin1String("joined")) {
    return QStringLiteral("Joined");
  }
  if (status == QLatin1String("expired")) {
    return QStringLiteral("Expired");
  }
  return QStringLiteral("Invited");
}

QList<VtoColumn<ClientInvite>> ClientsTab::columns() {
  QList<VtoColumn<ClientInvite>> out;
  out << VtoColumn<ClientInvite>(QStringLiteral("client"), QStringLiteral("Client"),
                                 ColumnWidth::flex(220), ColumnAlign::start, 0.7,
                                 [](CellBuilder &cell, const ClientInvite &invite) {
                                   cell.add(clientsTabClientPiece(invite));
                                   // A nameless invitation has its address on the first line,
                                   // where the name is drawn, and no address line to click.
                                   if (!invite.name.isEmpty()) {
                                     cell.target(QString::fromLatin1(clientsTabCopyTarget));
                                   }
                                 });
  out << VtoColumn<ClientInvite>(QStringLiteral("status"), QStringLiteral("Status"),
                                 ColumnWidth::fixed(120), ColumnAlign::start, 0.5,
                                 [](CellBuilder &cell, const ClientInvite &invite) {
                                   const QString text = statusText(invite.status);
                                   cell.add(badgeCell(QStringLiteral("status\n") + text, text,
                                                      clientsTabTone(invite.status), false));
                                 });
  out << VtoColumn<ClientInvite>(QStringLiteral("sent"), QStringLiteral("Sent"),
                                 ColumnWidth::fixed(130), ColumnAlign::start, 0.6,
                                 [](CellBuilder &cell, const ClientInvite &invite) {
                                   cell.text(Format::dayMonthYear(invite.createdAt),
                                             Tokens::Typography::small, Palette::textMuted);
                                 });
  return out;
}

void ClientsTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. They do not reload the list; only a show from within the app does.
  if (!event->spontaneous()) {
    startLoad();
  }
}

// The task is held in loading_ and reaches the tab through a guarded pointer, so a tab that is
// gone is not touched when the load starts.
void ClientsTab::startLoad() {
  QPointer<ClientsTab> self(this);
  loading_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
    auto loading = clientsTabReload(self);
    co_await loading;
  });
}

QCoro::Task<> ClientsTab::load() {
  auto loading = SettingsChanges::loadReported(*list_, session_, Requests::clientInvites());
  co_await loading;
}

// The form may outlive the tab. Its reload then finds a null pointer in clientsTabReload() and
// ends at once.
void ClientsTab::openForm() {
  QPointer<ClientsTab> self(this);
  ClientInviteModal::present(
      session_, store_, [self] { return clientsTabReload(self); }, model_);
}

// A second call for an id already in cancelling_ is dropped, so one invitation has at most one
// cancel request under way, while different invitations can be cancelled side by side.
void ClientsTab::cancelInvite(const ClientInvite &invite) {
  if (!store_ || !session_ || cancelling_.contains(invite.id)) {
    return;
  }
  // Marked before the work is handed over, so the row's button is disabled from the click on and
  // not only once the request starts.
  setCancelling(invite.id, true);
  QPointer<ClientsTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  // Id and address are copied, since the row and the reference passed in may be gone before the
  // answer arrives.
  const QString id = invite.id;
  const QString email = invite.email;
  store_->run([self, session, id, email](CancelToken) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto sending = session->send(Requests::cancelClientInvite(id));
    const auto answer = co_await sending;
    // The session is checked again because it may have ended during the wait; without it there is
    // nowhere to report to.
    if (!session) {
      co_return;
    }
    if (!answer) {
      session->report(APIError::wrap(answer.error()));
    } else {
      // The row is taken out of the held list directly, without a reload. If a reload has already
      // dropped it, nothing matches and the list stays as it is.
      if (self) {
        self->list_->update([&](ClientInviteList &list) {
          list.items.removeIf([&](const ClientInvite &shown) { return shown.id == id; });
        });
      }
      // Shown through the session, so the user hears of the result even after leaving the tab.
      session->toast(QStringLiteral("Invite to ") + email + QStringLiteral(" cancelled"));
    }
    // Runs after success and failure alike: after a failure the row is still there and its button
    // takes clicks again.
    if (self) {
      self->setCancelling(id, false);
    }
  });
}

// Emits only on a real change: adding an id that is already in the set, or removing one that is
// not, returns early.
void ClientsTab::setCancelling(const QString &id, bool cancelling) {
  if (cancelling == cancelling_.contains(id)) {
    return;
  }
  if (cancelling) {
    cancelling_.insert(id);
  } else {
    cancelling_.remove(id);
  }
  emit cancellingChanged();
}

// Only pending invitations get a button; null means no actions for the row.
QWidget *ClientsTab::rowActions(const ClientInvite &invite) {
  if (invite.status != QLatin1String("pending")) {
    return nullptr;
  }
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(clientsTabActionSpacing);
  layout->addStretch();
  auto *cancel =
      new VtoIconButton(QStringLiteral("Cancel invite to ") + invite.email, QString(Icons::close),
                        ButtonVariant::ghost, ButtonSize::md, false, TooltipPlacement::bottom);
  layout->addWidget(cancel, 0, Qt::AlignVCenter);
  const QString id = invite.id;
  // The state is read on creation as well as on the signal, so a row built while its cancellation
  // runs starts out disabled.
  cancel->setEnabled(!cancelling_.contains(id));
  // The button is the connection's context, so the connection ends with it and the lambda never
  // reaches a deleted button.
  connect(this, &ClientsTab::cancellingChanged, cancel,
          [this, cancel, id] { cancel->setEnabled(!cancelling_.contains(id)); });
  // The invitation is captured by value, as the reference given to rowActions() need not last
  // until the click.
  connect(cancel, &VtoIconButton::clicked, this, [this, invite] { cancelInvite(invite); });
  return row;
}

void ClientsTab::sync() {
  const ClientInviteList *held = list_->value();
  // A true result means the error view has the place, so the table is hidden and the rest skipped.
  // The last callback is the retry, which goes through startLoad() like a show does.
  if (SettingsChanges::syncErrorState(
          error_, QStringLiteral("Couldn\u2019t load client invites"), list_->error(),
          held != nullptr, list_->refreshing(),
          [this](VtoErrorState *error) { body_->layout()->addWidget(error); },
          [this] { startLoad(); })) {
    table_->hide();
    return;
  }
  table_->show();
  table_->setLoading(list_->isLoading());
  // No value at all is passed on as nullopt, which keeps "not loaded" apart from a loaded list
  // without invitations.
  table_->setRows(held != nullptr ? std::optional(held->items) : std::nullopt);
}

} // namespace vto
