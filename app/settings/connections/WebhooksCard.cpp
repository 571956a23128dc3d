/*
 * Lists a workspace's webhooks in one of two views, live or archived, and carries out the actions
 * on each row. Showing the card loads the live list and, if the archived view is up, the archived
 * one after it. The results land in two resources whose signals call sync(), which sets the
 * widgets from that state. Row actions run in the settings store and, once a change succeeds,
 * reload the lists before they toast. Tasks hold guarded pointers to the card and the session and
 * test them again after waiting, because either may go meanwhile.
 */
#include "settings/connections/WebhooksCard.h"

#include "settings/ActionCard.h"
#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"
#include "settings/connections/WebhookModal.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "models/integrations/RequestsIntegrations.h"
#include "tables/table/VtoTable.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr double webhooksCardSkeleton = 0.6;
constexpr int webhooksCardSpacing = 12;
constexpr double webhooksCardPadding = 24;
constexpr double webhooksCardNameGap = 1;
constexpr double webhooksCardNameMin = 40;

// The card is taken by value, so the guarded pointer lives in the coroutine itself and stays
// usable after the caller has returned. If the card has gone, this ends at once without a request,
// which lets callers await it without a check of their own.
QCoro::Task<> webhooksCardReload(QPointer<WebhooksCard> card) {
  if (card) {
    auto loading = card->load();
    co_await loading;
  }
}

// The name over the address: the address in monospaced caption type, cut in the middle.
CellCustom webhooksCardName(const Webhook &webhook) {
  // These two styles serve both for measuring here and for painting below, so the height asked for
  // always fits the lines drawn. Lines of 20.4 and 16.2 with the gap of 1 make 37.6, rounded up to
  // 38.
  const VtoTextStyle name = vtoText(Tokens::Typography::body, Palette::textPrimary);
  TypeSpec monoCaption = Tokens::Typography::caption;
  monoCaption.mono = true;
  const VtoTextStyle url = vtoText(monoCaption, Palette::textMuted);
  const double height = name.height() + webhooksCardNameGap + url.height();
  // The first string holds both texts that the painting depends on, so it differs whenever the
  // name or the address does. The painter gets its own copies of the styles and texts, because it
  // may run after the reference to the webhook has ended.
  return CellCustom{
      QStringLiteral("name\n") + webhook.name + QLatin1Char('\n') + webhook.url,
      QSizeF(webhooksCardNameMin, std::ceil(height)),
      [name, url, title = webhook.name,
       address = webhook.url](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        // Centres the two lines as one block: a block 38 high in a cell whose centre is at 30
        // starts at 11. The unrounded height is used here, so the block can sit a fraction lower
        // than the asked height suggests.
        const double top =
            rect.center().y() - (name.height() + webhooksCardNameGap + url.height()) / 2;
        const QFont titleFont = name.font();
        const QFont addressFont = url.font();
        painter.setFont(titleFont);
        painter.setPen(Palette::textPrimary.resolved(scheme));
        painter.drawText(QRectF(rect.left(), top, rect.width(), name.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(titleFont).elidedText(title, Qt::ElideRight, rect.width()));
        painter.setFont(addressFont);
        painter.setPen(Palette::textMuted.resolved(scheme));
        // The address loses its middle rather than its end, so that both the host and the last
        // part of the path stay readable. Two webhooks on one host often differ only there.
        painter.drawText(
            QRectF(rect.left(), top + name.height() + webhooksCardNameGap, rect.width(),
                   url.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(addressFont).elidedText(address, Qt::ElideMiddle, rect.width()));
      },
      true};
}

void webhooksCardMuted(CellBuilder &cell, const QString &text) {
  cell.text(text, Tokens::Typography::small, Palette::textMuted);
}

// Both tables use this column, so a webhook looks the same live and archived, and a sort by name
// carries over between them.
VtoColumn<Webhook> webhooksCardNameColumn() {
  return VtoColumn<Webhook>(
      QStringLiteral("name"), QStringLiteral("Name"), ColumnWidth::flex(240), ColumnAlign::start,
      webhooksCardSkeleton,
      [](CellBuilder &cell, const Webhook &webhook) { cell.add(webhooksCardName(webhook)); });
}

// Restores `webhook`, reloads and says so: the archived row's restore and the delete's Undo.
QCoro::Task<> webhooksCardRestore(QPointer<WorkspaceSession> session, QPointer<WebhooksCard> card,
                                  Webhook webhook, CancelToken cancel) {
  auto sending = SettingsChanges::sendReported(session, Requests::restoreWebhook(webhook.id),
                                               std::move(cancel));
  // False ends it here, without a reload or the success toast.
  if (!co_await sending) {
    co_return;
  }
  // With Undo the card may have gone by now. The reload then does nothing, and the toast still
  // tells of the restore.
  auto reloading = webhooksCardReload(card);
  co_await reloading;
  if (session) {
    session->toast(QStringLiteral("Webhook ") + quoted(webhook.name) + QStringLiteral(" restored"));
  }
}

} // namespace

// Gives the short text of the events column: one event shows its label, three show "3 events", and
// a list as long as the catalogue shows "All events". An empty list gives "0 events".
QString eventsSummary(const QList<QString> &events) {
  if (events.size() == webhookEvents().size()) {
    return QStringLiteral("All events");
  }
  if (events.size() == 1) {
    for (const WebhookEventChoice &event : webhookEvents()) {
      if (event.value == events.first()) {
        return event.label;
      }
    }
    // A key that the catalogue does not list has no label, so the key itself is shown.
    return events.first();
  }
  return QString::number(events.size()) + QStringLiteral(" events");
}

WebhooksCard::WebhooksCard(WorkspaceSession *session, AppModel *model, QWidget *parent)
    : QWidget(parent), session_(session), model_(model),
      live_(new Resource<WebhookList>([](const WebhookList &) { return false; }, this)),
      old_(new Resource<WebhookList>([](const WebhookList &) { return false; }, this)) {
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // Without a model there is no app clock to take, so the tables run on the system clock.
  Clock &clock = model_ ? model_->clock() : Clock::system();

  auto *actions = new QWidget;
  auto *actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  new_ = new VtoButton(QStringLiteral("New webhook"), QString(Icons::plus), ButtonVariant::primary,
                       ButtonSize::sm);
  actionRow->addWidget(new_);
  connect(new_, &VtoButton::clicked, this, &WebhooksCard::newWebhook);

  liveBody_ = new QWidget;
  auto *liveColumn = new QVBoxLayout(liveBody_);
  liveColumn->setContentsMargins(0, 0, 0, 0);
  liveColumn->setSpacing(webhooksCardSpacing);
  liveTable_ = new VtoTable<Webhook>(liveColumns(), nullptr, clock);
  liveTable_->setAccessibleName(QStringLiteral("Webhooks"));
  archivedTable_ = new VtoTable<Webhook>(archivedColumns(), nullptr, clock);
  archivedTable_->setAccessibleName(QStringLiteral("Archived webhooks"));
  // What both tables share is set in one place. The id is the row key, so two webhooks with the
  // same name remain separate rows.
  for (VtoTable<Webhook> *table : {liveTable_, archivedTable_}) {
    table->setFill(false);
    table->setRowHeight(rowHeight);
    table->setActionsWidth(actionsWidth);
    table->setRowKey([](const Webhook &webhook) { return webhook.id; });
    table->setRowName([](const Webhook &webhook) { return webhook.name; });
    // A sort chosen in either table is set on both, so switching between the views keeps it.
    connect(table, &VtoTableBase::sortChanged, this, [this](const VtoSort &sort) {
      sort_ = sort;
      liveTable_->setSort(sort_);
      archivedTable_->setSort(sort_);
    });
  }
  liveTable_->setEmptyView(new VtoEmptyState(
      QString(Icons::forward), QStringLiteral("No webhooks yet"),
      QStringLiteral("Add one to get replies, bounces, unsubscribes and more in your own tools.")));
  liveTable_->setActions([this](const Webhook &webhook) { return liveActions(webhook); });
  liveColumn->addWidget(liveTable_);
  archivedButton_ =
      new VtoButton(QString(), QString(Icons::archive), ButtonVariant::ghost, ButtonSize::sm);
  liveColumn->addWidget(archivedButton_, 0, Qt::AlignLeft);
  connect(archivedButton_, &VtoButton::clicked, this, [this] {
    // The view has to switch before the reload, because load() fetches the archived list only
    // while showArchived_ is set. In the other order the archived table would get no data from
    // this press.
    setShowArchived(true);
    start([self = QPointer<WebhooksCard>(this)] { return webhooksCardReload(self); });
  });
  liveView_ = new ActionCard(QStringLiteral("Webhooks"),
                             QStringLiteral("Send events to your own tools as they happen. Every "
                                            "request is signed with the webhook\u2019s secret."),
                             actions, liveBody_);
  outer->addWidget(liveView_);

  auto *archivedBody = new QWidget;
  auto *archivedColumn = new QVBoxLayout(archivedBody);
  archivedColumn->setContentsMargins(0, 0, 0, 0);
  archivedColumn->setSpacing(webhooksCardSpacing);
  archivedTable_->setEmptyView(new VtoEmptyState(QString(Icons::archive),
                                                 QStringLiteral("Nothing archived"),
                                                 QStringLiteral("Deleted webhooks wait here for "
                                                                "30 days.")));
  archivedTable_->setActions([this](const Webhook &webhook) { return archivedActions(webhook); });
  archivedColumn->addWidget(archivedTable_);
  back_ = new VtoButton(QStringLiteral("Back to webhooks"), std::nullopt, ButtonVariant::ghost,
                        ButtonSize::sm);
  archivedColumn->addWidget(back_, 0, Qt::AlignLeft);
  // Going back needs no request: load() fetches the live list in either view, so the live table
  // already holds the latest one.
  connect(back_, &VtoButton::clicked, this, [this] { setShowArchived(false); });
  // The card sits in a view of its own: its shadow is drawn by a sibling, which must hide with
  // it.
  archivedView_ = new QWidget;
  auto *archivedFrame = new QVBoxLayout(archivedView_);
  archivedFrame->setContentsMargins(0, 0, 0, 0);
  archivedFrame->addWidget(new VtoCard(QStringLiteral("Archived webhooks"),
                                       QStringLiteral("Deleted webhooks wait here for 30 days, "
                                                      "then go for good. They get no events."),
                                       false, webhooksCardPadding, archivedBody));
  outer->addWidget(archivedView_);

  // The live list is also followed while it refreshes, because sync() passes that state to the
  // failure view.
  connect(live_, &ResourceBase::stateChanged, this, &WebhooksCard::sync);
  connect(live_, &ResourceBase::refreshingChanged, this, &WebhooksCard::sync);
  connect(old_, &ResourceBase::stateChanged, this, &WebhooksCard::sync);
  // No signal has come yet, so this first call hides the archived view and sets the tables and the
  // archive button to their state before any load.
  sync();
}

WebhooksCard::~WebhooksCard() = default;

// Gives the text of the badge and whether it marks an error. A test answered with 200 gives "200 ·
// test" and false. A delivery without a status code reads "Failed". The flag comes from the
// delivery's error alone, not from the code, and no delivery at all gives nullopt.
std::optional<std::pair<QString, bool>> WebhooksCard::lastDeliveryBadge(const Webhook &webhook) {
  if (!webhook.lastDelivery) {
    return std::nullopt;
  }
  const WebhookDelivery &delivery = *webhook.lastDelivery;
  QString text =
      delivery.statusCode ? QString::number(*delivery.statusCode) : QStringLiteral("Failed");
  // The test mark is optional in the record; a missing one counts as a real delivery.
  if (delivery.test.value_or(false)) {
    text += QStringLiteral(" \u00B7 test");
  }
  return std::pair(text, delivery.error.has_value());
}

QList<VtoColumn<Webhook>> WebhooksCard::liveColumns() {
  QList<VtoColumn<Webhook>> out;
  out << webhooksCardNameColumn();
  out << VtoColumn<Webhook>(QStringLiteral("events"), QStringLiteral("Events"),
                            ColumnWidth::fixed(120), ColumnAlign::start, webhooksCardSkeleton,
                            [](CellBuilder &cell, const Webhook &webhook) {
                              webhooksCardMuted(cell, eventsSummary(webhook.events));
                            });
  out << VtoColumn<Webhook>(
      QStringLiteral("status"), QStringLiteral("Status"), ColumnWidth::fixed(100),
      ColumnAlign::start, webhooksCardSkeleton, [](CellBuilder &cell, const Webhook &webhook) {
        const QString text = webhook.enabled ? QStringLiteral("On") : QStringLiteral("Paused");
        // The first string names the column and the text, so On and Paused give different cells.
        cell.add(badgeCell(QStringLiteral("status\n") + text, text,
                           webhook.enabled ? BadgeTone::success : BadgeTone::neutral, false));
      });
  out << VtoColumn<Webhook>(
      QStringLiteral("last"), QStringLiteral("Last delivery"), ColumnWidth::fixed(150),
      ColumnAlign::start, webhooksCardSkeleton, [](CellBuilder &cell, const Webhook &webhook) {
        if (const auto badge = lastDeliveryBadge(webhook)) {
          // The error is part of the string as well, because the same text can come in either
          // tone: a 200 with an error is drawn in danger, a 200 without one in success.
          cell.add(badgeCell(QStringLiteral("last\n") + badge->first +
                                 (badge->second ? QStringLiteral("\nerror") : QString()),
                             badge->first, badge->second ? BadgeTone::danger : BadgeTone::success,
                             false));
        } else {
          webhooksCardMuted(cell, QStringLiteral("Not sent yet"));
        }
      });
  return out;
}

QList<VtoColumn<Webhook>> WebhooksCard::archivedColumns() {
  QList<VtoColumn<Webhook>> out;
  out << webhooksCardNameColumn();
  out << VtoColumn<Webhook>(
      QStringLiteral("gone"), QStringLiteral("Goes for good"), ColumnWidth::fixed(130),
      ColumnAlign::start, webhooksCardSkeleton, [](CellBuilder &cell, const Webhook &webhook) {
        webhooksCardMuted(cell, Format::dayMonthYearAfter30Days(webhook.archivedAt));
      });
  return out;
}

void WebhooksCard::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Only a show made by the application itself, such as opening the page, loads the
  // lists again.
  if (!event->spontaneous()) {
    QPointer<WebhooksCard> self(this);
    loading_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
      auto loading = webhooksCardReload(self);
      co_await loading;
    });
  }
}

// The live list comes first because it also carries the archived count for the button. The result
// of that load is not looked at, so a failed live list does not keep the archived one from
// loading.
QCoro::Task<> WebhooksCard::load() {
  QPointer<WebhooksCard> self(this);
  auto loadingLive =
      SettingsChanges::loadReported(live_, session_, [] { return Requests::webhooks(false); });
  co_await loadingLive;
  // Tested after the wait, since the card may have gone or the user may have left the archived
  // view meanwhile. In the second case the archived list is not fetched.
  if (!self || !showArchived_) {
    co_return;
  }
  auto loadingOld =
      SettingsChanges::loadReported(old_, session_, [] { return Requests::webhooks(true); });
  co_await loadingOld;
}

// Hands the work to the store instead of the card, so a change under way is not tied to the card's
// life. Without a session or store the work is dropped and nothing is sent.
void WebhooksCard::start(std::function<QCoro::Task<>()> work) {
  SettingsStore *store = session_ ? SettingsStore::of(*session_) : nullptr;
  if (store == nullptr) {
    return;
  }
  store->run([work = std::move(work)](CancelToken) -> QCoro::Task<> {
    auto running = work();
    co_await running;
  });
}

// The form gets the reload as its callback and awaits it after a successful save, so the list has
// been loaded again when the form closes. edit() does the same with a webhook filled in.
void WebhooksCard::newWebhook() {
  QPointer<WebhooksCard> self(this);
  WebhookModal::present(
      session_, std::nullopt, [self] { return webhooksCardReload(self); }, model_);
}

void WebhooksCard::edit(const Webhook &webhook) {
  QPointer<WebhooksCard> self(this);
  WebhookModal::present(
      session_, webhook, [self] { return webhooksCardReload(self); }, model_);
}

// Only switches the view; a caller that wants fresh archived rows starts the load itself, after
// this call.
void WebhooksCard::setShowArchived(bool show) {
  if (showArchived_ != show) {
    showArchived_ = show;
    sync();
  }
}

// Two kinds of failure are kept apart. If the request itself fails, the session reports it. If it
// succeeds, the answer may still hold an error from the webhook's address, which is shown in an
// error toast.
QCoro::Task<> WebhooksCard::test(Webhook webhook) {
  QPointer<WebhooksCard> self(this);
  QPointer<WorkspaceSession> session = session_;
  if (!session) {
    co_return;
  }
  // Marks the webhook as being tested, and the signal turns its test button off. The id stays in
  // the set through the reload, so a row built again meanwhile starts with its button off too.
  testing_.insert(webhook.id);
  emit testingChanged();
  auto sending = session->send(Requests::testWebhook(webhook.id));
  const auto answer = co_await sending;
  if (answer) {
    // Reloaded before the toast, so that Last delivery has had its chance to show the test by the
    // time the user reads the result.
    auto reloading = webhooksCardReload(self);
    co_await reloading;
    if (session) {
      if (answer->error) {
        session->toast(QStringLiteral("Test to ") + quoted(webhook.name) +
                           QStringLiteral(" failed: ") + *answer->error,
                       Toasts::Tone::error);
      } else {
        // With a status code the toast ends in "answered 200", for example; without one a dash
        // takes its place.
        session->toast(
            QStringLiteral("Test sent to ") + quoted(webhook.name) + QStringLiteral(": answered ") +
            (answer->statusCode ? QString::number(*answer->statusCode) : QStringLiteral("-")));
      }
    }
  } else if (session) {
    session->report(APIError::wrap(answer.error()));
  }
  // Reached after success and failure alike, so the button comes back on either way.
  if (self) {
    testing_.remove(webhook.id);
    emit testingChanged();
  }
}

// Moves the webhook to the archive once the user agrees; the false passed to deleteWebhook() is
// what sets it apart from deleteForGood(), which passes true. A false result from the dialog step
// ends it with nothing reloaded.
QCoro::Task<> WebhooksCard::deleteWebhook(Webhook webhook) {
  QPointer<WebhooksCard> self(this);
  QPointer<WorkspaceSession> session = session_;
  auto deleting = SettingsChanges::confirmAndSend(
      session, QStringLiteral("Delete the webhook ") + quoted(webhook.name) + QStringLiteral("?"),
      QStringLiteral("Events stop going to this URL at once. It moves to Archived for 30 days, so "
                     "you can restore it."),
      QStringLiteral("Delete webhook"), Requests::deleteWebhook(webhook.id, false), {});
  if (!co_await deleting) {
    co_return;
  }
  auto reloading = webhooksCardReload(self);
  co_await reloading;
  // The session may have ended during the reload, and both the toast and its Undo need it.
  if (!session) {
    co_return;
  }
  // Undo may be pressed long after this coroutine has ended, so it carries its own copy of the
  // webhook and guarded pointers. The store is looked up at the press, and without a session the
  // press does nothing. The restore does not need the card, only the session.
  Toasts::Action undo{QStringLiteral("Undo"), session.data(), [session, self, webhook] {
                        if (SettingsStore *store =
                                session ? SettingsStore::of(*session) : nullptr) {
                          store->run([session, self, webhook](CancelToken cancel) {
                            return webhooksCardRestore(session, self, webhook, cancel);
                          });
                        }
                      }};
  session->toast(QStringLiteral("Deleted ") + quoted(webhook.name) +
                     QStringLiteral(". It\u2019s in Archived."),
                 Toasts::Tone::standard, undo);
}

// Takes the same path as Undo, so both ways of restoring reload and toast alike.
QCoro::Task<> WebhooksCard::restore(Webhook webhook) {
  auto restoring = webhooksCardRestore(session_, this, std::move(webhook), {});
  co_await restoring;
}

// There is no Undo here, as the webhook and its secret are gone, so the toast has no action.
// Otherwise the steps are those of deleteWebhook().
QCoro::Task<> WebhooksCard::deleteForGood(Webhook webhook) {
  QPointer<WebhooksCard> self(this);
  QPointer<WorkspaceSession> session = session_;
  auto deleting = SettingsChanges::confirmAndSend(
      session, QStringLiteral("Delete ") + quoted(webhook.name) + QStringLiteral(" for good?"),
      QStringLiteral("It and its signing secret go now. This can\u2019t be undone."),
      QStringLiteral("Delete for good"), Requests::deleteWebhook(webhook.id, true), {});
  if (!co_await deleting) {
    co_return;
  }
  auto reloading = webhooksCardReload(self);
  co_await reloading;
  if (session) {
    session->toast(QStringLiteral("Webhook ") + quoted(webhook.name) +
                   QStringLiteral(" deleted for good"));
  }
}

// Each button keeps a copy of its webhook, because the reference ends with this call. The card is
// tested twice: at the press, and again when the store begins the work, as it may go in between.
QWidget *WebhooksCard::liveActions(const Webhook &webhook) {
  QPointer<WebhooksCard> self(this);
  QWidget *row = SettingsChanges::rowActions(
      {{QStringLiteral("Send a test to ") + webhook.name, Icons::forward,
        [self, webhook] {
          if (self) {
            self->start([self, webhook]() -> QCoro::Task<> {
              if (self) {
                auto testing = self->test(webhook);
                co_await testing;
              }
            });
          }
        }},
       {QStringLiteral("Edit the webhook ") + webhook.name, Icons::pencil,
        [self, webhook] {
          if (self) {
            self->edit(webhook);
          }
        }},
       {QStringLiteral("Delete the webhook ") + webhook.name, Icons::trash, [self, webhook] {
          if (self) {
            self->start([self, webhook]() -> QCoro::Task<> {
              if (self) {
                auto deleting = self->deleteWebhook(webhook);
                co_await deleting;
              }
            });
          }
        }}});
  // Each row's test button waits for its own test only.
  if (auto *testButton = row->findChild<VtoIconButton *>()) {
    // findChild() gives the first icon button in the row, so the test action has to stay first in
    // the list above. With another order this would switch off the wrong button.
    const QString id = webhook.id;
    const auto follow = [this, testButton, id] { testButton->setEnabled(!testing_.contains(id)); };
    // Run once by hand, since a row built while its test is out would otherwise show an enabled
    // button until the next signal.
    follow();
    // The button is the context of the connection, so Qt drops it when the row is deleted, and the
    // handler never touches a button that has gone.
    connect(this, &WebhooksCard::testingChanged, testButton, follow);
  }
  return row;
}

// Built like liveActions(), but nothing here follows a running request, as archived webhooks have
// no test.
QWidget *WebhooksCard::archivedActions(const Webhook &webhook) {
  QPointer<WebhooksCard> self(this);
  return SettingsChanges::rowActions(
      {{QStringLiteral("Restore the webhook ") + webhook.name, Icons::archiveRestore,
        [self, webhook] {
          if (self) {
            self->start([self, webhook]() -> QCoro::Task<> {
              if (self) {
                auto restoring = self->restore(webhook);
                co_await restoring;
              }
            });
          }
        }},
       {QStringLiteral("Delete the webhook ") + webhook.name + QStringLiteral(" for good"),
        Icons::trash, [self, webhook] {
          if (self) {
            self->start([self, webhook]() -> QCoro::Task<> {
              if (self) {
                auto deleting = self->deleteForGood(webhook);
                co_await deleting;
              }
            });
          }
        }}});
}

// Sets both views from the current state alone, so it can be called at any time and in any order
// with the signals. The hidden view is kept up to date as well, which is why switching needs only
// this call.
void WebhooksCard::sync() {
  liveView_->setVisible(!showArchived_);
  archivedView_->setVisible(showArchived_);

  const WebhookList *held = live_->value();
  QPointer<WebhooksCard> self(this);
  // The failure view goes into the live column and is told whether there is no list to fall back
  // on. Its handler starts the same load as showing the card does. A true result means that it
  // stands in for the table, which is hidden below.
  const bool failed =
      SettingsChanges::showFailure(error_, static_cast<QBoxLayout *>(liveBody_->layout()),
                                   QStringLiteral("Couldn\u2019t load webhooks"), live_->error(),
                                   held == nullptr, live_->refreshing(), [self] {
                                     if (self) {
                                       self->loading_ =
                                           TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
                                             auto loading = webhooksCardReload(self);
                                             co_await loading;
                                           });
                                     }
                                   });
  liveTable_->setVisible(!failed);
  if (!failed) {
    liveTable_->setLoading(live_->isLoading());
    // No list and an empty list are different: nullopt says that the rows are not known yet, while
    // an empty list says that there are none.
    liveTable_->setRows(held != nullptr ? std::optional(held->items) : std::nullopt);
  }
  // The count comes with the live list, so the button can read "Archived (3)" before the archived
  // list has ever been fetched. With no list held it counts as 0, and at 0 the button is hidden.
  const qint64 archived = held != nullptr ? held->archivedCount : 0;
  archivedButton_->setTitle(QStringLiteral("Archived (") + Format::num(archived) +
                            QStringLiteral(")"));
  archivedButton_->setVisible(archived > 0);

  const WebhookList *heldOld = old_->value();
  archivedTable_->setLoading(old_->isLoading());
  // A failed archived list has no error view of its own: the table just holds nothing.
  if (heldOld != nullptr) {
    archivedTable_->setRows(heldOld->items);
  } else {
    // Without an error the list has simply not arrived, so the rows stay unknown.
    archivedTable_->setRows(old_->error() ? std::optional(QList<Webhook>()) : std::nullopt);
  }
}

} // namespace vto
