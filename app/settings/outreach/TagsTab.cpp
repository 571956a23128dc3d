/*
 * Lists the workspace's tags in a sortable table and starts their adding, editing and deleting.
 * Showing the tab or retrying after a failure runs load(), which fills list_; the signals of list_
 * then run sync(), the one place that hands rows, loading state and failures to the widgets. Edits
 * go through TagModal and deletes through the SettingsStore, and both are given tagsTabReload() to
 * fetch the list again instead of patching rows. Guarded pointers let that work outlive the tab.
 */
#include "settings/outreach/TagsTab.h"

#include "settings/ActionCard.h"
#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"
#include "settings/outreach/TagModal.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "models/tags/RequestsTags.h"
#include "models/tags/TagRow.h"
#include "tables/table/VtoTable.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int tagsTabSpacing = 12;
constexpr int tagsTabNoteSpacing = 12;
constexpr double tagsTabSkeleton = 0.6;

// Reloads the tab's list while the tab is there.
QCoro::Task<> tagsTabReload(QPointer<TagsTab> tab) {
  if (tab) {
    auto loading = tab->load();
    co_await loading;
  }
}

} // namespace

// With 2 accounts and 1 campaign both parts are joined; with 2 accounts and no campaign only the
// first is left, without " and ". Callers test for the empty result to choose another wording, so
// it must not become a text such as "0 accounts".
QString tagUsageText(const TagRow &row) {
  QStringList parts;
  if (row.accounts >= 1) {
    parts << Format::plural(row.accounts, QStringLiteral("account"), QStringLiteral("accounts"));
  }
  if (row.campaigns >= 1) {
    parts << Format::plural(row.campaigns, QStringLiteral("campaign"), QStringLiteral("campaigns"));
  }
  return parts.join(QStringLiteral(" and "));
}

// The role is read while the widgets are built: the New tag button, the row actions and the note
// follow the role held at that moment and aren't rebuilt by sync().
TagsTab::TagsTab(WorkspaceSession *session, SettingsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), session_(session), store_(store), model_(model),
      list_(new Resource<TagRowList>([](const TagRowList &) { return false; }, this)),
      sort_(VtoSort{QStringLiteral("label"), true}) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(tagsTabNoteSpacing);

  QWidget *actions = nullptr;
  if (mayEdit()) {
    actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    new_ = new VtoButton(QStringLiteral("New tag"), QString(Icons::plus), ButtonVariant::primary,
                         ButtonSize::sm);
    row->addWidget(new_);
    connect(new_, &VtoButton::clicked, this, [this] { openEditor(std::nullopt); });
  }

  body_ = new QWidget;
  auto *stack = new QVBoxLayout(body_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(tagsTabSpacing);
  // Without a model the table falls back to the system clock.
  table_ = new VtoTable<TagRow>(columns(), nullptr, model_ ? model_->clock() : Clock::system());
  table_->setAccessibleName(QStringLiteral("Tags"));
  table_->setFill(false);
  // The label is a tag's identity throughout: it keys the row here and addresses the update and
  // delete requests. Rows therefore need distinct labels.
  table_->setRowKey([](const TagRow &row) { return row.label; });
  table_->setRowName([](const TagRow &row) { return row.label; });
  table_->setSort(sort_);
  table_->setEmptyView(new VtoEmptyState(
      QString(Icons::tag), QStringLiteral("No tags yet"),
      QStringLiteral("Tags you add here, or on an account, show up here with how many accounts "
                     "carry them.")));
  if (mayEdit()) {
    table_->setActions([this](const TagRow &row) { return rowActions(row); });
  }
  // The chosen sort is stored first and then handed back to the table, so that sort() and the
  // table agree.
  connect(table_, &VtoTableBase::sortChanged, this, [this](const VtoSort &sort) {
    sort_ = sort;
    table_->setSort(sort_);
  });
  stack->addWidget(table_);

  column->addWidget(new ActionCard(
      QStringLiteral("Custom tags"),
      QStringLiteral("Group accounts by tag. A campaign can send from every account with a tag."),
      actions, body_));
  if (!mayEdit()) {
    note_ = mutedSmallText(QStringLiteral("Only owners and admins can change tags."));
    column->addWidget(note_);
  }
  // The card keeps its own height at the top of whatever room the tab is given.
  column->addStretch(1);

  // Both signals are needed, because sync() reads the refreshing flag as well as the value and the
  // error.
  connect(list_, &ResourceBase::stateChanged, this, &TagsTab::sync);
  connect(list_, &ResourceBase::refreshingChanged, this, &TagsTab::sync);
  // Puts the table in its starting state before the first load. It has to come after body_ and
  // table_ are made, as sync() uses both unchecked.
  sync();
}

TagsTab::~TagsTab() = default;

// The first column's key, "label", is also the key of the starting sort in the constructor, so the
// two must change together. The description column has no sort value, unlike the other three.
QList<VtoColumn<TagRow>> TagsTab::columns() {
  QList<VtoColumn<TagRow>> out;
  out << VtoColumn<TagRow>(QStringLiteral("label"), QStringLiteral("Tag"), ColumnWidth::flex(140),
                           ColumnAlign::start, tagsTabSkeleton,
                           [](CellBuilder &cell, const TagRow &row) {
                             cell.add(badgeCell(QStringLiteral("tag\n") + row.label, row.label,
                                                BadgeTone::neutral, false));
                           })
             .sortedBy([](const TagRow &row) { return VtoSortValue::text(row.label); });
  out << VtoColumn<TagRow>(QStringLiteral("description"), QStringLiteral("Description"),
                           ColumnWidth::flex(180), ColumnAlign::start, tagsTabSkeleton,
                           [](CellBuilder &cell, const TagRow &row) {
                             // A missing description and an empty one look the same, a dash.
                             const QString text = row.description.value_or(QString());
                             cell.text(text.isEmpty() ? QStringLiteral("-") : text,
                                       Tokens::Typography::small, Palette::textMuted);
                           });
  // Sorting uses the raw count and not the formatted text, so 10 comes after 9 and not before it.
  // The campaigns column does the same.
  out << VtoColumn<TagRow>(
             QStringLiteral("accounts"), QStringLiteral("Accounts"), ColumnWidth::fixed(100),
             ColumnAlign::end, tagsTabSkeleton,
             [](CellBuilder &cell, const TagRow &row) { cell.num(Format::num(row.accounts)); })
             .sortedBy([](const TagRow &row) { return VtoSortValue::number(row.accounts); });
  out << VtoColumn<TagRow>(
             QStringLiteral("campaigns"), QStringLiteral("Campaigns"), ColumnWidth::fixed(100),
             ColumnAlign::end, tagsTabSkeleton,
             [](CellBuilder &cell, const TagRow &row) { cell.num(Format::num(row.campaigns)); })
             .sortedBy([](const TagRow &row) { return VtoSortValue::number(row.campaigns); });
  return out;
}

// Without a session the answer is no, so the tab is then built read-only.
bool TagsTab::mayEdit() const {
  return session_ && session_->workspace().role.atLeast(Role::admin);
}

void TagsTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. They are skipped, so only a show made by the application loads the list.
  if (!event->spontaneous()) {
    QPointer<TagsTab> self(this);
    loading_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
      auto loading = tagsTabReload(self);
      co_await loading;
    });
  }
}

// Touches no widget itself: the result lands in list_, whose signals bring it to the table through
// sync().
QCoro::Task<> TagsTab::load() {
  auto loading = SettingsChanges::loadReported(list_, session_, [] { return Requests::tagRows(); });
  co_await loading;
}

// The handlers keep a copy of the row, since the reference is good only during this call, and a
// guarded pointer, since a click may come when the tab has gone. They act on the row as it was
// when its buttons were built.
QWidget *TagsTab::rowActions(const TagRow &row) {
  QPointer<TagsTab> self(this);
  return SettingsChanges::rowActions(
      {{QStringLiteral("Edit the tag ") + row.label, Icons::pencil,
        [self, row] {
          if (self) {
            self->openEditor(row);
          }
        }},
       {QStringLiteral("Delete the tag ") + row.label, Icons::trash, [self, row] {
          if (self) {
            self->confirmDelete(row);
          }
        }}});
}

// The editor may finish after the tab has gone, so its reload callback holds a guarded pointer and
// not `this`. The session and store may be null here; the editor tests them when saving.
void TagsTab::openEditor(const std::optional<TagRow> &row) {
  QPointer<TagsTab> self(this);
  TagModal::present(
      session_, store_, row, [self] { return tagsTabReload(self); }, model_);
}

void TagsTab::confirmDelete(const TagRow &row) {
  if (store_.isNull() || session_.isNull()) {
    return;
  }
  // The texts are fixed now: a reload while the question waits leaves them.
  const QString usage = tagUsageText(row);
  // A tag on 3 accounts and no campaign reads "It comes off 3 accounts." followed by the warning
  // about campaigns; an unused tag gets the short sentence alone.
  const QString body = usage.isEmpty()
                           ? QStringLiteral("Nothing has it yet.")
                           : QStringLiteral("It comes off ") + usage +
                                 QStringLiteral(". Campaigns that send from this tag lose those "
                                                "accounts.");
  QPointer<TagsTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  const QString label = row.label;
  // `self`, `session` and `label` are read again after the first co_await. They belong to the
  // lambda and not to the coroutine's frame, so the lambda must stay alive until the task ends.
  store_->run([self, session, label, body](CancelToken cancel) -> QCoro::Task<> {
    auto deleting = SettingsChanges::confirmAndSend(
        session, QStringLiteral("Delete the tag ") + quoted(label) + QStringLiteral("?"), body,
        QStringLiteral("Delete tag"), Requests::deleteTag(label), std::move(cancel));
    // The answer is awaited first and the session tested after it, because the session can go
    // during the wait. A false answer ends here with neither toast nor reload.
    if (!co_await deleting || !session) {
      co_return;
    }
    session->toast(QStringLiteral("Tag ") + quoted(label) + QStringLiteral(" deleted"));
    auto reloading = tagsTabReload(self);
    co_await reloading;
  });
}

// Safe to call at any time after construction, as it derives everything from the current state of
// list_. While the failure view shows, the table is hidden and keeps its last rows.
void TagsTab::sync() {
  const TagRowList *held = list_->value();
  QPointer<TagsTab> self(this);
  // The cast holds because the constructor gives body_ a QVBoxLayout; a layout of another kind
  // there would make it invalid.
  const bool failed = SettingsChanges::showFailure(
      error_, static_cast<QBoxLayout *>(body_->layout()), QStringLiteral("Couldn\u2019t load tags"),
      list_->error(), held == nullptr, list_->refreshing(), [self] {
        if (self) {
          self->loading_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
            auto loading = tagsTabReload(self);
            co_await loading;
          });
        }
      });
  table_->setVisible(!failed);
  if (!failed) {
    table_->setLoading(list_->isLoading());
    // No list yet is passed as nullopt, which keeps it apart from a loaded list with no tags in
    // it.
    table_->setRows(held != nullptr ? std::optional(held->items) : std::nullopt);
  }
}

} // namespace vto
