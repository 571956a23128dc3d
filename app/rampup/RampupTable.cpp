/*
 * Draws the rows the filter lets through and keeps the ticks, the empty view and the row buttons
 * in step with the store. Each signal does only the work it needs: rows and filter redo
 * everything, the selection redoes the ticks, the session and the model redo the role check. User
 * actions go the other way, into the store's selection, filter or caches, and what changed comes
 * back through the signals. `emptyShown_` and `editShown_` remember what the table was last given,
 * so that unchanged widgets are not built again.
 */
#include "rampup/RampupTable.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "rampup/RampupCaches.h"
#include "rampup/RampupColumns.h"
#include "rampup/RampupSelection.h"
#include "rampup/RampupStore.h"
#include "rampup/roadmaps/WarmupSettingsModal.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "models/workspace/Role.h"
#include "tables/layouts/SelectBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int rampupActionsPadding = 8;

} // namespace

RampupTable::RampupTable(RampupStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The column callbacks are held by the table's columns, so they reach this widget weakly and
  // read the selection at the time they are called.
  QPointer<RampupTable> self(this);
  table_ = new VtoTable<RampupItem>(
      RampupColumns::all(
          [self](const QString &id) {
            return self && self->store_ && self->store_->selection()->selected().contains(id);
          },
          [self](QWidget *parent) -> QWidget * {
            auto *box = new SelectBox(
                self && self->allTicked_,
                [self] {
                  if (self) {
                    self->tickAll();
                  }
                },
                parent);
            box->setAccessibleName(QStringLiteral("Select all mailboxes"));
            if (self) {
              // Held weakly, as the box belongs to the header; `showTicks` passes over it when it
              // is gone. A box made later starts from `allTicked_` and so agrees with the rows.
              self->selectAll_ = box;
            }
            return box;
          }),
      nullptr, model_ ? model_->clock() : Clock::system());
  table_->setAccessibleName(QStringLiteral("Ramp-up list"));
  table_->setFill(true);
  table_->setRowHeight(RampupColumns::rowHeight);
  table_->setActionsWidth(RampupColumns::actionsWidth);
  table_->setRowKey([](const RampupItem &item) { return item.mailboxId; });
  table_->setRowName([](const RampupItem &item) { return item.address; });
  table_->setIsSelected([this](const RampupItem &item) {
    return store_ && store_->selection()->selected().contains(item.mailboxId);
  });
  // A click can come without a hover before it, so it asks for the detail too. `open_` is read at
  // the click, which lets `setOnOpen` be called after construction.
  table_->setOnRowClick([this](const RampupItem &item) {
    if (store_) {
      store_->caches()->ensureDetail(item.mailboxId);
    }
    if (open_) {
      open_(item);
    }
  });
  table_->setOnRowHover([this](const RampupItem &item) {
    if (store_) {
      store_->caches()->ensureDetail(item.mailboxId);
    }
  });
  // The tick takes the click, with Shift for a range, in place of opening the roadmap.
  table_->setOnPieceClick(
      [this](const RampupItem &item, const PieceHit &hit, Qt::KeyboardModifiers modifiers) {
        if (store_ && hit.id == QLatin1String(RampupColumns::tickTarget)) {
          store_->selection()->toggle(item.mailboxId, modifiers.testFlag(Qt::ShiftModifier));
        }
      });
  column->addWidget(table_);

  if (store_) {
    const auto refresh = [this] { showAll(); };
    connect(&store_->list(), &ResourceBase::stateChanged, this, refresh);
    // The error view shows whether a retry is running, and that can change while the rows stay as
    // they are.
    connect(&store_->list(), &ResourceBase::refreshingChanged, this, refresh);
    connect(store_, &RampupStore::filterChanged, this, refresh);
    connect(store_, &RampupStore::sessionChanged, this, [this] { showRoles(); });
    connect(store_->selection(), &RampupSelection::selectedChanged, this, [this] { showTicks(); });
  }
  if (model_) {
    connect(model_, &AppModel::changed, this, [this] { showRoles(); });
  }
  showAll();
}

SelectBox *RampupTable::selectAllBox() const {
  return selectAll_.data();
}

void RampupTable::showAll() {
  if (store_.isNull()) {
    return;
  }
  const Resource<RampupList> &list = store_->list();
  table_->setLoading(list.isLoading());
  // No value and an empty list are kept apart: the first means nothing is held, the second that
  // the filter matched no row or the list has none.
  std::optional<QList<RampupItem>> rows =
      list.value() != nullptr ? std::optional(store_->filteredItems()) : std::nullopt;
  // Read before the rows are moved into the table, since the moved-from list no longer tells.
  const bool rowsShown = rows && !rows->isEmpty();
  table_->setRows(std::move(rows));
  showEmpty(rowsShown);
  showRoles();
  showTicks();
}

void RampupTable::showTicks() {
  if (store_.isNull()) {
    return;
  }
  const QSet<QString> &selected = store_->selection()->selected();
  const QList<RampupItem> shown =
      store_->list().value() != nullptr ? store_->filteredItems() : QList<RampupItem>();
  // `all_of` is true for an empty list, hence the first test: with no rows shown the box stays
  // off. Only shown rows count, so three shown with two ticked gives false, whatever is ticked
  // under another filter.
  allTicked_ = !shown.isEmpty() && std::all_of(shown.cbegin(), shown.cend(), [&](const auto &r) {
    return selected.contains(r.mailboxId);
  });
  // The boxes read the selection as the rows are drawn: a new drawing of the rows in view is
  // enough, with no new columns or keys for every row.
  table_->setIsSelected([this](const RampupItem &item) {
    return store_ && store_->selection()->selected().contains(item.mailboxId);
  });
  if (selectAll_) {
    selectAll_->setOn(allTicked_);
  }
}

void RampupTable::tickAll() {
  if (store_.isNull()) {
    return;
  }
  // Clearing drops the whole selection, ticks on hidden rows included. With only some rows ticked,
  // a press selects the rest first and a second press clears. The box itself is set later, by
  // `showTicks`.
  if (allTicked_) {
    store_->selection()->setSelected({});
  } else {
    store_->selection()->selectAllFiltered();
  }
}

void RampupTable::showEmpty(bool rowsShown) {
  const Resource<RampupList> &list = store_->list();
  // An error counts only while nothing is held; a failed reload over held rows leaves them in
  // view. It also goes before the filter when the view is chosen.
  const std::optional<APIError> error = list.value() == nullptr ? list.error() : std::nullopt;
  const RampupFilter &filter = store_->filter();
  const Empty kind = error ? Empty::error : filter.isAll() ? Empty::none : Empty::phase;
  // The phase is part of the key because its label stands in the view's title: going from one
  // phase to another needs a new view, while the other two kinds have one each.
  const std::pair<Empty, QString> wanted(kind, kind == Empty::phase ? filter.id() : QString());
  // The same view is kept and only its error and retry state are brought up to date, so the button
  // under the pointer is not replaced during a retry.
  if (emptyShown_ == wanted) {
    if (auto *state = table_->findChild<VtoErrorState *>()) {
      state->setRetrying(list.refreshing());
      if (error) {
        state->setError(*error);
      }
    }
    return;
  }
  if (rowsShown && !emptyShown_) {
    // The first empty view waits until the rows run out (every change of the rows comes
    // through here): a page opening on its rows does not build and lay out a hidden one.
    return;
  }
  // Once a first view was built, a change of kind or phase replaces it even while rows are shown,
  // so it already fits when they run out.
  emptyShown_ = wanted;
  switch (kind) {
  case Empty::error: {
    auto *state = new VtoErrorState(QStringLiteral("Couldn\u2019t load the roadmaps"), *error,
                                    list.refreshing());
    connect(state, &VtoErrorState::retry, this, [this] {
      if (store_) {
        QPointer<RampupStore> store = store_;
        // Run as the store's work, so the reload goes on when this table is closed in the
        // meantime.
        store_->run([store](CancelToken cancel) -> QCoro::Task<> {
          if (store) {
            auto loading = store->load(std::move(cancel));
            co_await loading;
          }
        });
      }
    });
    table_->setEmptyView(state);
    break;
  }
  case Empty::none: {
    auto *go = new VtoButton(QStringLiteral("Go to Accounts"), QString(Icons::accounts),
                             ButtonVariant::secondary, ButtonSize::md);
    connect(go, &VtoButton::clicked, this, [this] {
      if (model_ && model_->router()) {
        model_->router()->go(Page::accounts);
      }
    });
    table_->setEmptyView(new VtoEmptyState(
        QString(Icons::rampup), QStringLiteral("No accounts yet"),
        QStringLiteral("Accounts you connect on the Accounts page join their template here on "
                       "day 1, from warm-up to full sending."),
        go));
    break;
  }
  case Empty::phase: {
    auto *all = new VtoButton(QStringLiteral("Show all"), std::nullopt, ButtonVariant::ghost,
                              ButtonSize::md);
    connect(all, &VtoButton::clicked, this, [this] {
      if (store_ && !store_->filter().isAll()) {
        store_->setFilter(RampupFilter::all());
      }
    });
    // Reached only under a filter that isn't "all", which is why `phase` can be read here without
    // a test.
    table_->setEmptyView(new VtoEmptyState(QString(Icons::filter),
                                           QStringLiteral("No ") + filter.phase->label().toLower() +
                                               QStringLiteral(" accounts"),
                                           QStringLiteral("Try another filter."), all));
    break;
  }
  }
}

void RampupTable::showRoles() {
  WorkspaceSession *session = store_ ? store_->session() : nullptr;
  const bool edit = session != nullptr && session->workspace().role.atLeast(Role::member);
  // An empty optional equals neither true nor false, so the first call always sets the actions.
  // After that only a real change of the role's rights touches the table.
  if (editShown_ == edit) {
    return;
  }
  editShown_ = edit;
  if (edit) {
    table_->setActions([this](const RampupItem &item) { return rowActions(item); });
  } else {
    table_->setActions({});
  }
}

QWidget *RampupTable::rowActions(const RampupItem &item) {
  auto *box = new QWidget;
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, rampupActionsPadding, 0);
  row->addStretch();
  auto *settings =
      new VtoIconButton(QStringLiteral("Warm-up settings"), QString(Icons::slidersHorizontal),
                        ButtonVariant::ghost, ButtonSize::sm, false, TooltipPlacement::bottom);
  // The item is captured as a copy, because the row it came from can be replaced while the button
  // exists. The settings open with the values the row had when the button was made.
  connect(settings, &VtoIconButton::clicked, this, [this, item] {
    if (model_) {
      WarmupSettingsModal::open(item, store_, model_);
    }
  });
  row->addWidget(settings, 0, Qt::AlignVCenter);
  return box;
}

} // namespace vto
