/*
 * Lists a workspace's API keys and lets those with edit rights make and revoke them. Showing the
 * card starts load, which fills list_ through the session; the list's signals lead to sync, which
 * shows either the table or an error with a retry. Making and revoking a key do not touch the rows
 * themselves: both end in the same reload, so the table follows what the service returns. Without
 * edit rights the table is never built, and its null pointer is what makes sync return at once.
 */
#include "settings/connections/ApiKeysCard.h"

#include "settings/ActionCard.h"
#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"
#include "settings/connections/NewKeyModal.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/APIClient.h"
#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "models/integrations/RequestsIntegrations.h"
#include "tables/table/VtoTable.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double apiKeysCardSkeleton = 0.6;
constexpr int apiKeysCardSpacing = 12;

// The pointer is taken by value, so the coroutine keeps its own weak copy and finishes without
// doing anything when the card is already gone. The show event, the modal, revoking and the retry
// button all reload through here.
QCoro::Task<> apiKeysCardReload(QPointer<ApiKeysCard> card) {
  if (card) {
    auto loading = card->load();
    co_await loading;
  }
}

void apiKeysCardMuted(CellBuilder &cell, const QString &text) {
  cell.text(text, Tokens::Typography::small, Palette::textMuted);
}

} // namespace

ApiKeysCard::ApiKeysCard(WorkspaceSession *session, bool canEdit, AppModel *model, QWidget *parent)
    : QWidget(parent), session_(session), canEdit_(canEdit), model_(model),
      list_(new Resource<ApiKeyList>([](const ApiKeyList &) { return false; }, this)) {
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);

  // Stays null for readers, whose card then gets no action area.
  QWidget *actions = nullptr;
  body_ = new QWidget;
  auto *stack = new QVBoxLayout(body_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(apiKeysCardSpacing);
  if (canEdit_) {
    actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    new_ = new VtoButton(QStringLiteral("New API key"), QString(Icons::plus),
                         ButtonVariant::primary, ButtonSize::sm);
    row->addWidget(new_);
    connect(new_, &VtoButton::clicked, this, &ApiKeysCard::openModal);

    // Without a model the table falls back to the system clock.
    table_ = new VtoTable<ApiKey>(columns(), nullptr, model_ ? model_->clock() : Clock::system());
    table_->setAccessibleName(QStringLiteral("API keys"));
    table_->setFill(false);
    table_->setRowKey([](const ApiKey &key) { return key.id; });
    table_->setRowName([](const ApiKey &key) { return key.name; });
    table_->setEmptyView(new VtoEmptyState(
        QString(Icons::key), QStringLiteral("No API keys yet"),
        QStringLiteral("Make one to connect a tool. Send it as Authorization: Bearer followed by "
                       "the key.")));
    table_->setActions([this](const ApiKey &key) { return rowActions(key); });
    // The chosen sort is kept in the card and handed back to the table.
    connect(table_, &VtoTableBase::sortChanged, this, [this](const VtoSort &sort) {
      sort_ = sort;
      table_->setSort(sort_);
    });
    stack->addWidget(table_);
  } else {
    note_ = mutedSmallText(QStringLiteral("Only owners and admins can see and make API keys."));
    stack->addWidget(note_);
  }
  outer->addWidget(new ActionCard(QStringLiteral("API keys"),
                                  QStringLiteral("Let your own tools use this workspace. A key "
                                                 "acts as you, at the role you pick, in this "
                                                 "workspace only."),
                                  actions, body_));

  // sync reads the list's value and error as well as its refreshing flag, so both signals have to
  // lead to it.
  connect(list_, &ResourceBase::stateChanged, this, &ApiKeysCard::sync);
  connect(list_, &ResourceBase::refreshingChanged, this, &ApiKeysCard::sync);
  // Nothing is requested here. This call gives the table its starting state, and the first show
  // event asks for the keys.
  sync();
}

ApiKeysCard::~ApiKeysCard() = default;

QString ApiKeysCard::displayForm(const ApiKey &key) {
  return APIClient::apiKeyPrefix() + QStringLiteral("\u2026") + key.last4;
}

// Lowers the whole text, then raises a letter at the start or right after a space: "workspace
// ADMIN" becomes "Workspace Admin". Other characters do not begin a word, so "read-only" becomes
// "Read-only".
QString ApiKeysCard::capitalized(const QString &role) {
  QString out = role.toLower();
  bool start = true;
  for (QChar &c : out) {
    if (start && c.isLetter()) {
      c = c.toUpper();
    }
    // Set after each character, so a word that opens with a digit keeps its letters low: "2nd"
    // stays "2nd".
    start = c.isSpace();
  }
  return out;
}

BadgeTone ApiKeysCard::roleTone(const QString &role) {
  return role == QLatin1String("admin") ? BadgeTone::brand : BadgeTone::neutral;
}

QString ApiKeysCard::madeBy(const ApiKey &key) {
  if (!key.createdBy) {
    return QStringLiteral("-");
  }
  // An empty name counts as missing, so the e-mail is tried next.
  if (key.createdBy->name && !key.createdBy->name->isEmpty()) {
    return *key.createdBy->name;
  }
  return key.createdBy->email.value_or(QStringLiteral("-"));
}

// Static, and its cell builders hold nothing of a card, so the columns can be made without one.
// The number given to optional ranks what a narrow table drops: "created" with 2 goes before "by"
// with 1, and columns without a rank are not offered for dropping.
QList<VtoColumn<ApiKey>> ApiKeysCard::columns() {
  // A changed copy of the small style. The cell builder captures it by value because it runs after
  // this function has returned.
  TypeSpec monoSmall = Tokens::Typography::small;
  monoSmall.mono = true;
  QList<VtoColumn<ApiKey>> out;
  out << VtoColumn<ApiKey>(QStringLiteral("name"), QStringLiteral("Name"), ColumnWidth::flex(150),
                           ColumnAlign::start, apiKeysCardSkeleton,
                           [](CellBuilder &cell, const ApiKey &key) {
                             cell.text(key.name, Tokens::Typography::body, Palette::textPrimary);
                             // connectedVia is optional: a key that carries it gets the badge, and
                             // the tooltip names what it was connected through.
                             if (key.connectedVia) {
                               cell.add(badgeCell(QStringLiteral("mcp"), QStringLiteral("MCP"),
                                                  BadgeTone::neutral, false));
                               cell.tooltip(QStringLiteral("Connected via ") + *key.connectedVia +
                                            QStringLiteral(" (MCP)"));
                             }
                           })
             .sortedBy([](const ApiKey &key) { return VtoSortValue::text(key.name); });
  out << VtoColumn<ApiKey>(QStringLiteral("role"), QStringLiteral("Role"), ColumnWidth::fixed(110),
                           ColumnAlign::start, apiKeysCardSkeleton,
                           [](CellBuilder &cell, const ApiKey &key) {
                             cell.add(badgeCell(QStringLiteral("role\n") + key.role,
                                                capitalized(key.role), roleTone(key.role), false));
                           });
  out << VtoColumn<ApiKey>(QStringLiteral("token"), QStringLiteral("Key"), ColumnWidth::fixed(160),
                           ColumnAlign::start, apiKeysCardSkeleton,
                           [monoSmall](CellBuilder &cell, const ApiKey &key) {
                             cell.text(displayForm(key), monoSmall, Palette::textSecondary);
                           });
  out << VtoColumn<ApiKey>(
             QStringLiteral("by"), QStringLiteral("Made by"), ColumnWidth::flex(110),
             ColumnAlign::start, apiKeysCardSkeleton,
             [](CellBuilder &cell, const ApiKey &key) { apiKeysCardMuted(cell, madeBy(key)); })
             .optional(1);
  // The cell shows a formatted date, but sorting compares the field as it was received, so the
  // order does not depend on the displayed wording. A key that was never used shows "Never" and
  // sorts as empty text.
  out << VtoColumn<ApiKey>(QStringLiteral("used"), QStringLiteral("Last used"),
                           ColumnWidth::fixed(124), ColumnAlign::start, apiKeysCardSkeleton,
                           [](CellBuilder &cell, const ApiKey &key) {
                             apiKeysCardMuted(cell, key.lastUsedAt
                                                        ? Format::dayMonthYear(key.lastUsedAt)
                                                        : QStringLiteral("Never"));
                           })
             .sortedBy([](const ApiKey &key) {
               return VtoSortValue::text(key.lastUsedAt.value_or(QString()));
             });
  out << VtoColumn<ApiKey>(QStringLiteral("created"), QStringLiteral("Made"),
                           ColumnWidth::fixed(124), ColumnAlign::start, apiKeysCardSkeleton,
                           [](CellBuilder &cell, const ApiKey &key) {
                             apiKeysCardMuted(cell, Format::dayMonthYear(key.createdAt));
                           })
             .sortedBy([](const ApiKey &key) { return VtoSortValue::text(key.createdAt); })
             // In the settings column of a default-sized window not every column fits; the date
             // of making and then the maker go first, so the revoke button stays in view.
             .optional(2);
  return out;
}

void ApiKeysCard::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A spontaneous show event comes from the window system, for example when a minimised window is
  // restored. Skipping it means the keys are loaded again when the application shows the card, not
  // each time the window comes back.
  if (!event->spontaneous() && canEdit_) {
    QPointer<ApiKeysCard> self(this);
    loading_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
      auto loading = apiKeysCardReload(self);
      co_await loading;
    });
  }
}

QCoro::Task<> ApiKeysCard::load() {
  // Guards the request itself, so a call from outside the card sends nothing for a reader either.
  if (!canEdit_) {
    co_return;
  }
  auto loading = SettingsChanges::loadReported(list_, session_, [] { return Requests::apiKeys(); });
  co_await loading;
}

void ApiKeysCard::openModal() {
  if (!session_) {
    return;
  }
  QPointer<ApiKeysCard> self(this);
  // The modal is told whether the user is the workspace's owner. The reload it gets holds the card
  // weakly and does nothing once the card is gone.
  NewKeyModal::present(
      session_, session_->workspace().role == Role::owner,
      [self] { return apiKeysCardReload(self); }, model_);
}

QWidget *ApiKeysCard::rowActions(const ApiKey &key) {
  QPointer<ApiKeysCard> self(this);
  // The key is copied into the action, since the row it came from may be replaced by a reload
  // before the click.
  return SettingsChanges::rowActions(
      {{QStringLiteral("Revoke the key ") + key.name, Icons::trash, [self, key] {
          if (self) {
            self->revoke(key);
          }
        }}});
}

// Asks first, then sends, reloads the list and reports. With no session or no store behind it,
// nothing is asked.
void ApiKeysCard::revoke(const ApiKey &key) {
  SettingsStore *store = session_ ? SettingsStore::of(*session_) : nullptr;
  if (store == nullptr) {
    return;
  }
  QPointer<ApiKeysCard> self(this);
  QPointer<WorkspaceSession> session = session_;
  // The task outlives this call and must not lean on the caller's reference, so it takes copies of
  // the two fields it needs.
  const QString id = key.id;
  const QString name = key.name;
  store->run([self, session, id, name](CancelToken cancel) -> QCoro::Task<> {
    auto revoking = SettingsChanges::confirmAndSend(
        session, QStringLiteral("Revoke the key ") + quoted(name) + QStringLiteral("?"),
        QStringLiteral("Anything using it stops working at once. This can\u2019t be undone."),
        QStringLiteral("Revoke key"), Requests::revokeApiKey(id), std::move(cancel));
    // On false the task ends with neither a reload nor a success message.
    if (!co_await revoking) {
      co_return;
    }
    // Reloading first lets the table catch up before the message appears. The session is tested
    // apart from the card, so the message still comes when the card was closed in the meantime.
    auto reloading = apiKeysCardReload(self);
    co_await reloading;
    if (session) {
      session->toast(QStringLiteral("Key ") + quoted(name) + QStringLiteral(" revoked"));
    }
  });
}

void ApiKeysCard::sync() {
  if (table_ == nullptr) {
    return;
  }
  const ApiKeyList *held = list_->value();
  QPointer<ApiKeysCard> self(this);
  // The cast holds because the constructor gave body_ a QVBoxLayout. The helper is told whether no
  // list is held and whether a refresh is running, and its answer decides if the table is hidden.
  const bool failed =
      SettingsChanges::showFailure(error_, static_cast<QBoxLayout *>(body_->layout()),
                                   QStringLiteral("Couldn\u2019t load API keys"), list_->error(),
                                   held == nullptr, list_->refreshing(), [self] {
                                     if (self) {
                                       self->loading_ =
                                           TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
                                             auto loading = apiKeysCardReload(self);
                                             co_await loading;
                                           });
                                     }
                                   });
  table_->setVisible(!failed);
  if (!failed) {
    table_->setLoading(list_->isLoading());
    // An empty optional means no list has arrived; a list without items is passed as such, which
    // is the case the "No API keys yet" view is for.
    table_->setRows(held != nullptr ? std::optional(held->items) : std::nullopt);
  }
}

} // namespace vto
