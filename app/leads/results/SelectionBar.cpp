/*
 * Builds the bar above the lead table and keeps it in step with the result set. The constructor
 * lays out the count and the buttons, then ties the result set's and the store's signals to
 * render, which sets the number and decides which buttons show. A press reads the selection at
 * that moment and hands it to a picker, to the result set or, for removal, to the store. The
 * static follow makes and retires the bar, with the caller's pointer as the record of whether one
 * stands.
 */
#include "leads/results/SelectionBar.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"
#include "leads/pickers/CampaignPicker.h"
#include "leads/pickers/ListPicker.h"
#include "leads/results/ColumnMotion.h"
#include "leads/results/LeadsTable.h"
#include "leads/results/WrappingBar.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/FadeOver.h"

#include <QBoxLayout>
#include <QPainter>

namespace vto {

namespace {

constexpr int selectionBarSpacing = 8;
constexpr int selectionBarPadding = 16;
// Above and below the bar's lines.
constexpr int selectionBarLinePadding = 6;
constexpr double selectionBarRadius = 12;
// How far the bar rises as it leaves.
constexpr int selectionBarDrift = -6;

} // namespace

SelectionBar::SelectionBar(LeadsStore *store, LeadResults *results, std::optional<QString> listId,
                           AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), results_(results), listId_(std::move(listId)), model_(model) {
  setAccessibleName(QStringLiteral("Selected leads"));
  // One line of barHeight; a results column too narrow for the count beside the buttons (the
  // window's smallest width) puts the buttons on a second line rather than squeeze the count.
  auto *row = new WrappingBar(selectionBarSpacing, 0, this);
  row->setContentsMargins(selectionBarPadding, selectionBarLinePadding, selectionBarPadding,
                          selectionBarLinePadding);
  // The margins are taken off so that one line adds up to barHeight: 44 - 2 * 6 = 32 for the line,
  // plus 6 above and 6 below. With no line spacing, a second line of the same height makes the bar
  // 76 tall.
  row->setMinimumLineHeight(barHeight - 2 * selectionBarLinePadding);
  // Number and word share one widget, so the layout wraps them as one child and the fade takes
  // them together.
  countLine_ = new QWidget;
  auto *countRow = new QHBoxLayout(countLine_);
  countRow->setContentsMargins(0, 0, 0, 0);
  countRow->setSpacing(0);
  count_ = new TextBlock(QString(), vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                         false, Qt::AlignLeft | Qt::AlignVCenter, countLine_);
  countWord_ = new TextBlock(QStringLiteral(" selected"),
                             vtoText(Tokens::Typography::body, Palette::textSecondary), false,
                             Qt::AlignLeft | Qt::AlignVCenter, countLine_);
  countRow->addWidget(count_);
  countRow->addWidget(countWord_);
  row->addLeading(countLine_);
  addToList_ = new VtoButton(QStringLiteral("Add to list"), QString(Icons::listPlus),
                             ButtonVariant::secondary, ButtonSize::sm);
  addToCampaign_ = new VtoButton(QStringLiteral("Add to campaign"), QString(Icons::campaigns),
                                 ButtonVariant::primary, ButtonSize::sm);
  remove_ = new VtoButton(QStringLiteral("Remove from list"), QString(Icons::trash),
                          ButtonVariant::dangerOutline, ButtonSize::sm);
  clear_ =
      new VtoButton(QStringLiteral("Clear"), std::nullopt, ButtonVariant::ghost, ButtonSize::sm);
  // The order here is the order from left to right. The buttons are made without a parent because
  // addTrailing gives them to the bar.
  for (VtoButton *button : {addToList_, addToCampaign_, remove_, clear_}) {
    row->addTrailing(button);
  }

  // The target is read when the button is pressed, so the picker gets the selection as it is.
  connect(addToList_, &VtoButton::clicked, this, [this] {
    if (results_) {
      presentAddToListPicker(store_, results_->target(), model_);
    }
  });
  connect(addToCampaign_, &VtoButton::clicked, this, [this] {
    if (results_) {
      presentAddToCampaignPicker(store_, results_->target(), model_);
    }
  });
  connect(remove_, &VtoButton::clicked, this, &SelectionBar::removeFromList);
  connect(clear_, &VtoButton::clicked, this, [this] {
    if (results_) {
      // The same two calls in the same order as Escape makes in SelectionKeys::handle, so both
      // ways of clearing leave the result set alike.
      results_->dropAnchor();
      results_->clearSelection();
    }
  });

  // First-N has its own signal because it decides whether "Remove from list" shows, even when the
  // ticked rows stay as they were.
  if (results_) {
    connect(results_, &LeadResults::selectedChanged, this, &SelectionBar::render);
    connect(results_, &LeadResults::firstNChanged, this, &SelectionBar::render);
    connect(&results_->page(), &ResourceBase::stateChanged, this, &SelectionBar::render);
  }
  // The right to edit is asked of the store, so a changed session may show or hide the member
  // buttons.
  if (store_) {
    connect(store_, &LeadsStore::sessionChanged, this, &SelectionBar::render);
  }
  // The signals tell only of later changes; this call fills in the state the bar opens with.
  render();
}

// The space is part of the second text, as the row has no spacing: "1,234" and " selected" give
// "1,234 selected".
QString SelectionBar::countText() const {
  return count_->text() + countWord_->text();
}

void SelectionBar::render() {
  const qint64 count = results_ ? results_->selectedCount() : 0;
  const QString text = Format::num(count);
  // Compared as shown text, so a signal that leaves the number alone, such as a page state change,
  // starts no fade.
  if (text != count_->text()) {
    // The count before rises out of sight as the new one stands.
    FadeOver::start(countLine_, this, Motion::glide(Motion::glideDuration),
                    QPoint(0, selectionBarDrift));
    // Set after the fade has started, while the old number was still in place for it to take.
    count_->setText(text);
    // Read as one line, as it shows.
    countLine_->setAccessibleName(countText());
  }
  const bool member = LeadsTable::canEdit(store_);
  addToList_->setVisible(member);
  addToCampaign_->setVisible(member);
  // Apart from the role, removeFromList tests these conditions again before it acts.
  remove_->setVisible(member && listId_.has_value() && results_ && !results_->firstN());
}

// Acts only when `wanted` and `bar` disagree, so it can be called on every change of the
// selection.
void SelectionBar::follow(SelectionBar *&bar, bool wanted, QBoxLayout *column, QWidget *table,
                          const std::function<SelectionBar *()> &make) {
  QWidget *host = column->parentWidget();
  if (wanted && bar == nullptr) {
    bar = make();
    // The table's top is read before the bar joins the column, since that is the place the bar is
    // about to take.
    ColumnMotion::enter(bar, table->y(), host);
    column->insertWidget(column->indexOf(table), bar);
  } else if (!wanted && bar != nullptr) {
    // Started before the bar is hidden, so there is still something on screen to fade. Hiding it
    // then gives its room in the column back.
    ColumnMotion::leave(bar, host, QPoint(0, selectionBarDrift));
    bar->hide();
    // Deleted later, not here: the call may come from a click on the bar's own Clear button, whose
    // handler is still running.
    bar->deleteLater();
    bar = nullptr;
  }
}

void SelectionBar::removeFromList() {
  if (store_.isNull() || results_.isNull() || !listId_ || results_->firstN()) {
    return;
  }
  // A copy of the ids, so the work keeps its list when the selection changes or goes.
  const QList<QString> ids(results_->selected().begin(), results_->selected().end());
  if (ids.isEmpty()) {
    return;
  }
  // The store's own work: it drops the rows at once and tells the outcome with its Undo, even
  // when the bar has gone with the selection.
  QPointer<LeadsStore> store = store_;
  // Copied out of the bar so that the task captures nothing of `this`, which may be deleted before
  // the work ends.
  const QString listId = *listId_;
  store->run([store, listId, ids](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto removing = store->removeFromList(listId, ids, cancel);
      co_await removing;
    }
  });
}

void SelectionBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The colour is resolved at each paint, so the bar holds none that a change of scheme would
  // leave stale.
  ControlPaint::fill(painter, QRectF(rect()), selectionBarRadius,
                     Palette::brandSoft.resolved(schemeFor(this)));
}

} // namespace vto
