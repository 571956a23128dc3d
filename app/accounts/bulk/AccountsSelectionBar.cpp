/*
 * Shows the actions for the selected accounts and turns clicks into bulk requests, modals or a
 * page change. The store holds the selection and the running action; its signals lead to showAll,
 * which works out the count, titles and button states afresh. Pause, resume, test and remove go
 * straight through runBulk to startBulk. Actions that need an answer open a modal with a callback
 * that carries the ids and calls startBulk later. Both steps check bulkBusy, so a request is
 * dropped while another is running.
 */
#include "accounts/bulk/AccountsSelectionBar.h"

#include "accounts/AccountsStore.h"
#include "accounts/bulk/BulkNumberModal.h"
#include "accounts/bulk/BulkTagsModal.h"
#include "accounts/bulk/BulkTrackingModal.h"
#include "accounts/detail/AccountDetail.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/mailboxes/MailboxBulkBody.h"
#include "models/workspace/Role.h"
#include "tables/layouts/FlowRow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double selectionBarSpacing = 8;
constexpr int selectionBarPadding = 12;
constexpr double selectionBarRadius = 10;
// Opacity laid over the primary text colour, so the faint fill follows the colour scheme instead
// of being a fixed grey.
constexpr double selectionBarTint = 0.03;
constexpr int selectionBarCountHeight = 32;
constexpr int selectionBarCountTrailing = 8;

// "Pause 3", or "Pause" alone when none of the selection can take it.
QString selectionBarTitle(const QString &verb, qsizetype count) {
  return count == 0 ? verb : verb + QLatin1Char(' ') + QString::number(count);
}

} // namespace

AccountsSelectionBar::AccountsSelectionBar(AccountsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  setAccessibleName(QStringLiteral("Selected accounts"));
  // The layout has to exist before the first addButton call, because addButton reaches it through
  // layout(). The order of the calls is the order of the buttons on the bar.
  auto *flow = new FlowRow(selectionBarSpacing, this);
  flow->setContentsMargins(selectionBarPadding, selectionBarPadding, selectionBarPadding,
                           selectionBarPadding);
  count_ = new TextBlock(QString(), vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                         false, Qt::AlignLeft | Qt::AlignVCenter);
  flow->addWidget(count_);

  const int secondary = int(ButtonVariant::secondary);
  pause_ = addButton(QStringLiteral("Pause"), QString(Icons::pause), secondary);
  // Pairs a button with the action name its click sends. showAll compares that name with the
  // store's running action to decide which button shows as loading. Move and Clear send no bulk
  // request, so they have no entry and stay enabled during one.
  keyed_.append({pause_, QStringLiteral("pause")});
  resume_ = addButton(QStringLiteral("Resume"), QString(Icons::play), secondary);
  keyed_.append({resume_, QStringLiteral("resume")});
  test_ = addButton(QStringLiteral("Test"), QString(Icons::refresh), secondary);
  keyed_.append({test_, QStringLiteral("verify")});
  limit_ = addButton(QStringLiteral("Daily limit"), std::nullopt, secondary);
  keyed_.append({limit_, QStringLiteral("set_limit")});
  gap_ = addButton(QStringLiteral("Minimum wait"), std::nullopt, secondary);
  keyed_.append({gap_, QStringLiteral("set_sending_gap")});
  addTags_ = addButton(QStringLiteral("Add tags"), QString(Icons::tag), secondary);
  keyed_.append({addTags_, QStringLiteral("add_tags")});
  removeTags_ = addButton(QStringLiteral("Remove tags"), std::nullopt, secondary);
  keyed_.append({removeTags_, QStringLiteral("remove_tags")});
  tracking_ = addButton(QStringLiteral("Tracking domain"), QString(Icons::globe), secondary);
  keyed_.append({tracking_, QStringLiteral("set_tracking_domain")});
  bison_ = addButton(QStringLiteral("Add to Bison"), std::nullopt, secondary);
  keyed_.append({bison_, QStringLiteral("add_to_bison")});
  move_ = addButton(QStringLiteral("Move to workspace\u2026"), QString(Icons::arrowLeftRight),
                    secondary);
  remove_ =
      addButton(QStringLiteral("Remove"), QString(Icons::trash), int(ButtonVariant::dangerOutline));
  keyed_.append({remove_, QStringLiteral("delete")});
  clear_ = addButton(QStringLiteral("Clear"), std::nullopt, int(ButtonVariant::ghost));
  count_->setFixedHeight(selectionBarCountHeight);
  count_->setContentsMargins(0, 0, selectionBarCountTrailing, 0);

  // The ids are worked out at the click, from the selection as it is then, not from the counts
  // last shown in the titles.
  connect(pause_, &VtoButton::clicked, this, [this] {
    runBulk(QStringLiteral("pause"), subsets(store_->selectedMailboxes()).pausable);
  });
  connect(resume_, &VtoButton::clicked, this, [this] {
    runBulk(QStringLiteral("resume"), subsets(store_->selectedMailboxes()).resumable);
  });
  connect(test_, &VtoButton::clicked, this, [this] {
    runBulk(QStringLiteral("verify"), subsets(store_->selectedMailboxes()).testable);
  });
  connect(remove_, &VtoButton::clicked, this,
          [this] { runBulk(QStringLiteral("delete"), subsets(store_->selectedMailboxes()).ids); });
  connect(limit_, &VtoButton::clicked, this, [this] { openNumber(true); });
  connect(gap_, &VtoButton::clicked, this, [this] { openNumber(false); });
  connect(addTags_, &VtoButton::clicked, this, [this] { openTags(TagsUse::add); });
  connect(removeTags_, &VtoButton::clicked, this, [this] { openTags(TagsUse::remove); });
  connect(bison_, &VtoButton::clicked, this, [this] { openTags(TagsUse::bison); });
  connect(tracking_, &VtoButton::clicked, this, [this] { openTracking(); });
  connect(move_, &VtoButton::clicked, this, [this] { moveToWorkspace(); });
  connect(clear_, &VtoButton::clicked, this, [this] {
    if (store_) {
      store_->selectAll(false);
    }
  });

  // Titles and button states depend on more than the selection: a row's status can change while it
  // stays selected, a bulk action can start or end, and the session decides whether moving is
  // offered. Each of these signals leads to the same full refresh.
  if (store_) {
    connect(store_, &AccountsStore::selectedChanged, this, [this] { showAll(); });
    connect(store_, &AccountsStore::bulkBusyChanged, this, [this] { showAll(); });
    connect(store_, &AccountsStore::filterChanged, this, [this] { showAll(); });
    connect(store_, &AccountsStore::providerChanged, this, [this] { showAll(); });
    connect(store_, &AccountsStore::queryChanged, this, [this] { showAll(); });
    connect(&store_->page(), &ResourceBase::stateChanged, this, [this] { showAll(); });
    connect(store_, &AccountsStore::sessionChanged, this, [this] { showAll(); });
  }
  // No signal has fired yet, so the first count and button states are set by hand.
  showAll();
}

VtoButton *AccountsSelectionBar::addButton(const QString &title, std::optional<QString> icon,
                                           int variant) {
  auto *made = new VtoButton(title, std::move(icon), ButtonVariant(variant), ButtonSize::sm);
  layout()->addWidget(made);
  buttons_.append(made);
  return made;
}

// Sorts the selected rows by what their status allows. Every row goes into ids; a paused one is
// resumable, a disabled one is neither resumable nor pausable, and any other status is pausable.
// Testing is a separate question, open to active and failed rows. For one active, one paused, one
// failed and one disabled row this gives 4 ids, 2 pausable, 1 resumable and 2 testable.
AccountsSelectionBar::Subsets AccountsSelectionBar::subsets(const QList<Mailbox> &rows) {
  Subsets out;
  out.ids.reserve(rows.size());
  for (const Mailbox &row : rows) {
    out.ids.append(row.id);
    const QString &status = row.status.rawValue;
    if (status == MailboxStatus::paused.rawValue) {
      out.resumable.append(row.id);
    } else if (status != MailboxStatus::disabled.rawValue) {
      out.pausable.append(row.id);
    }
    if (status == MailboxStatus::active.rawValue || status == MailboxStatus::failed.rawValue) {
      out.testable.append(row.id);
    }
  }
  return out;
}

// Collects the tags of all the rows the store holds, selected or not, for the modals that add
// tags. Rows without a tag list add nothing.
QList<QString> AccountsSelectionBar::allTags(const AccountsStore &store) {
  QList<QString> tags;
  for (const Mailbox &row : store.rows()) {
    if (row.tags) {
      tags.append(*row.tags);
    }
  }
  std::sort(tags.begin(), tags.end());
  // std::unique drops only neighbouring duplicates, hence the sort before it: "b", "a", "b"
  // becomes "a", "b", "b" and then "a", "b".
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

QString AccountsSelectionBar::countText() const {
  return count_->text();
}

// Compares with the title shown at the moment, which includes the count showAll adds: with three
// pausable accounts the button answers to "Pause 3", not "Pause". Gives null when no title
// matches.
VtoButton *AccountsSelectionBar::button(const QString &title) const {
  for (VtoButton *made : buttons_) {
    if (made->title() == title) {
      return made;
    }
  }
  return nullptr;
}

// Only owners and admins of the workspace may move accounts. A store without a session counts as
// no permission.
bool AccountsSelectionBar::canMove() const {
  if (store_.isNull() || store_->session() == nullptr) {
    return false;
  }
  const Role &role = store_->session()->workspace().role;
  return role == Role::owner || role == Role::admin;
}

void AccountsSelectionBar::showAll() {
  if (store_.isNull()) {
    return;
  }
  const Subsets sets = subsets(store_->selectedMailboxes());
  count_->setText(Format::plural(sets.ids.size(), QStringLiteral("account")) +
                  QStringLiteral(" selected"));
  pause_->setTitle(selectionBarTitle(QStringLiteral("Pause"), sets.pausable.size()));
  resume_->setTitle(selectionBarTitle(QStringLiteral("Resume"), sets.resumable.size()));
  test_->setTitle(selectionBarTitle(QStringLiteral("Test"), sets.testable.size()));
  const std::optional<QString> &running = store_->bulkBusy();
  // This loop sets the enabled state from bulkBusy alone, for every keyed button. The three lines
  // after it can then only narrow that state, so they must stay below it; placed above, their
  // result would be overwritten.
  for (const auto &[made, key] : keyed_) {
    made->setLoading(running == key);
    made->setEnabled(!running);
  }
  pause_->setEnabled(pause_->isEnabled() && !sets.pausable.isEmpty());
  resume_->setEnabled(resume_->isEnabled() && !sets.resumable.isEmpty());
  test_->setEnabled(test_->isEnabled() && !sets.testable.isEmpty());
  move_->setVisible(canMove());
  // New titles and a shown or hidden move button change the width the bar needs, so the parent
  // layout is told to ask again.
  updateGeometry();
}

void AccountsSelectionBar::runBulk(const QString &action, const QList<QString> &ids) {
  if (store_.isNull() || store_->bulkBusy()) {
    return;
  }
  MailboxBulkBody body;
  body.action = action;
  body.ids = ids;
  startBulk(store_, body);
}

// Last step of every bulk action. The busy check is repeated here because modal callbacks skip
// runBulk, and another action may have started while the modal was open. In that case the answer
// is dropped without a message.
void AccountsSelectionBar::startBulk(const QPointer<AccountsStore> &store,
                                     const MailboxBulkBody &body) {
  if (store.isNull() || store->bulkBusy()) {
    return;
  }
  // The store keeps its own work: the bar may go away with the selection while it runs, and a
  // modal's answer comes after the bar has gone.
  store->run([store, body](CancelToken cancel) -> QCoro::Task<> {
    // Checked again inside the task, since the weak pointer may have been cleared by the time the
    // body runs.
    if (store) {
      auto running = store->bulk(body, cancel);
      co_await running;
    }
  });
}

// One method serves both number actions: true sets the daily limit, false the minimum wait. The
// flag picks the modal's wording, its numbers, the action name and the field that is filled in.
void AccountsSelectionBar::openNumber(bool limit) {
  if (store_.isNull() || model_.isNull()) {
    return;
  }
  const QList<Mailbox> rows = store_->selectedMailboxes();
  if (rows.isEmpty()) {
    return;
  }
  const QList<QString> ids = subsets(rows).ids;
  const QString accounts = Format::plural(ids.size(), QStringLiteral("selected account"));
  QPointer<AccountsStore> store = store_;
  // Captures the ids and a weak store pointer by value and leaves the bar out, because the answer
  // may come after the bar has gone. Ticking other rows in the meantime does not change which
  // accounts are sent.
  const auto send = [store, ids, limit](qint64 number) {
    MailboxBulkBody body;
    body.action = limit ? QStringLiteral("set_limit") : QStringLiteral("set_sending_gap");
    body.ids = ids;
    (limit ? body.sendLimit : body.sendingGapMinutes) = number;
    startBulk(store, body);
  };
  if (limit) {
    // The field starts from the first selected row's value, even if the others differ, or from 50
    // when that row has none. The empty check above is what makes first() valid.
    BulkNumberModal::open(
        QStringLiteral("Set daily limit"),
        QStringLiteral("Campaign emails each of the %1 can send a day.").arg(accounts),
        QStringLiteral("Emails a day"), rows.first().sendLimit.value_or(50), 2000,
        QStringLiteral("Set limit"), send, model_);
  } else {
    BulkNumberModal::open(QStringLiteral("Set minimum wait"),
                          QStringLiteral("Least time between two campaign emails from each of the "
                                         "%1, across their campaigns. 0 leaves it to each "
                                         "campaign.")
                              .arg(accounts),
                          QStringLiteral("Minutes"), rows.first().sendingGapMinutes.value_or(0),
                          1440, QStringLiteral("Set minimum wait"), send, model_);
  }
}

// Like allTags but limited to the given rows, so the remove modal offers only tags that at least
// one selected account carries.
QList<QString> AccountsSelectionBar::selectedTags(const QList<Mailbox> &rows) {
  QList<QString> tags;
  for (const Mailbox &row : rows) {
    if (row.tags) {
      tags.append(*row.tags);
    }
  }
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

// Finds the value the tracking modal starts with. If all rows share one domain, that is it; if any
// differ, or none has a domain, the "track.{domain}" pattern is used. A row without a domain next
// to one that has it counts as a difference.
QString AccountsSelectionBar::commonTrackingDomain(const QList<Mailbox> &rows) {
  const QString fallback = QStringLiteral("track.{domain}");
  if (rows.isEmpty()) {
    return fallback;
  }
  const std::optional<QString> &first = rows.first().trackingDomain;
  for (const Mailbox &row : rows) {
    if (row.trackingDomain != first) {
      return fallback;
    }
  }
  return first.value_or(fallback);
}

void AccountsSelectionBar::openTags(TagsUse use) {
  if (store_.isNull() || model_.isNull()) {
    return;
  }
  const QList<Mailbox> rows = store_->selectedMailboxes();
  if (rows.isEmpty()) {
    return;
  }
  const QList<QString> ids = subsets(rows).ids;
  const QString accounts = Format::plural(ids.size(), QStringLiteral("selected account"));
  QString action;
  QString title;
  QString text;
  QList<QString> offered;
  ButtonVariant tone = ButtonVariant::primary;
  // The three uses differ in wording, action name and offered tags; removal also gets the danger
  // tone. The request is built the same way for all of them below.
  switch (use) {
  case TagsUse::add:
    action = QStringLiteral("add_tags");
    title = QStringLiteral("Add tags");
    text = QStringLiteral("To the %1.").arg(accounts);
    offered = allTags(*store_);
    break;
  case TagsUse::remove:
    action = QStringLiteral("remove_tags");
    title = QStringLiteral("Remove tags");
    text = QStringLiteral("From the %1.").arg(accounts);
    offered = selectedTags(rows);
    tone = ButtonVariant::danger;
    break;
  case TagsUse::bison:
    action = QStringLiteral("add_to_bison");
    title = QStringLiteral("Add to Bison");
    text = QStringLiteral("%1 into Email Bison, warm-up on, with these tags there. Each gets the "
                          "Bison tag here once it\u2019s in.")
               .arg(accounts);
    offered = allTags(*store_);
    // The text above says this tag is given once an account is in, so it is not offered as a
    // choice.
    offered.removeAll(QStringLiteral("Bison"));
    break;
  }
  QPointer<AccountsStore> store = store_;
  const auto send = [store, ids, action](const QStringList &tags) {
    MailboxBulkBody body;
    body.action = action;
    body.ids = ids;
    body.tags = QList<QString>(tags);
    startBulk(store, body);
  };
  BulkTagsModal::open(title, text, offered, title, tone, use != TagsUse::bison, send, model_);
}

void AccountsSelectionBar::openTracking() {
  if (store_.isNull() || model_.isNull()) {
    return;
  }
  const QList<Mailbox> rows = store_->selectedMailboxes();
  if (rows.isEmpty()) {
    return;
  }
  const QList<QString> ids = subsets(rows).ids;
  const QString accounts = Format::plural(ids.size(), QStringLiteral("selected account"));
  QPointer<AccountsStore> store = store_;
  // The host is optional and is passed on as received, so an answer without one reaches the
  // request as an unset domain.
  const auto send = [store, ids](const std::optional<QString> &host) {
    MailboxBulkBody body;
    body.action = QStringLiteral("set_tracking_domain");
    body.ids = ids;
    body.trackingDomain = host;
    startBulk(store, body);
  };
  BulkTrackingModal::open(QStringLiteral("For the %1. Leave it empty to remove it.").arg(accounts),
                          commonTrackingDomain(rows), AccountDetail::trackingHost(), send, model_);
}

void AccountsSelectionBar::moveToWorkspace() {
  // The role is checked again at the click, not just when the button was last shown. canMove also
  // covers a missing store, so the store can be used right after this check.
  if (model_.isNull() || model_->router() == nullptr || !canMove()) {
    return;
  }
  const Subsets sets = subsets(store_->selectedMailboxes());
  // The pick is handed to the router before the settings open, so it is already in place when the
  // migration tab appears.
  model_->router()->setMigrationPick(QStringList(sets.ids));
  model_->router()->openSettings(SettingsTab::migration);
}

// Moves the bar's look and contents down by the given amount without changing its size. What is
// added to the top margin is taken from the bottom one: a shift of 5 gives 17 and 7, still 24
// together. Margins are whole numbers, so 2.6 moves the contents by 3, while paintEvent draws the
// frame at the exact 2.6.
void AccountsSelectionBar::setShift(double shift) {
  if (shift_ == shift) {
    return;
  }
  shift_ = shift;
  const int moved = int(std::lround(shift));
  layout()->setContentsMargins(selectionBarPadding, selectionBarPadding + moved,
                               selectionBarPadding, selectionBarPadding - moved);
  update();
}

void AccountsSelectionBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  // The background moves with the contents, but the widget itself stays put, so any part of the
  // frame pushed past its edge is cut off.
  const QRectF frame = QRectF(rect()).translated(0, shift_);
  ControlPaint::fill(painter, frame, selectionBarRadius,
                     Palette::textPrimary.withOpacity(selectionBarTint).resolved(scheme));
  ControlPaint::strokeInside(painter, frame, selectionBarRadius,
                             Palette::borderSubtle.resolved(scheme));
}

} // namespace vto
