/*
 * Lets a member tick mailboxes and put them on a template. The picks live in the modal as a set of
 * mailbox ids; rows are throwaway views, rebuilt from the store's list whenever it changes state,
 * and read their tick from that set. A click goes from the row to `toggle`, which updates the set,
 * the row and the buttons. `add` then hands the ids to the store as a task that may outlive the
 * modal, which is why the modal is reached through guarded pointers there.
 */
#include "rampup/templates/AddAccountsModal.h"

#include "rampup/RampupOperations.h"
#include "rampup/RampupStore.h"

#include "core/AppModel.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "models/rampup/RampupWords.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "tables/layouts/SelectBox.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double addAccountsWidth = 520;
// With rows of 36 and no spacing between them, ten rows come to exactly this height.
constexpr double addAccountsScrollMax = 360;
constexpr double addAccountsRadius = 10;
constexpr int addAccountsRowHeight = 36;
constexpr int addAccountsRowPadding = 12;
constexpr int addAccountsRoadmapWidth = 140;
constexpr double addAccountsPickedFill = 0.5;

// One candidate: its box, address, phase and current roadmap; a click anywhere on it toggles
// it, as a click on its box does.
class AddAccountRow final : public QWidget {
public:
  AddAccountRow(const RampupItem &item, bool picked, std::function<void()> toggle)
      : toggle_(std::move(toggle)), picked_(picked) {
    // The mailbox id serves as the row's key: `toggle` compares it to find the row to redraw.
    setObjectName(item.mailboxId);
    setAccessibleName(item.address);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(addAccountsRowHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(addAccountsRowPadding, 0, addAccountsRowPadding, 0);
    row->setSpacing(int(Tokens::Space::s3));
    // The parameter `toggle` has been moved from by now, so the box must get its copy from the
    // member.
    box_ = new SelectBox(picked, toggle_);
    box_->setAccessibleName(QStringLiteral("Pick ") + item.address);
    row->addWidget(box_, 0, Qt::AlignVCenter);
    row->addWidget(new TextBlock(item.address,
                                 vtoText(Tokens::Typography::body, Palette::textPrimary), false,
                                 Qt::AlignLeft | Qt::AlignVCenter),
                   1);
    row->addSpacing(8);
    const RampupWords::Phase phase = RampupWords::phase(item);
    row->addWidget(new VtoBadge(phase.label(), phase.tone()), 0, Qt::AlignVCenter);
    auto *roadmap = new TextBlock(AddAccountsModal::currentRoadmap(item),
                                  vtoText(Tokens::Typography::caption, Palette::textMuted), false,
                                  Qt::AlignRight | Qt::AlignVCenter);
    // A fixed width makes the roadmap column line up down the list, however long each name is.
    roadmap->setFixedWidth(addAccountsRoadmapWidth);
    row->addWidget(roadmap, 0, Qt::AlignVCenter);
  }

  SelectBox *box() const { return box_; }

  // Mirrors the modal's decision and doesn't report back. `picked_` is kept beside the box's own
  // state because the paint handler needs it for the background.
  void setPicked(bool picked) {
    picked_ = picked;
    box_->setOn(picked);
    update();
  }

protected:
  // Accepting the press makes this widget the one that gets the matching release. Another button
  // clears `pressed_`, so it can't complete a click.
  void mousePressEvent(QMouseEvent *event) override {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
  }
  // Counts as a click only if the left button went down here and comes up inside the row, so
  // dragging off the row before letting go cancels it. `pressed_` is cleared before the callback
  // runs, leaving no stale press behind.
  void mouseReleaseEvent(QMouseEvent *event) override {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click && toggle_) {
      toggle_();
    }
  }
  void paintEvent(QPaintEvent *) override {
    if (!picked_) {
      return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::brandSoft.withOpacity(addAccountsPickedFill), this));
  }

private:
  std::function<void()> toggle_;
  SelectBox *box_ = nullptr;
  bool picked_ = false;
  bool pressed_ = false;
};

} // namespace

// The pointers stay good only while `rows` is alive and unchanged, so use them at once and don't
// store them.
QList<const RampupItem *> AddAccountsModal::candidates(const QList<RampupItem> &rows,
                                                       const RoadmapTemplate &roadmapTemplate) {
  QList<const RampupItem *> out;
  out.reserve(rows.size());
  for (const RampupItem &row : rows) {
    if (row.isPool()) {
      continue;
    }
    // A row with no plan, or with a plan that has no template id, passes this test and stays a
    // candidate.
    if (row.plan && row.plan->templateId && *row.plan->templateId == roadmapTemplate.id) {
      continue;
    }
    out.append(&row);
  }
  return out;
}

QString AddAccountsModal::currentRoadmap(const RampupItem &item) {
  if (!item.plan) {
    return QStringLiteral("No campaign");
  }
  return RampupWords::campaignName(item.plan->templateName);
}

// A missing model ends it silently, as there is nowhere to show a toast. The membership check is
// made here and not in the constructor or in `add`, so open the modal through this method.
AddAccountsModal *AddAccountsModal::present(RampupStore *store,
                                            const RoadmapTemplate &roadmapTemplate,
                                            AppModel *model) {
  if (model == nullptr) {
    return nullptr;
  }
  if (store == nullptr || !store->isMember()) {
    model->toasts()->show(QStringLiteral("Only members can add accounts."), Toasts::Tone::error);
    return nullptr;
  }
  AddAccountsModal *content = nullptr;
  model->overlays()->present(QStringLiteral("Add accounts"),
                             QStringLiteral("They start ") +
                                 RampupWords::campaignName(roadmapTemplate.name) +
                                 QStringLiteral(" on day 1 today. Their current roadmap stops."),
                             addAccountsWidth, [&] {
                               content = new AddAccountsModal(store, roadmapTemplate, model);
                               return content;
                             });
  // `content` is set by the builder above, which captures locals by reference. It is tested again
  // here in case no modal was built.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->addButton();
  }
  return content;
}

AddAccountsModal::AddAccountsModal(RampupStore *store, RoadmapTemplate roadmapTemplate,
                                   AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), template_(std::move(roadmapTemplate)), model_(model) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(int(Tokens::Space::s4));
  auto *footer = new QHBoxLayout;
  footer->setSpacing(int(Tokens::Space::s2));
  footer->addStretch(1);
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  add_ = new VtoButton(QString(), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  footer->addWidget(cancel_);
  footer->addWidget(add_);
  column_->addLayout(footer);
  connect(cancel_, &VtoButton::clicked, this, &AddAccountsModal::close);
  connect(add_, &VtoButton::clicked, this, &AddAccountsModal::add);
  // A change of the list rebuilds the rows, while a change of the bulk state touches just the
  // buttons.
  if (store_) {
    connect(&store_->list(), &ResourceBase::stateChanged, this, &AddAccountsModal::showRows);
    connect(store_->operations(), &RampupOperations::bulkBusyChanged, this,
            &AddAccountsModal::showButtons);
  }
  // Must come last: it inserts into `column_` and ends in `showButtons`, which uses both buttons.
  showRows();
}

QList<QWidget *> AddAccountsModal::rows() const {
  return rows_;
}

// Rebuilds the list from the store's current value. Picks survive since they are kept by id in
// `picked_`, and each new row starts with its tick from there. A missing store or list counts as
// no candidates.
void AddAccountsModal::showRows() {
  const RampupList *list = store_ ? store_->list().value() : nullptr;
  const QList<const RampupItem *> shown =
      list != nullptr ? candidates(list->items, template_) : QList<const RampupItem *>();
  shownIds_.clear();
  for (const RampupItem *item : shown) {
    shownIds_.append(item->mailboxId);
  }
  // Hidden at once so that the old and new lists are never seen together, and deleted later
  // because one of its widgets may still be handling an event.
  if (list_ != nullptr) {
    list_->hide();
    list_->deleteLater();
  }
  rows_.clear();
  if (shown.isEmpty()) {
    auto *none = new TextBlock(QStringLiteral("Every account is already on this template."),
                               vtoText(Tokens::Typography::small, Palette::textMuted), true,
                               Qt::AlignLeft | Qt::AlignVCenter);
    none->setContentsMargins(0, 16, 0, 16);
    list_ = none;
  } else {
    auto *rows = new QWidget;
    vtoCardSurface(
        rows, CardSurface{addAccountsRadius, Palette::surfaceCard, Palette::borderDefault, false});
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const RampupItem *item : shown) {
      // The callback carries a copy of the id rather than `item`, which points into the store's
      // list and may dangle after a reload.
      QPointer<AddAccountsModal> self(this);
      const QString id = item->mailboxId;
      auto *row = new AddAccountRow(*item, picked_.contains(id), [self, id] {
        if (self) {
          self->toggle(id);
        }
      });
      rows_.append(row);
      column->addWidget(row);
    }
    list_ = new ModalScroll(addAccountsScrollMax, rows);
  }
  // Index 0 keeps the list above the footer, which the constructor added first.
  column_->insertWidget(0, list_);
  showButtons();
}

// Derives both buttons from the current state, so call it after each change to `picked_` or
// `busy_`. With two picks the title reads "Add 2 accounts". The modal's own request shows as
// loading and locks Cancel; another bulk action only disables Add.
void AddAccountsModal::showButtons() {
  add_->setTitle(QStringLiteral("Add ") +
                 Format::plural(picked_.size(), QStringLiteral("account")));
  add_->setLoading(busy_);
  // A bulk action of the page's running would refuse the add without a word.
  const bool bulkBusy = store_ && store_->operations()->bulkBusy();
  add_->setEnabled(!picked_.isEmpty() && !bulkBusy);
  cancel_->setEnabled(!busy_);
}

void AddAccountsModal::toggle(const QString &mailboxId) {
  // `remove` returns false when the id wasn't in the set, which means the click is a tick and not
  // an untick.
  if (!picked_.remove(mailboxId)) {
    picked_.insert(mailboxId);
  }
  for (AddAccountRow *row :
       list_ ? list_->findChildren<AddAccountRow *>() : QList<AddAccountRow *>()) {
    if (row->objectName() == mailboxId) {
      row->setPicked(picked_.contains(mailboxId));
    }
  }
  showButtons();
}

void AddAccountsModal::add() {
  // Repeats the button's conditions because `add` is public and can be called without it. The null
  // check has to stand before the store is used.
  if (busy_ || picked_.isEmpty() || store_.isNull() || store_->operations()->bulkBusy()) {
    return;
  }
  QList<QString> ids;
  // Walks the shown ids instead of the set, which has no order of its own. If the list shows a, b,
  // c and the picks were made as c, then a, the request gets a, c. A pick that is no longer a
  // candidate is left out.
  for (const QString &id : shownIds_) {
    if (picked_.contains(id)) {
      ids.append(id);
    }
  }
  if (ids.isEmpty()) {
    return;
  }
  // Set before the task starts, so that a second call returns at the guard above.
  setBusy(true);
  QPointer<AddAccountsModal> self(this);
  QPointer<RampupStore> store = store_;
  // The store runs the request, so that its reload and toast come even after the modal went.
  store->run([self, store, ids, shown = template_](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto adding = store->operations()->addAccounts(ids, shown, cancel);
    const bool answered = co_await adding;
    // The modal may have been destroyed during the wait, so nothing of it may be touched before
    // this check.
    if (!self) {
      co_return;
    }
    // Unlocks the buttons whatever the result, so that after a failure the same picks can be sent
    // again.
    self->setBusy(false);
    if (answered) {
      self->close();
    }
  });
}

void AddAccountsModal::setBusy(bool busy) {
  busy_ = busy;
  showButtons();
}

void AddAccountsModal::close() {
  // Dismisses only while this widget is the content on show. An answer that arrives late must not
  // close a different modal opened since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
