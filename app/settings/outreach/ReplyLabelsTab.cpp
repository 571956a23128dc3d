/*
 * Shows the workspace's reply labels in a table and, for those who may edit, swaps it for a second
 * table of archived ones. Two resources, live_ and old_, hold the lists, and each change in them
 * runs sync(), which fills the tables and picks the visible view. load() fetches the live list
 * first and the archived one only while that view is on. Edits, deletions and restores never touch
 * the rows directly: they send a request through the store's tasks and then reload. Those tasks
 * hold guarded pointers, since the tab can go while they wait.
 */
#include "settings/outreach/ReplyLabelsTab.h"

#include "settings/ActionCard.h"
#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"
#include "settings/outreach/LabelModal.h"
#include "settings/outreach/LabelSentiment.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "models/settings/ManagedLabel.h"
#include "models/settings/RequestsSettings.h"
#include "tables/table/VtoTable.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int replyLabelsSpacing = 12;
constexpr double replyLabelsPadding = 24;
constexpr double replyLabelsSkeleton = 0.6;

QString replyLabelsReplies(qint64 replies) {
  return Format::plural(replies, QStringLiteral("reply"), QStringLiteral("replies"));
}

// The first text joins sentiment and name, so two labels with the same name but different
// sentiments get different ones: "Later" as neutral gives "label", "neutral" and "Later" on three
// lines.
CellCustom replyLabelsBadge(const ManagedLabel &label) {
  return badgeCell(QStringLiteral("label\n") + label.sentiment + QLatin1Char('\n') + label.name,
                   label.name, LabelSentiment::tone(label.sentiment), false);
}

void replyLabelsSmall(CellBuilder &cell, const QString &text, ThemedColor color) {
  cell.text(text, Tokens::Typography::small, color);
}

// Reloads the tab's lists while the tab is there.
QCoro::Task<> replyLabelsReload(QPointer<ReplyLabelsTab> tab) {
  // With the tab gone this ends at once and the caller carries on, for example with its toast.
  if (tab) {
    auto loading = tab->load();
    co_await loading;
  }
}

// Restores `label`, reloads and says so; the work of Restore and of Undo.
QCoro::Task<> replyLabelsRestore(QPointer<WorkspaceSession> session, QPointer<ReplyLabelsTab> tab,
                                 ManagedLabel label, CancelToken cancel) {
  auto sending =
      SettingsChanges::sendReported(session, Requests::restoreLabel(label.key), std::move(cancel));
  // Without success there is nothing to reload and no "restored" toast.
  if (!co_await sending) {
    co_return;
  }
  auto reloading = replyLabelsReload(tab);
  co_await reloading;
  // The session is tested again because it may have gone during either wait above.
  if (session) {
    session->toast(QStringLiteral("Label ") + quoted(label.name) + QStringLiteral(" restored"));
  }
}

} // namespace

ReplyLabelsTab::ReplyLabelsTab(WorkspaceSession *session, SettingsStore *store, AppModel *model,
                               QWidget *parent)
    : QWidget(parent), session_(session), store_(store), model_(model),
      live_(new Resource<ManagedLabelList>([](const ManagedLabelList &) { return false; }, this)),
      old_(new Resource<ManagedLabelList>([](const ManagedLabelList &) { return false; }, this)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Both tables share one clock: the model's, or the system's when there is no model.
  Clock &clock = model_ ? model_->clock() : Clock::system();

  // The live view: the labels in use.
  liveView_ = new QWidget;
  auto *liveColumn = new QVBoxLayout(liveView_);
  liveColumn->setContentsMargins(0, 0, 0, 0);
  liveColumn->setSpacing(replyLabelsSpacing);
  QWidget *actions = nullptr;
  // mayEdit() is asked while the widgets are built. For other users the New label and Archived
  // buttons and the whole archived view are never created, so their pointers stay null and later
  // code has to test them.
  if (mayEdit()) {
    actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    new_ = new VtoButton(QStringLiteral("New label"), QString(Icons::plus), ButtonVariant::primary,
                         ButtonSize::sm);
    row->addWidget(new_);
    connect(new_, &VtoButton::clicked, this, [this] { openEditor(std::nullopt); });
  }
  liveBody_ = new QWidget;
  auto *liveStack = new QVBoxLayout(liveBody_);
  liveStack->setContentsMargins(0, 0, 0, 0);
  liveStack->setSpacing(replyLabelsSpacing);
  liveTable_ = new VtoTable<ManagedLabel>(liveColumns(), nullptr, clock);
  liveTable_->setAccessibleName(QStringLiteral("Reply labels"));
  liveTable_->setFill(false);
  liveTable_->setRowKey([](const ManagedLabel &label) { return label.key; });
  liveTable_->setRowName([](const ManagedLabel &label) { return label.name; });
  liveTable_->setEmptyView(new VtoEmptyState(QString(Icons::tag), QStringLiteral("No reply labels"),
                                             QStringLiteral("Labels you add show up here.")));
  if (mayEdit()) {
    liveTable_->setActions([this](const ManagedLabel &label) { return liveActions(label); });
  }
  liveStack->addWidget(liveTable_);
  if (mayEdit()) {
    // The title starts empty because sync() writes it, with the count, each time the live list
    // changes.
    archive_ =
        new VtoButton(QString(), QString(Icons::archive), ButtonVariant::ghost, ButtonSize::sm);
    liveStack->addWidget(archive_, 0, Qt::AlignLeft);
    connect(archive_, &VtoButton::clicked, this, [this] {
      // The flag has to be set before the load starts, since load() leaves out the archived list
      // while it is false.
      setShowArchived(true);
      startLoad();
    });
  }
  liveColumn->addWidget(new ActionCard(
      QStringLiteral("Reply labels"),
      QStringLiteral("Every reply gets a label. Positive ones count as opportunities, negative "
                     "ones stop the follow-ups."),
      actions, liveBody_));
  if (!mayEdit()) {
    note_ = mutedSmallText(QStringLiteral("Only owners and admins can change reply labels."));
    liveColumn->addWidget(note_);
  }
  column->addWidget(liveView_);

  // The archived view, only for those who may change labels.
  if (mayEdit()) {
    auto *archivedBody = new QWidget;
    auto *archivedStack = new QVBoxLayout(archivedBody);
    archivedStack->setContentsMargins(0, 0, 0, 0);
    archivedStack->setSpacing(replyLabelsSpacing);
    oldTable_ = new VtoTable<ManagedLabel>(archivedColumns(), nullptr, clock);
    oldTable_->setAccessibleName(QStringLiteral("Archived labels"));
    oldTable_->setFill(false);
    oldTable_->setRowKey([](const ManagedLabel &label) { return label.key; });
    oldTable_->setRowName([](const ManagedLabel &label) { return label.name; });
    oldTable_->setEmptyView(
        new VtoEmptyState(QString(Icons::archive), QStringLiteral("Nothing archived"),
                          QStringLiteral("Deleted labels wait here for 30 days.")));
    oldTable_->setActions([this](const ManagedLabel &label) { return archivedActions(label); });
    archivedStack->addWidget(oldTable_);
    back_ = new VtoButton(QStringLiteral("Back to labels"), std::nullopt, ButtonVariant::ghost,
                          ButtonSize::sm);
    archivedStack->addWidget(back_, 0, Qt::AlignLeft);
    // Going back needs no load: a restore or a deletion in the archived view has already reloaded
    // the live list.
    connect(back_, &VtoButton::clicked, this, [this] { setShowArchived(false); });
    // The card sits in a view of its own: its shadow is drawn by a sibling, which must hide
    // with it.
    archivedView_ = new QWidget;
    auto *archivedColumn = new QVBoxLayout(archivedView_);
    archivedColumn->setContentsMargins(0, 0, 0, 0);
    archivedColumn->addWidget(new VtoCard(
        QStringLiteral("Archived labels"),
        QStringLiteral("Deleted labels wait here for 30 days, then go for good and come off their "
                       "replies."),
        false, replyLabelsPadding, archivedBody));
    column->addWidget(archivedView_);
    // Both tables report to setSort(), so a sort picked in one view is still there after switching
    // to the other.
    connect(oldTable_, &VtoTableBase::sortChanged, this,
            [this](const VtoSort &sort) { setSort(sort); });
  }
  connect(liveTable_, &VtoTableBase::sortChanged, this,
          [this](const VtoSort &sort) { setSort(sort); });
  // The cards keep their own heights at the top of whatever room the tab is given.
  column->addStretch(1);

  // sync() reads the value, the error and the refreshing flag of these resources, so it listens to
  // both signals. The casts give the list the base type that declares them.
  for (ResourceBase *resource :
       {static_cast<ResourceBase *>(live_), static_cast<ResourceBase *>(old_)}) {
    connect(resource, &ResourceBase::stateChanged, this, &ReplyLabelsTab::sync);
    connect(resource, &ResourceBase::refreshingChanged, this, &ReplyLabelsTab::sync);
  }
  // This first run hides the archived view, which would otherwise show below the live one until a
  // resource changes.
  sync();
}

ReplyLabelsTab::~ReplyLabelsTab() = default;

QList<VtoColumn<ManagedLabel>> ReplyLabelsTab::liveColumns() {
  QList<VtoColumn<ManagedLabel>> out;
  out << VtoColumn<ManagedLabel>(QStringLiteral("name"), QStringLiteral("Label"),
                                 ColumnWidth::flex(200), ColumnAlign::start, replyLabelsSkeleton,
                                 [](CellBuilder &cell, const ManagedLabel &label) {
                                   cell.add(replyLabelsBadge(label));
                                   if (label.builtIn) {
                                     replyLabelsSmall(cell, QStringLiteral("Built-in"),
                                                      Palette::textMuted);
                                   }
                                 })
             .sortedBy([](const ManagedLabel &label) { return VtoSortValue::text(label.name); });
  // Sorting uses sortNumber() and not the shown word. Ascending gives positive (0), neutral (1),
  // negative (2), where the alphabet would put negative first.
  out << VtoColumn<ManagedLabel>(QStringLiteral("sentiment"), QStringLiteral("Sentiment"),
                                 ColumnWidth::fixed(100), ColumnAlign::start, replyLabelsSkeleton,
                                 [](CellBuilder &cell, const ManagedLabel &label) {
                                   replyLabelsSmall(cell, LabelSentiment::shown(label.sentiment),
                                                    Palette::textSecondary);
                                 })
             .sortedBy([](const ManagedLabel &label) {
               return VtoSortValue::number(LabelSentiment::sortNumber(label.sentiment));
             });
  out << VtoColumn<ManagedLabel>(
      QStringLiteral("description"), QStringLiteral("Description"), ColumnWidth::flex(160),
      ColumnAlign::start, replyLabelsSkeleton, [](CellBuilder &cell, const ManagedLabel &label) {
        // A missing description and an empty one both show as a dash.
        const QString text = label.description.value_or(QString());
        replyLabelsSmall(cell, text.isEmpty() ? QStringLiteral("-") : text, Palette::textMuted);
      });
  out << VtoColumn<ManagedLabel>(
      QStringLiteral("ai"), QStringLiteral("AI"), ColumnWidth::fixed(64), ColumnAlign::start,
      replyLabelsSkeleton, [](CellBuilder &cell, const ManagedLabel &label) {
        replyLabelsSmall(cell, label.useWithAi ? QStringLiteral("On") : QStringLiteral("Off"),
                         Palette::textMuted);
      });
  // The cell shows formatted text but sorts on the raw count, so 9 comes before 12, which text
  // order would reverse.
  out << VtoColumn<ManagedLabel>(QStringLiteral("replies"), QStringLiteral("Replies"),
                                 ColumnWidth::fixed(80), ColumnAlign::end, replyLabelsSkeleton,
                                 [](CellBuilder &cell, const ManagedLabel &label) {
                                   cell.num(Format::num(label.replies));
                                 })
             .sortedBy(
                 [](const ManagedLabel &label) { return VtoSortValue::number(label.replies); });
  return out;
}

// Only the name column can be sorted here. The last column exists in this table alone, because it
// is worked out from archivedAt.
QList<VtoColumn<ManagedLabel>> ReplyLabelsTab::archivedColumns() {
  QList<VtoColumn<ManagedLabel>> out;
  out << VtoColumn<ManagedLabel>(QStringLiteral("name"), QStringLiteral("Label"),
                                 ColumnWidth::flex(200), ColumnAlign::start, replyLabelsSkeleton,
                                 [](CellBuilder &cell, const ManagedLabel &label) {
                                   cell.add(replyLabelsBadge(label));
                                 })
             .sortedBy([](const ManagedLabel &label) { return VtoSortValue::text(label.name); });
  out << VtoColumn<ManagedLabel>(
      QStringLiteral("replies"), QStringLiteral("Replies"), ColumnWidth::fixed(90),
      ColumnAlign::end, replyLabelsSkeleton,
      [](CellBuilder &cell, const ManagedLabel &label) { cell.num(Format::num(label.replies)); });
  out << VtoColumn<ManagedLabel>(
      QStringLiteral("gone"), QStringLiteral("Goes for good"), ColumnWidth::fixed(130),
      ColumnAlign::start, replyLabelsSkeleton, [](CellBuilder &cell, const ManagedLabel &label) {
        replyLabelsSmall(cell, Format::dayMonthYearAfter30Days(label.archivedAt),
                         Palette::textMuted);
      });
  return out;
}

// Builds the question's text from the reply count. With 0 replies it ends at "so you can restore
// it."; with 3 it goes on with "; its 3 replies keep it until then." The full stop is added last
// so that it fits both.
QString ReplyLabelsTab::deleteBody(const ManagedLabel &label) {
  QString body = QStringLiteral(
      "No new reply can get it. It moves to Archived for 30 days, so you can restore it");
  if (label.replies >= 1) {
    body += QStringLiteral("; its ") + replyLabelsReplies(label.replies) +
            QStringLiteral(" keep it until then");
  }
  return body + QLatin1Char('.');
}

// With 0 replies only the warning is left. With 2 it first says that the label comes off 2
// replies.
QString ReplyLabelsTab::deleteForGoodBody(const ManagedLabel &label) {
  if (label.replies >= 1) {
    return QStringLiteral("It comes off ") + replyLabelsReplies(label.replies) +
           QStringLiteral(", which go back to no label. This can\u2019t be undone.");
  }
  return QStringLiteral("This can\u2019t be undone.");
}

// A missing session counts as no permission. The role is read afresh on each call, so the answer
// can differ from the one the widgets were built with.
bool ReplyLabelsTab::mayEdit() const {
  return session_ && session_->workspace().role.atLeast(Role::admin);
}

void ReplyLabelsTab::setShowArchived(bool shown) {
  // Asking for the archived view without permission turns it off, so load() does not fetch that
  // list either.
  showArchived_ = shown && mayEdit();
  sync();
}

void ReplyLabelsTab::setSort(const std::optional<VtoSort> &sort) {
  sort_ = sort;
  liveTable_->setSort(sort_);
  if (oldTable_ != nullptr) {
    oldTable_->setSort(sort_);
  }
}

void ReplyLabelsTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, such as when a minimised window is
  // restored, and do not reload. Being shown by the app does, and that also starts the first load,
  // as the constructor starts none.
  if (!event->spontaneous()) {
    startLoad();
  }
}

// Starts a load from places that cannot wait for one: the show event, the Archived button and the
// retry callback of the error view. The handle is kept in loading_.
void ReplyLabelsTab::startLoad() {
  QPointer<ReplyLabelsTab> self(this);
  loading_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
    auto loading = replyLabelsReload(self);
    co_await loading;
  });
}

QCoro::Task<> ReplyLabelsTab::load() {
  QPointer<ReplyLabelsTab> self(this);
  auto loadingLive =
      SettingsChanges::loadReported(live_, session_, [] { return Requests::managedLabels(false); });
  co_await loadingLive;
  // The tab may have been destroyed during the wait, so `self` is tested before any member is
  // read. showArchived_ is read only now, so a view opened or closed while the live list was
  // loading still counts.
  if (!self || !showArchived_) {
    co_return;
  }
  auto loadingOld =
      SettingsChanges::loadReported(old_, session_, [] { return Requests::managedLabels(true); });
  co_await loadingOld;
}

QWidget *ReplyLabelsTab::liveActions(const ManagedLabel &label) {
  QPointer<ReplyLabelsTab> self(this);
  // The callbacks keep their own copy of the label, so they do not depend on the row it came from,
  // which a reload may replace.
  QList<SettingsChanges::RowAction> actions{
      {QStringLiteral("Edit the label ") + label.name, Icons::pencil, [self, label] {
         if (self) {
           self->openEditor(label);
         }
       }}};
  // Built-in labels can be edited but not deleted, so they get the pencil alone.
  if (!label.builtIn) {
    actions.append({QStringLiteral("Delete the label ") + label.name, Icons::trash, [self, label] {
                      if (self) {
                        self->deleteLabel(label);
                      }
                    }});
  }
  return SettingsChanges::rowActions(actions);
}

// Restoring is sent straight away, while deleting for good asks first, in deleteForGood().
QWidget *ReplyLabelsTab::archivedActions(const ManagedLabel &label) {
  QPointer<ReplyLabelsTab> self(this);
  return SettingsChanges::rowActions(
      {{QStringLiteral("Restore the label ") + label.name, Icons::archiveRestore,
        [self, label] {
          if (self) {
            self->restore(label);
          }
        }},
       {QStringLiteral("Delete the label ") + label.name + QStringLiteral(" for good"),
        Icons::trash, [self, label] {
          if (self) {
            self->deleteForGood(label);
          }
        }}});
}

void ReplyLabelsTab::openEditor(const std::optional<ManagedLabel> &label) {
  // The editor calls this back after a save, perhaps when the tab is gone. `self` is passed on as
  // an argument, so the reload holds its own guarded copy.
  QPointer<ReplyLabelsTab> self(this);
  LabelModal::present(
      session_, store_, label, [self] { return replyLabelsReload(self); }, model_);
}

// Archives the label after a confirmation, reloads, then offers Undo in a toast. The store runs
// the task, and nothing in it uses `this`, so leaving the tab does not break it.
void ReplyLabelsTab::deleteLabel(const ManagedLabel &label) {
  if (store_.isNull() || session_.isNull()) {
    return;
  }
  QPointer<ReplyLabelsTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  QPointer<SettingsStore> store = store_;
  const QString body = deleteBody(label);
  store_->run([self, session, store, label, body](CancelToken cancel) -> QCoro::Task<> {
    // The `false` asks for the kind of deletion that can be restored; deleteForGood() passes
    // `true`.
    auto deleting = SettingsChanges::confirmAndSend(
        session, QStringLiteral("Delete the label ") + quoted(label.name) + QStringLiteral("?"),
        body, QStringLiteral("Delete label"), Requests::deleteLabel(label.key, false),
        std::move(cancel));
    // Unless the deletion was confirmed and went through, the lists stay as they are and no toast
    // appears.
    if (!co_await deleting) {
      co_return;
    }
    auto reloading = replyLabelsReload(self);
    co_await reloading;
    if (!session) {
      co_return;
    }
    // The toast can outlive both this task and the tab, so Undo holds guarded pointers and starts
    // a new task in the store. If the tab has gone by then, the label is still restored and only
    // the reload is left out.
    Toasts::Action undo{QStringLiteral("Undo"), session.data(), [session, store, self, label] {
                          if (store) {
                            store->run([session, self, label](CancelToken cancel) {
                              return replyLabelsRestore(session, self, label, cancel);
                            });
                          }
                        }};
    session->toast(QStringLiteral("Deleted ") + quoted(label.name) +
                       QStringLiteral(". It\u2019s in Archived."),
                   Toasts::Tone::standard, undo);
  });
}

void ReplyLabelsTab::restore(const ManagedLabel &label) {
  if (store_.isNull()) {
    return;
  }
  QPointer<ReplyLabelsTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  // This is the same work as Undo in deleteLabel(), so both give the same reload and toast.
  store_->run([session, self, label](CancelToken cancel) {
    return replyLabelsRestore(session, self, label, cancel);
  });
}

void ReplyLabelsTab::deleteForGood(const ManagedLabel &label) {
  if (store_.isNull() || session_.isNull()) {
    return;
  }
  QPointer<ReplyLabelsTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  // The text is built before the task starts, from the reply count in the row that was clicked.
  const QString body = deleteForGoodBody(label);
  store_->run([self, session, label, body](CancelToken cancel) -> QCoro::Task<> {
    auto deleting = SettingsChanges::confirmAndSend(
        session, QStringLiteral("Delete ") + quoted(label.name) + QStringLiteral(" for good?"),
        body, QStringLiteral("Delete for good"), Requests::deleteLabel(label.key, true),
        std::move(cancel));
    if (!co_await deleting) {
      co_return;
    }
    auto reloading = replyLabelsReload(self);
    co_await reloading;
    // The toast has no Undo, in line with the warning in the question.
    if (session) {
      session->toast(QStringLiteral("Label ") + quoted(label.name) +
                     QStringLiteral(" deleted for good"));
    }
  });
}

// Brings every widget in line with the flag and the two resources. It changes neither, so it can
// run as often as they signal.
void ReplyLabelsTab::sync() {
  // Both conditions are needed: with the flag set but no archived view, hiding the live view would
  // leave the tab blank.
  const bool archived = showArchived_ && archivedView_ != nullptr;
  liveView_->setVisible(!archived);
  if (archivedView_ != nullptr) {
    archivedView_->setVisible(archived);
  }

  const ManagedLabelList *held = live_->value();
  QPointer<ReplyLabelsTab> self(this);
  // The result decides whether the table shows. The call is told whether any list is held and
  // whether a refresh is running, as well as the error. The cast is valid because the constructor
  // gave liveBody_ a QVBoxLayout.
  const bool failed =
      SettingsChanges::showFailure(error_, static_cast<QBoxLayout *>(liveBody_->layout()),
                                   QStringLiteral("Couldn\u2019t load reply labels"),
                                   live_->error(), held == nullptr, live_->refreshing(), [self] {
                                     if (self) {
                                       self->startLoad();
                                     }
                                   });
  liveTable_->setVisible(!failed);
  if (!failed) {
    liveTable_->setLoading(live_->isLoading());
    // No rows at all and an empty list are kept apart: nullopt means that nothing is loaded yet,
    // an empty list that there are no labels.
    liveTable_->setRows(held != nullptr ? std::optional(held->items) : std::nullopt);
  }
  if (archive_ != nullptr) {
    // The count comes with the live list, so the button is right without loading the archived one.
    // It is hidden at 0, which includes the time before the first load.
    const qint64 count = held != nullptr ? held->archivedCount : 0;
    archive_->setTitle(QStringLiteral("Archived (") + Format::num(count) + QLatin1Char(')'));
    archive_->setVisible(count > 0);
  }
  // The archived table is filled even while its view is hidden, so it already has the last loaded
  // rows when opened again.
  if (oldTable_ != nullptr) {
    const ManagedLabelList *old = old_->value();
    oldTable_->setLoading(old_->isLoading());
    oldTable_->setRows(old != nullptr ? std::optional(old->items) : std::nullopt);
  }
}

} // namespace vto
