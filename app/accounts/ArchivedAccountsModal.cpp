/*
 * Shows the removed accounts and lets members restore them or delete them for good. The first show
 * starts load, which fills the modal's own page_; that page's signals, and setBusy, lead to
 * showState, which rebuilds the whole content from the fields. restore and deleteForGood run as
 * the store's tasks and so may finish after the modal is gone, which is why they reach it only
 * through a QPointer. On success they take the row out of the held page instead of loading the
 * archive again.
 */
#include "accounts/ArchivedAccountsModal.h"

#include "accounts/AccountsStore.h"
#include "accounts/ProviderMark.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButtonStyle.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "models/mailboxes/AccountWords.h"
#include "models/mailboxes/RequestsMailboxes.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr qint64 archiveSeconds = 2592000; // 30 days of 86 400 s
constexpr int listSpacing = 8;
constexpr int rowSpacing = 12;
constexpr int rowPadding = 6;
constexpr int textGap = 2;
constexpr int spacerWidth = 12;

// A loaded archive always shows as loaded: the modal tells an empty one itself.
bool neverEmpty(const MailboxPage &) {
  return false;
}

} // namespace

// Both signals are needed: the first follows the page's value and error, the second the refreshing
// flag that the error state passes on. The closing showState puts the placeholder in the column
// before anything is loaded.
ArchivedAccountsModal::ArchivedAccountsModal(AccountsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model),
      page_(new Resource<MailboxPage>(neverEmpty, this)), column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(listSpacing);
  connect(page_, &ResourceBase::stateChanged, this, [this] { showState(); });
  connect(page_, &ResourceBase::refreshingChanged, this, [this] { showState(); });
  showState();
}

ArchivedAccountsModal::~ArchivedAccountsModal() = default;

void ArchivedAccountsModal::open(AccountsStore *store, AppModel *model) {
  if (model == nullptr) {
    return;
  }
  model->overlays()->present(
      QStringLiteral("Archived accounts"),
      QStringLiteral("Removed accounts wait here for 30 days with their sign-in, so Restore "
                     "brings them back as they were."),
      width, [&] { return new ArchivedAccountsModal(store, model); });
}

// Adds the 30 days as elapsed seconds and only then moves to the user's time zone, so the day
// shown is the local one. An account removed at 23:30 UTC on 1 April is due at 23:30 UTC on 1 May,
// which a user two hours ahead sees as 2 May.
QString ArchivedAccountsModal::goneDate(const std::optional<QString> &archivedAt) {
  if (!archivedAt || archivedAt->isEmpty()) {
    return QStringLiteral("-");
  }
  const auto removed = PlatformDate::parse(archivedAt);
  if (!removed) {
    return QStringLiteral("-");
  }
  const Format::Environment env = Format::environment();
  const QDateTime gone = removed->addSecs(archiveSeconds).toTimeZone(env.timeZone);
  return env.locale.toString(gone.date(), QStringLiteral("d MMM yyyy"));
}

// Each date falls back to "-" on its own, so an account without a removal date reads "Removed -.
// Goes for good -."
QString ArchivedAccountsModal::removalLine(const Mailbox &mailbox) {
  const QString removed = Format::day(mailbox.archivedAt);
  return QStringLiteral("Removed ") + (removed.isEmpty() ? QStringLiteral("-") : removed) +
         QStringLiteral(". Goes for good ") + goneDate(mailbox.archivedAt) + QLatin1Char('.');
}

QList<Mailbox> ArchivedAccountsModal::rows() const {
  QList<Mailbox> rows;
  if (const MailboxPage *held = page_->value()) {
    for (const Mailbox &item : held->items) {
      if (item.role != QLatin1String("pool")) {
        rows.append(item);
      }
    }
  }
  return rows;
}

// Asked anew each time the rows are built. Without a store or a session the answer is no, and the
// rows come without buttons.
bool ArchivedAccountsModal::canEdit() const {
  return store_ && store_->session() && store_->session()->workspace().role.atLeast(Role::member);
}

void ArchivedAccountsModal::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A widget can be shown more than once, for instance after being hidden for a while; only the
  // first time loads. The retry button calls load directly and is not held back by this flag.
  if (!started_) {
    started_ = true;
    load();
  }
}

void ArchivedAccountsModal::load() {
  if (store_.isNull() || store_->session() == nullptr) {
    return;
  }
  QPointer<AccountsStore> store = store_;
  QPointer<WorkspaceSession> session = store_->session();
  // A plain pointer will do in the task: load_ is a field and is destroyed before the QObject base
  // deletes its children, page_ among them.
  Resource<MailboxPage> *page = page_;
  // Kept here: closing the modal drops the load with it.
  load_ = TaskHandle::start([store, session, page](CancelToken cancel) -> QCoro::Task<> {
    auto loading = page->load(
        [store, cancel]() -> QCoro::Task<std::expected<MailboxPage, APIError>> {
          if (!store) {
            // A store that has gone is answered as a cancelled load, not as a failure of the
            // service.
            co_return std::unexpected(APIError::cancelled());
          }
          auto fetching = store->fetchAllMailboxes(true, cancel);
          co_return co_await fetching;
        },
        [session](const APIError &error) {
          if (session) {
            session->reportAPIError(error);
          }
        });
    co_await loading;
  });
}

// The buttons take their enabled state from busy_ only when makeRow builds them, so each real
// change rebuilds the content. Setting the state an id already has returns early and spares that
// work.
void ArchivedAccountsModal::setBusy(const QString &id, bool busy) {
  if (busy == busy_.contains(id)) {
    return;
  }
  if (busy) {
    busy_.insert(id);
  } else {
    busy_.remove(id);
  }
  showState();
}

// Edits the loaded page in place, so the row goes without another request.
void ArchivedAccountsModal::removeRow(const QString &id) {
  page_->update([&](MailboxPage &page) {
    page.items.removeIf([&](const Mailbox &item) { return item.id == id; });
  });
}

// The row is blocked before the task starts, so a second click cannot send the same restore again.
// The task belongs to the store, and closing the modal does not stop it.
void ArchivedAccountsModal::restore(const Mailbox &mailbox) {
  if (store_.isNull() || store_->session() == nullptr) {
    return;
  }
  setBusy(mailbox.id, true);
  QPointer<ArchivedAccountsModal> self(this);
  QPointer<AccountsStore> store = store_;
  const QString id = mailbox.id;
  store_->run([self, store, id](CancelToken cancel) -> QCoro::Task<> {
    if (!store || store->session() == nullptr) {
      co_return;
    }
    QPointer<WorkspaceSession> session = store->session();
    auto sending = session->send(Requests::restoreMailbox(id), cancel);
    auto restored = co_await sending;
    // With the store or its session gone there is no one to tell and no live list to renew, so
    // nothing more is done.
    if (!store || session.isNull()) {
      co_return;
    }
    if (restored) {
      session->toast(QStringLiteral("Account restored"), Toasts::Tone::success);
      // The row goes before the busy mark is lifted. The other way round, setBusy would rebuild
      // the row with enabled buttons for an account that is already restored.
      if (self) {
        self->removeRow(id);
      }
      if (self) {
        self->setBusy(id, false);
      }
      // The restored account belongs in the store's live list again, which this modal does not
      // hold itself.
      auto reloading = store->reload(cancel);
      co_await reloading;
      co_return;
    }
    session->report(restored.error());
    if (self) {
      self->setBusy(id, false);
    }
  });
}

// Unlike restore, the row is marked busy only after the user has agreed, so turning the question
// down leaves the row as it was. The address is copied for the question and the toast, as the task
// may outlive the row it came from.
void ArchivedAccountsModal::deleteForGood(const Mailbox &mailbox) {
  if (store_.isNull() || store_->session() == nullptr) {
    return;
  }
  QPointer<ArchivedAccountsModal> self(this);
  QPointer<AccountsStore> store = store_;
  const QString id = mailbox.id;
  const QString address = mailbox.address;
  store_->run([self, store, id, address](CancelToken cancel) -> QCoro::Task<> {
    if (!store || store->session() == nullptr) {
      co_return;
    }
    QPointer<WorkspaceSession> session = store->session();
    auto asking = session->confirm(
        QStringLiteral("Delete ") + address + QStringLiteral(" for good?"),
        QStringLiteral("Its saved sign-in is deleted now, so it can\u2019t be restored. Its sent "
                       "mail and stats stay in your reports."),
        QStringLiteral("Delete for good"), ButtonVariant::danger);
    const bool confirmed = co_await asking;
    // The question can stay open for any length of time, so everything is checked again before a
    // request that cannot be undone is sent.
    if (!confirmed || !store || session.isNull() || cancel.isCancelled()) {
      co_return;
    }
    if (self) {
      self->setBusy(id, true);
    }
    auto sending = session->send(Requests::deleteMailbox(id, true), cancel);
    auto deleted = co_await sending;
    if (!store || session.isNull()) {
      co_return;
    }
    if (deleted) {
      session->toast(address + QStringLiteral(" deleted for good"), Toasts::Tone::success);
      if (self) {
        self->removeRow(id);
      }
    } else {
      session->report(deleted.error());
    }
    // Lifts the mark after a failure too, so the user can try again.
    if (self) {
      self->setBusy(id, false);
    }
  });
}

// Builds one row without a parent; the list's layout adopts it in showState. The texts have the
// only stretch and take up the width the mark and the buttons leave.
QWidget *ArchivedAccountsModal::makeRow(const Mailbox &mailbox, bool edit) {
  auto *row = new QWidget;
  row->setAccessibleName(mailbox.address);
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, rowPadding, 0, rowPadding);
  line->setSpacing(rowSpacing);
  line->addWidget(new ProviderMark(AccountWords::providerBrand(mailbox)), 0, Qt::AlignVCenter);

  auto *texts = new QVBoxLayout;
  texts->setSpacing(textGap);
  texts->addWidget(new TextBlock(mailbox.address,
                                 vtoText(Tokens::Typography::body, Palette::textPrimary), false,
                                 Qt::AlignLeft | Qt::AlignVCenter));
  texts->addWidget(new TextBlock(removalLine(mailbox),
                                 vtoText(Tokens::Typography::caption, Palette::textMuted), false,
                                 Qt::AlignLeft | Qt::AlignVCenter));
  line->addLayout(texts, 1);
  line->addSpacing(spacerWidth);

  if (edit) {
    const bool busy = busy_.contains(mailbox.id);
    auto *restoreButton = new VtoIconButton(QStringLiteral("Restore ") + mailbox.address,
                                            QString(Icons::refresh), ButtonVariant::secondary,
                                            ButtonSize::md, false, TooltipPlacement::bottom);
    restoreButton->setEnabled(!busy);
    // The lambda keeps its own copy of the mailbox, because the list that `mailbox` refers to ends
    // with showState, long before a click.
    connect(restoreButton, &VtoIconButton::clicked, this, [this, mailbox] { restore(mailbox); });
    line->addWidget(restoreButton, 0, Qt::AlignVCenter);
    auto *deleteButton =
        new VtoIconButton(QStringLiteral("Delete ") + mailbox.address + QStringLiteral(" for good"),
                          QString(Icons::trash), ButtonVariant::secondary, ButtonSize::md, false,
                          TooltipPlacement::bottom);
    deleteButton->setEnabled(!busy);
    connect(deleteButton, &VtoIconButton::clicked, this,
            [this, mailbox] { deleteForGood(mailbox); });
    line->addWidget(deleteButton, 0, Qt::AlignVCenter);
  }
  return row;
}

// Replaces the content with one new widget for the present state. Whatever the page holds comes
// first, so an error shows only when there is nothing to list, and a failed refresh keeps the rows
// on screen.
void ArchivedAccountsModal::showState() {
  if (shown_ != nullptr) {
    // Later: a row's own button may be the one being clicked.
    shown_->hide();
    shown_->deleteLater();
    shown_ = nullptr;
  }
  const MailboxPage *held = page_->value();
  if (held == nullptr && page_->error()) {
    auto *state = new VtoErrorState(QStringLiteral("Couldn\u2019t load archived accounts"),
                                    *page_->error(), page_->refreshing());
    connect(state, &VtoErrorState::retry, this, [this] { load(); });
    shown_ = state;
  } else if (held == nullptr) {
    shown_ = new SkeletonLine(0.7, 14);
  } else if (const QList<Mailbox> rows = this->rows(); rows.isEmpty()) {
    shown_ = new VtoEmptyState(QString(Icons::archive), QStringLiteral("Nothing archived"),
                               QStringLiteral("Removed accounts wait here for 30 days."));
  } else {
    auto *list = new QWidget;
    auto *stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(listSpacing);
    const bool edit = canEdit();
    for (const Mailbox &mailbox : rows) {
      stack->addWidget(makeRow(mailbox, edit));
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(list);
    list->setAutoFillBackground(false); // setWidget turns it on; the modal shows through
    // The list is as tall as its rows up to 420: rows needing 150 give a height of 150, rows
    // needing 900 give 420 and scroll without a visible bar. The rows must be in the layout by
    // now, or the size hint would not count them.
    scroll->setFixedHeight(std::min(maxListHeight, list->sizeHint().height()));
    shown_ = scroll;
  }
  // Each branch above has set shown_, so there is always one widget to add.
  column_->addWidget(shown_);
}

} // namespace vto
