/*
 * Shows the current workspace with a switcher and, when opened, the list of workspaces with a bulk
 * mode for deleting several. The state is small: opened, bulk mode and the set of ticked ids.
 * Clicks change that state and then call rebuild(), which throws the card's content away and
 * builds it again from the state and the model. The model's change signal takes the same path
 * through modelChanged(), which first drops ticks of workspaces that are gone. Deleting is handed
 * to a modal, which calls back to end bulk mode.
 */
#include "settings/account/WorkspacesCard.h"

#include "settings/account/DeleteWorkspacesModal.h"
#include "settings/account/WorkspaceRow.h"

#include "core/AppModel.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoSelect.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/images/WorkspaceMark.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

constexpr double workspacesCardPadding = 24;
constexpr int workspacesCardSpacing = 12;
constexpr double workspacesCardMark = 32;
constexpr int workspacesCardSwitchWidth = 160;
// Used between the rows and also between the two text lines of the header.
constexpr int workspacesCardRowSpacing = 2;

// The hairline between the header and the rows.
class WorkspacesCardDivider final : public QWidget {
public:
  WorkspacesCardDivider() { setFixedHeight(1); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::borderDefault, this));
  }
};

} // namespace

// Only the column inside body_ is ever rebuilt; the VtoCard around it stays. The direct call to
// modelChanged() fills the card for the first time, without waiting for a signal, and also runs
// without a model, which gives an empty list.
WorkspacesCard::WorkspacesCard(AppModel *model, QWidget *parent) : QWidget(parent), model_(model) {
  body_ = new QWidget;
  auto *column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(workspacesCardSpacing);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new VtoCard(QStringLiteral("Workspaces"),
                                QStringLiteral("The workspace you're in. Manage shows the rest."),
                                false, workspacesCardPadding, body_));
  if (model_) {
    connect(model_, &AppModel::changed, this, &WorkspacesCard::modelChanged);
  }
  modelChanged();
}

WorkspacesCard::~WorkspacesCard() = default;

// Takes the list by value and sorts that copy. The sort is stable, so workspaces whose names
// compare equal keep the order they came in. With beta, Alpha and zeta, and zeta current, the
// result is zeta, Alpha, beta.
QList<WorkspaceSummary> WorkspacesCard::sorted(QList<WorkspaceSummary> list,
                                               const std::optional<WorkspaceSummary> &current) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(list.begin(), list.end(),
                   [&](const WorkspaceSummary &a, const WorkspaceSummary &b) {
                     if (current) {
                       const bool aCurrent = a.slug == current->slug;
                       const bool bCurrent = b.slug == current->slug;
                       // Decides only when exactly one of the two is current; otherwise the names
                       // do, which keeps the ordering consistent for std::stable_sort.
                       if (aCurrent != bCurrent) {
                         return aCurrent;
                       }
                     }
                     return collator.compare(a.name, b.name) < 0;
                   });
  return list;
}

// Empty when the model is gone or holds no stored session, so callers need no check of their own.
QList<WorkspaceSummary> WorkspacesCard::workspaces() const {
  if (!model_ || !model_->stored()) {
    return {};
  }
  return sorted(model_->stored()->workspaces, model_->current());
}

QList<WorkspaceSummary> WorkspacesCard::owned() const {
  QList<WorkspaceSummary> out;
  for (const WorkspaceSummary &workspace : workspaces()) {
    if (workspace.role.rawValue == Role::owner.rawValue) {
      out << workspace;
    }
  }
  return out;
}

// Rebuilds even when the ids are unchanged, because a name, a role or the current workspace may
// differ. The ids are compared in the card's order, so a mere reordering also runs the filter,
// which then keeps every tick. On the first call ids_ has no value and there is nothing to filter.
void WorkspacesCard::modelChanged() {
  QStringList ids;
  for (const WorkspaceSummary &workspace : workspaces()) {
    ids << workspace.id;
  }
  // Ticks keep only workspaces still listed.
  if (ids_ && *ids_ != ids) {
    QSet<QString> kept;
    for (const QString &id : std::as_const(picked_)) {
      if (ids.contains(id)) {
        kept.insert(id);
      }
    }
    picked_ = kept;
  }
  ids_ = ids;
  rebuild();
}

// Closing also leaves bulk mode and forgets the ticks, so the card reopens as a plain list.
void WorkspacesCard::toggleOpen() {
  open_ = !open_;
  if (!open_) {
    bulk_ = false;
    picked_.clear();
  }
  rebuild();
}

void WorkspacesCard::setBulk(bool bulk) {
  bulk_ = bulk;
  if (!bulk_) {
    picked_.clear();
  }
  rebuild();
}

void WorkspacesCard::toggleAll() {
  const QList<WorkspaceSummary> mine = owned();
  // Equal counts are read as everything ticked. With three owned workspaces and one ticked, the
  // first click ticks all three and the next one clears them.
  if (picked_.size() == mine.size()) {
    picked_.clear();
  } else {
    picked_.clear();
    for (const WorkspaceSummary &workspace : mine) {
      picked_.insert(workspace.id);
    }
  }
  rebuild();
}

// Walks workspaces() rather than picked_, since the set has no order and holds only ids, while the
// modal needs the summaries.
void WorkspacesCard::askDelete() {
  QList<WorkspaceSummary> chosen;
  for (const WorkspaceSummary &workspace : workspaces()) {
    if (picked_.contains(workspace.id)) {
      chosen << workspace;
    }
  }
  // The modal requires at least one workspace.
  if (chosen.isEmpty()) {
    return;
  }
  // The card may be destroyed while the modal is still open, so the callback holds a guarded
  // pointer instead of a bare this.
  QPointer<WorkspacesCard> self(this);
  DeleteWorkspacesModal::present(
      chosen,
      [self] {
        // Runs after failures too, so a workspace that could not be deleted loses its tick as
        // well. Cancel does not call back, which leaves bulk mode and the ticks as they were.
        if (self) {
          self->picked_.clear();
          self->bulk_ = false;
          self->rebuild();
        }
      },
      model_);
}

void WorkspacesCard::tap(const WorkspaceSummary &workspace) {
  if (!bulk_) {
    if (model_) {
      model_->switchWorkspace(workspace);
    }
    return;
  }
  // Needed here because rebuild() connects the click of every row, including those that are not
  // owned.
  if (workspace.role.rawValue != Role::owner.rawValue) {
    return;
  }
  // QSet::remove returns false when the id was not in the set, so one lookup serves both ticking
  // and unticking.
  if (!picked_.remove(workspace.id)) {
    picked_.insert(workspace.id);
  }
  rebuild();
}

void WorkspacesCard::rebuild() {
  // Built afresh on every change; what goes is deleted later, as the click that changed the
  // state may still be running in one of its buttons.
  auto *column = static_cast<QVBoxLayout *>(body_->layout());
  // takeAt() passes ownership of the layout item to the caller, and deleting the item does not
  // delete its widget; each needs its own release.
  while (QLayoutItem *item = column->takeAt(0)) {
    if (QWidget *widget = item->widget()) {
      // Without this the old widget would stay visible over the new content until its deferred
      // deletion.
      widget->hide();
      widget->deleteLater();
    } else if (QLayout *inner = item->layout()) {
      while (QLayoutItem *child = inner->takeAt(0)) {
        if (child->widget() != nullptr) {
          child->widget()->hide();
          child->widget()->deleteLater();
        }
        delete child;
      }
    }
    delete item;
  }
  // The old widgets are about to be deleted, so no accessor may still return them. A part that is
  // not built this time stays null.
  headerName_ = headerRole_ = bulkLine_ = nullptr;
  switcher_ = nullptr;
  manage_ = edit_ = selectAll_ = delete_ = done_ = nullptr;
  rows_.clear();

  // The header and the rows share this one list, so both show the same order.
  const QList<WorkspaceSummary> list = workspaces();
  buildHeader(column, list);
  if (!open_) {
    return;
  }
  column->addWidget(new WorkspacesCardDivider);
  auto *rows = new QWidget;
  auto *rowsColumn = new QVBoxLayout(rows);
  rowsColumn->setContentsMargins(0, 0, 0, 0);
  rowsColumn->setSpacing(workspacesCardRowSpacing);
  const std::optional<WorkspaceSummary> current = model_ ? model_->current() : std::nullopt;
  for (const WorkspaceSummary &workspace : list) {
    auto *row =
        new WorkspaceRow(workspace, current && current->slug == workspace.slug, bulk_,
                         picked_.contains(workspace.id), model_ ? model_->images() : nullptr);
    // Captures its own copy of the workspace, as the list ends with this function while the row
    // lives on.
    connect(row, &WorkspaceRow::clicked, this, [this, workspace] { tap(workspace); });
    rowsColumn->addWidget(row);
    rows_ << row;
  }
  column->addWidget(rows);
  // The bulk bar and the edit button below exclude each other, so edit_ is null in bulk mode and
  // the bar's pointers are null outside it.
  if (bulk_) {
    buildBulkBar(column);
    return;
  }
  auto *foot = new QWidget;
  auto *footRow = new QHBoxLayout(foot);
  footRow->setContentsMargins(0, 0, 0, 0);
  footRow->addStretch(1);
  edit_ = new VtoButton(QStringLiteral("Edit in bulk"), QString(Icons::pencil),
                        ButtonVariant::secondary, ButtonSize::sm);
  footRow->addWidget(edit_);
  connect(edit_, &VtoButton::clicked, this, [this] { setBulk(true); });
  column->addWidget(foot);
}

void WorkspacesCard::buildHeader(QVBoxLayout *column, const QList<WorkspaceSummary> &list) {
  auto *header = new QWidget;
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(workspacesCardSpacing);
  const std::optional<WorkspaceSummary> current = model_ ? model_->current() : std::nullopt;
  // Without a current workspace nothing matches, and the header is built without mark, name and
  // role.
  const auto found = std::ranges::find_if(list, [&](const WorkspaceSummary &workspace) {
    return current && workspace.slug == current->slug;
  });
  if (found != list.end()) {
    row->addWidget(new WorkspaceMark(found->name, found->logoUrl, workspacesCardMark, nullptr,
                                     model_ ? model_->images() : nullptr));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(workspacesCardRowSpacing);
    headerName_ =
        new TextBlock(found->name, vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                      false, Qt::AlignLeft | Qt::AlignVCenter);
    const QString role = found->role.title();
    headerRole_ = new TextBlock(
        list.size() == 1 ? role : role + QStringLiteral(", one of %1 workspaces").arg(list.size()),
        vtoText(Tokens::Typography::small, Palette::textMuted), false,
        Qt::AlignLeft | Qt::AlignVCenter);
    texts->addWidget(headerName_);
    texts->addWidget(headerRole_);
    row->addLayout(texts);
  }
  // Keeps the switcher and the button at the right edge, whether or not a name stands before them.
  row->addStretch(1);
  if (list.size() >= 2) {
    QList<VtoMenuItem> items;
    // The menu actions hold a guarded model and a copy of the workspace, not the card, so they do
    // not depend on the card still existing.
    QPointer<AppModel> model = model_;
    for (const WorkspaceSummary &workspace : list) {
      const bool here = current && current->slug == workspace.slug;
      items << VtoMenuItem(workspace.id, workspace.name, std::nullopt, false, here, std::nullopt,
                           false, false, VtoMenuItem::Mark(workspace.name, workspace.logoUrl, here),
                           [model, workspace] {
                             if (model) {
                               model->switchWorkspace(workspace);
                             }
                           });
    }
    switcher_ = new VtoSelect(QStringLiteral("Switch"), QStringLiteral("Switch to"),
                              QVariant::fromValue(items));
    switcher_->setFixedWidth(workspacesCardSwitchWidth);
    row->addWidget(switcher_);
    // The label can be fixed here because toggleOpen() rebuilds the header.
    manage_ = new VtoButton(open_ ? QStringLiteral("Close") : QStringLiteral("Manage"),
                            QString(Icons::settings), ButtonVariant::secondary, ButtonSize::md);
    row->addWidget(manage_);
    connect(manage_, &VtoButton::clicked, this, &WorkspacesCard::toggleOpen);
  }
  column->addWidget(header);
}

void WorkspacesCard::buildBulkBar(QVBoxLayout *column) {
  auto *bar = new QWidget;
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s2));
  const qsizetype ticked = picked_.size();
  bulkLine_ =
      new TextBlock(ticked == 0 ? QStringLiteral("Tick the workspaces you own to delete them")
                                : QStringLiteral("%1 selected").arg(ticked),
                    vtoText(Tokens::Typography::small, Palette::textSecondary), false,
                    Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(bulkLine_);
  const QList<WorkspaceSummary> mine = owned();
  // With nothing owned, zero ticks would equal zero owned and the button would read "Clear".
  if (!mine.isEmpty()) {
    // The same comparison as in toggleAll(), so the label names what the click will do.
    selectAll_ = new VtoButton(ticked == mine.size() ? QStringLiteral("Clear")
                                                     : QStringLiteral("Select all"),
                               std::nullopt, ButtonVariant::link, ButtonSize::sm);
    row->addWidget(selectAll_);
    connect(selectAll_, &VtoButton::clicked, this, &WorkspacesCard::toggleAll);
  }
  row->addStretch(1);
  // The count appears from two on: one tick gives "Delete…", three give "Delete 3…".
  delete_ = new VtoButton(ticked < 2 ? QStringLiteral("Delete\u2026")
                                     : QStringLiteral("Delete %1\u2026").arg(ticked),
                          QString(Icons::trash), ButtonVariant::dangerOutline, ButtonSize::sm);
  delete_->setEnabled(ticked > 0);
  row->addWidget(delete_);
  connect(delete_, &VtoButton::clicked, this, &WorkspacesCard::askDelete);
  done_ =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::secondary, ButtonSize::sm);
  row->addWidget(done_);
  // Leaving bulk mode through setBulk() also drops the ticks.
  connect(done_, &VtoButton::clicked, this, [this] { setBulk(false); });
  column->addWidget(bar);
}

} // namespace vto
