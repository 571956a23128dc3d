/*
 * Shows a campaign's emails as a flow of cards beside an editor for the selected one. The steps
 * belong to the store's CampaignSequence; the tab keeps a selected position and what it has loaded
 * for the editor and the preview. Adding or removing copies the list, changes the copy through
 * SequenceSteps, sets the selection and commits, after which the flow and the editor are drawn
 * from the store again. Key handling and the two background loads start when the tab is shown and
 * stop when it is hidden.
 */
#include "campaigns/sequence/SequenceTab.h"

#include "campaigns/CampaignSequence.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/sequence/EmailPreviewModal.h"
#include "campaigns/sequence/GlassPane.h"
#include "campaigns/sequence/editor/EmailEditor.h"
#include "campaigns/sequence/flow/FlowNode.h"
#include "campaigns/sequence/flow/FlowTexts.h"
#include "campaigns/sequence/flow/SequenceFlow.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/ScrollIndicator.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignLead.h"
#include "models/campaigns/CampaignWords.h"
#include "models/campaigns/PreviewResponse.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/TextEditing.h"
#include "overlays/host/Toasts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vto {

namespace {

constexpr int tabPadX = 24;
constexpr int tabPadBottom = 20;
constexpr int tabGap = 16;
constexpr int columnGap = 20;
constexpr int saveRowGap = 8;
constexpr int saveDotSide = 8;
constexpr double flowRadius = 22;
constexpr double editorRadius = 24;
constexpr int editorPad = 24;
constexpr int skeletonGap = 12;
constexpr double skeletonHeight = 14;
constexpr int leadOptionsLimit = 20;
constexpr Animation scrollMotion{0.44, Curve{0.32, 0.72, 0, 1}};

using SaveKind = CampaignSequence::SaveState::Kind;

} // namespace

namespace sequencetab {

// The coloured dot before the save word.
class SaveDot final : public QWidget {
public:
  explicit SaveDot(QWidget *parent = nullptr) : QWidget(parent) {
    setFixedSize(saveDotSide, saveDotSide);
  }
  void setColor(const ThemedColor &color) {
    // Repaints only on a real change, as the save state may be rendered again with the same
    // colour.
    if (!(color_ == color)) {
      color_ = color;
      update();
    }
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The colour is resolved while painting, not when it is set, so a repaint after a change of
    // scheme picks the right one.
    painter.setBrush(resolved(color_, this));
    painter.drawEllipse(QRectF(rect()));
  }

private:
  ThemedColor color_ = Palette::success;
};

// Up and Down move between the steps while the tab shows in the active window, unless a modal
// or the palette is open, text is being edited or a modifier is held. A key that moves nothing
// passes on. A key ignored by one widget travels on to its parent, and the filter sees it
// again there; the answer is the same each time, so each press acts once.
class ArrowKeys final : public QObject {
public:
  // The tab is the parent, so the filter does not outlive the tab it points to.
  explicit ArrowKeys(SequenceTab *tab) : QObject(tab), tab_(tab) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // The filter is installed on the application and sees events of every kind, so the cheap tests
    // come first.
    if (event->type() != QEvent::KeyPress) {
      return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) {
      return false;
    }
    const auto *widget = qobject_cast<QWidget *>(watched);
    // Qt also delivers a key press to the window object, which is no widget; passing it on here
    // leaves the press to the widget that receives it next. Comparing windows leaves keys typed in
    // another window alone.
    if (widget == nullptr || !tab_->isVisible() || widget->window() != tab_->window() ||
        !tab_->window()->isActiveWindow() || standsAside(key)) {
      return false;
    }
    // True consumes the key. At either end of the list the answer is false and the key keeps its
    // ordinary use, such as scrolling.
    return tab_->moveSelection(key->key() == Qt::Key_Down ? 1 : -1);
  }

private:
  bool standsAside(const QKeyEvent *key) const {
    // The keypad modifier is left out on purpose: Qt sets it for arrow keys on macOS, so demanding
    // no modifiers at all would reject them there.
    constexpr Qt::KeyboardModifiers held =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (key->modifiers() & held) {
      return true;
    }
    AppModel *model = tab_->model_;
    // Without a model there is no overlay or palette to ask about, and the text check alone
    // decides.
    if (model != nullptr &&
        (model->overlays()->modal().has_value() || model->router()->paletteOpen())) {
      return true;
    }
    return textEditingActive() || isEditableText(QApplication::focusWidget());
  }

  SequenceTab *tab_;
};

} // namespace sequencetab

SequenceTab::SequenceTab(std::shared_ptr<CampaignStore> store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(std::move(store)), model_(model) {
  setObjectName(QStringLiteral("tab-sequence"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(tabPadX, 0, tabPadX, tabPadBottom);
  layout->setSpacing(tabGap);
  // The widgets must exist before the connections and the first rendering below, which use them;
  // the order of these two calls also puts the save row above the columns.
  setupSaveRow();
  setupColumns();

  CampaignSequence *sequence = store_->sequence();
  connect(sequence, &CampaignSequence::stepsChanged, this, [this] {
    renderFlow();
    renderEditor();
  });
  connect(sequence, &CampaignSequence::saveStateChanged, this, &SequenceTab::renderSaveState);
  // The figures and the edit gate follow the record.
  connect(store_->campaign(), &ResourceBase::stateChanged, this, &SequenceTab::renderFlow);
  connect(flow_, &SequenceFlow::picked, this, &SequenceTab::pick);
  connect(flow_, &SequenceFlow::removeRequested, this, &SequenceTab::removeStep);
  connect(flow_, &SequenceFlow::addRequested, this, &SequenceTab::insertStep);
  // Signals report later changes only, so the present state is drawn once by hand.
  renderSaveState();
  renderFlow();
  renderEditor();
}

SequenceTab::~SequenceTab() = default;

void SequenceTab::setupSaveRow() {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(saveRowGap);
  saveDot_ = new sequencetab::SaveDot(this);
  saveWord_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted),
                            false, Qt::AlignLeft | Qt::AlignVCenter, this);
  tryAgain_ = new VtoButton(QStringLiteral("Try again"), std::nullopt, ButtonVariant::secondary,
                            ButtonSize::sm, false, false, this);
  // Captures the store rather than the tab, so the retry does not depend on the tab still being
  // there.
  connect(tryAgain_, &VtoButton::clicked, this, [store = store_] {
    auto trying = store->sequence()->tryAgain();
    Q_UNUSED(trying); // runs to its end on its own; the store owns the save
  });
  row->addWidget(saveDot_, 0, Qt::AlignVCenter);
  row->addWidget(saveWord_, 0, Qt::AlignVCenter);
  row->addWidget(tryAgain_, 0, Qt::AlignVCenter);
  row->addStretch(1);
  // `layout()` returns a plain QLayout, which has no `addLayout`; the cast holds because the
  // constructor installs a QVBoxLayout.
  static_cast<QVBoxLayout *>(layout())->addLayout(row);
  banner_ = new VtoBanner(VtoBanner::Tone::danger, QString(), this);
  layout()->addWidget(banner_);
}

void SequenceTab::setupColumns() {
  auto *columns = new QHBoxLayout;
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(columnGap);

  flowPanel_ = new QWidget(this);
  auto *panelLayout = new QVBoxLayout(flowPanel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(flowPanel_);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setAutoFillBackground(false);
  scroll_->viewport()->setAutoFillBackground(false);
  useThinScrollBars(scroll_);
  flow_ = new SequenceFlow;
  scroll_->setWidget(flow_);
  // Must come after `setWidget`, which turns the widget's background filling on.
  flow_->setAutoFillBackground(false); // the glass pane shows through
  panelLayout->addWidget(scroll_);
  columns->addWidget(flowPanel_);

  editorPane_ = new QWidget(this);
  auto *editorLayout = new QVBoxLayout(editorPane_);
  editorLayout->setContentsMargins(editorPad, editorPad, editorPad, editorPad);
  editorLayout->setSpacing(skeletonGap);
  // The stretch gives the editor the width left over by the flow panel, whose own width is fixed
  // on each resize.
  columns->addWidget(editorPane_, 1);
  static_cast<QVBoxLayout *>(layout())->addLayout(columns, 1);

  scrollMotion_ = new QVariantAnimation(this);
  scrollMotion_->setDuration(scrollMotion.msecs());
  scrollMotion_->setEasingCurve(scrollMotion.easing());
  // The animation yields plain numbers; this connection is what turns them into scrolling.
  connect(scrollMotion_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant &value) { scroll_->verticalScrollBar()->setValue(value.toInt()); });
}

EmailEditor *SequenceTab::editor() const {
  return editor_;
}

// The stored selection may point past the end once the list has shrunk, so it is limited on
// reading and not corrected: with `selected_` at 4 and 3 steps this gives 2. Code that indexes the
// list should use this value, not the field.
int SequenceTab::currentIndex() const {
  return SequenceSteps::currentIndex(selected_, store_->sequence()->steps().size());
}

void SequenceTab::renderSaveState() {
  const CampaignSequence::SaveState &state = store_->sequence()->saveState();
  struct Look {
    ThemedColor dot;
    QString word;
  };
  const Look look = [&state]() -> Look {
    switch (state.kind) {
    case SaveKind::saved:
      return {Palette::success, QStringLiteral("Saved")};
    case SaveKind::dirty:
      return {Palette::warning, QStringLiteral("Unsaved changes")};
    case SaveKind::saving:
      return {Palette::warning, QStringLiteral("Saving\u2026")};
    case SaveKind::failed:
      break;
    }
    return {Palette::danger, QStringLiteral("Not saved")};
  }();
  const bool failed = state.kind == SaveKind::failed;
  saveDot_->setColor(look.dot);
  saveWord_->setText(look.word);
  tryAgain_->setVisible(failed);
  // The text is set in every state, but the banner shows it only after a failure.
  banner_->setText(QStringLiteral("Couldn\u2019t save the sequence. ") + state.message);
  banner_->setVisible(failed);
}

// Goes from the draft's local key to the service's id, then to the step with that id in the
// campaign record. There are no figures for a draft that has no id yet, while the record is not
// loaded, or when the record lacks the step.
std::optional<Stats4> SequenceTab::stepStats(const QUuid &key) const {
  const QList<DraftStep> &steps = store_->sequence()->steps();
  const auto draft = std::find_if(steps.begin(), steps.end(),
                                  [&key](const DraftStep &step) { return step.key == key; });
  const Campaign *campaign = store_->campaign()->value();
  if (draft == steps.end() || !draft->id || campaign == nullptr) {
    return std::nullopt;
  }
  for (const CampaignStep &step : campaign->stepList()) {
    if (step.id == *draft->id) {
      return step.stats;
    }
  }
  return std::nullopt;
}

void SequenceTab::renderFlow() {
  // The flow gets the limited position and a function to ask for each card's figures, so it needs
  // no knowledge of the campaign record.
  flow_->sync(store_->sequence()->steps(), currentIndex(), store_->readOnly(),
              [this](const DraftStep &step) { return stepStats(step.key); });
}

// The pane is built again only when another step comes to be shown, so what the user does in
// the editor survives every other change of the drafts.
void SequenceTab::renderEditor() {
  const QList<DraftStep> &steps = store_->sequence()->steps();
  const int current = currentIndex();
  const std::optional<QUuid> key = current >= 0 ? std::optional(steps[current].key) : std::nullopt;
  editorPane_->setAccessibleName(current >= 0 ? QStringLiteral("Email %1").arg(current + 1)
                                              : QString());
  QList<qint64> delays;
  for (const DraftStep &step : steps) {
    delays.append(step.delayMinutes);
  }
  const QList<double> days = CampaignWords::sendDays(delays);
  // The flag is needed besides the key: with no steps the key is empty, as `editorKey_` is at the
  // start, and without the flag the skeleton lines would never be built.
  if (editorBuilt_ && key == editorKey_) {
    if (editor_ != nullptr) {
      // The same step may stand at another position after an earlier one was removed, so its
      // number and the send days are refreshed even though the editor stays.
      editor_->setIndex(current);
      editor_->setSendDays(days);
      editor_->setCustomVariables(customVariables_);
    }
    return;
  }
  editorBuilt_ = true;
  editorKey_ = key;
  QLayout *layout = editorPane_->layout();
  while (QLayoutItem *item = layout->takeAt(0)) {
    if (QWidget *old = item->widget()) {
      old->hide();
      // Deleted later because the rebuild can start inside the old editor, through its `remove`
      // callback; deleting it here would destroy the object whose code is still running. Hiding it
      // takes it off the screen meanwhile.
      old->deleteLater();
    }
    delete item;
  }
  // Cleared before the branch below, so that with no steps the pointer does not keep naming the
  // old editor.
  editor_ = nullptr;
  if (!key) {
    for (const double fraction : {0.3, 0.8, 0.6}) {
      layout->addWidget(new SkeletonLine(fraction, skeletonHeight, editorPane_));
    }
    static_cast<QVBoxLayout *>(layout)->addStretch(1);
    return;
  }
  editor_ = new EmailEditor(store_, model_, current, editorPane_);
  editor_->setSendDays(days);
  editor_->setCustomVariables(customVariables_);
  editor_->preview = [this] { openPreview(); };
  // The position is read when the callback runs; the one known at construction may have changed
  // since.
  editor_->remove = [this] { removeStep(currentIndex()); };
  layout->addWidget(editor_);
}

void SequenceTab::insertStep(int at) {
  if (store_->readOnly()) {
    return;
  }
  // A copy: the store's list stays as it is unless the insertion succeeds and is committed.
  QList<DraftStep> steps = store_->sequence()->steps();
  if (!SequenceSteps::insert(steps, at)) {
    return;
  }
  // Set before the commit, because the handler of `stepsChanged` renders from this field and must
  // find it matching the new list.
  selected_ = at;
  store_->sequence()->commitSteps(std::move(steps));
  // Drawn here as well, since the selection has changed along with the steps. A repeat costs
  // little: `renderEditor` keeps the editor when the key is the same.
  renderFlow();
  renderEditor();
  scrollToCurrent();
}

void SequenceTab::removeStep(int at) {
  if (store_->readOnly()) {
    return;
  }
  QList<DraftStep> steps = store_->sequence()->steps();
  const auto removal = SequenceSteps::remove(steps, at);
  // Nothing comes back for a position outside the list or for the last remaining step; the
  // selection and the store are then left alone.
  if (!removal) {
    return;
  }
  selected_ = SequenceSteps::selectionAfterRemoval(selected_, at, steps.size());
  store_->sequence()->commitSteps(std::move(steps));
  renderFlow();
  renderEditor();
  const auto session = store_->session();
  // The removal is already committed here; without a session there is just no toast, and so no
  // Undo.
  if (!session) {
    return;
  }
  // Undo holds the store weakly and the tab not at all, so it works after the tab has closed, as
  // long as the store lives.
  QPointer<CampaignStore> store(store_.get());
  // Positions count from 0 and emails from 1: removing position 0 reports "Email 1 removed".
  session->toast(QStringLiteral("Email %1 removed").arg(at + 1), Toasts::Tone::standard,
                 Toasts::Action{QStringLiteral("Undo"), store_.get(),
                                [store, removal = *removal] { restoreStep(store, removal); }});
}

// Works on the steps as they are now, not on a list saved at the removal, so edits made in between
// are kept. False when the store has gone or has become read-only since.
bool SequenceTab::restoreStep(CampaignStore *store, const SequenceSteps::Removal &removal) {
  if (store == nullptr || store->readOnly()) {
    return false;
  }
  CampaignSequence *sequence = store->sequence();
  QList<DraftStep> steps = sequence->steps();
  SequenceSteps::restore(steps, removal);
  sequence->commitSteps(std::move(steps));
  return true;
}

void SequenceTab::pick(int index) {
  // Takes the focus out of a text field first; otherwise the arrow keys would go on standing aside
  // for it after a card was picked. Focus in another window is left where it is.
  if (QWidget *focus = QApplication::focusWidget();
      focus != nullptr && focus->window() == window()) {
    focus->clearFocus();
  }
  setSelected(index);
}

void SequenceTab::openPreview() {
  if (QWidget *focus = QApplication::focusWidget();
      focus != nullptr && focus->window() == window()) {
    focus->clearFocus();
  }
  const Campaign *campaign = store_->campaign()->value();
  if (campaign == nullptr) {
    return;
  }
  // The preview may call back after the tab has gone, so it gets a guarded pointer.
  QPointer<SequenceTab> self(this);
  EmailPreviewModal::present(
      store_, model_, *campaign, leadOptions_,
      [self](int index) {
        if (self) {
          self->pick(index);
        }
      },
      std::max(0, currentIndex()));
}

void SequenceTab::setSelected(int selected) {
  // Picking the selected card again neither redraws nor scrolls.
  if (selected_ == selected) {
    return;
  }
  selected_ = selected;
  renderFlow();
  renderEditor();
  scrollToCurrent();
}

// Moves one step down for a positive `by`, else one up, and tells whether it moved; the key filter
// passes this answer on as its own.
bool SequenceTab::moveSelection(int by) {
  const qsizetype count = store_->sequence()->steps().size();
  if (by > 0) {
    if (selected_ >= count - 1) {
      return false;
    }
    setSelected(selected_ + 1);
    return true;
  }
  if (selected_ <= 0) {
    return false;
  }
  // Starts from the step actually shown: with `selected_` at 5 and 3 steps, position 2 shows and
  // Up goes to 1.
  setSelected(currentIndex() - 1);
  return true;
}

// Just far enough to show the card, gliding unless motion is reduced.
void SequenceTab::scrollToCurrent() {
  const int current = currentIndex();
  if (current < 0) {
    return;
  }
  FlowNode *node = flow_->node(store_->sequence()->steps()[current].key);
  if (node == nullptr) {
    return;
  }
  // A card just added has no position until the layout has run, so it is run now; otherwise the
  // coordinates read below could be stale.
  flow_->layout()->activate();
  QScrollBar *bar = scroll_->verticalScrollBar();
  const int top = node->y();
  const int bottom = node->y() + node->height();
  const int view = scroll_->viewport()->height();
  // With a view 400 high scrolled to 100, a card from 450 to 600 gives 200, one starting at 40
  // gives 40, and one from 120 to 300 leaves the view alone.
  int target = bar->value();
  if (top < target) {
    target = top;
  } else if (bottom > target + view) {
    target = bottom - view;
  }
  target = std::clamp(target, bar->minimum(), bar->maximum());
  // A glide still under way is stopped even if no new one follows, or it would carry the view past
  // the card.
  scrollMotion_->stop();
  if (target == bar->value()) {
    return;
  }
  if (reduceMotion()) {
    bar->setValue(target);
    return;
  }
  scrollMotion_->setStartValue(bar->value());
  scrollMotion_->setEndValue(target);
  scrollMotion_->start();
}

void SequenceTab::loadLeadOptions() {
  leadsTask_ = TaskHandle::start(
      [this, store = std::weak_ptr<CampaignStore>(store_)](CancelToken cancel) -> QCoro::Task<> {
        // Taken before the wait, so that the tab can be checked after it; the store is held weakly
        // until the task runs.
        QPointer<SequenceTab> self(this);
        const auto held = store.lock();
        const auto session = held ? held->session() : nullptr;
        if (!session) {
          co_return;
        }
        auto sending = session->send(Requests::campaignLeads(held->id(), std::nullopt, std::nullopt,
                                                             false, std::nullopt, leadOptionsLimit),
                                     cancel);
        const auto page = co_await sending;
        // The tab may have been deleted or hidden during the wait, or the request may have failed;
        // the options loaded earlier then stay.
        if (!self || cancel.isCancelled() || !page) {
          co_return;
        }
        leadOptions_ = page->items;
      });
}

void SequenceTab::loadCustomVariables() {
  variablesTask_ = TaskHandle::start(
      [this, store = std::weak_ptr<CampaignStore>(store_)](CancelToken cancel) -> QCoro::Task<> {
        QPointer<SequenceTab> self(this);
        const auto held = store.lock();
        if (!held) {
          co_return;
        }
        // The preview is requested for its custom variables alone; the rest of the answer is not
        // used here.
        auto previewing = held->sequence()->preview(std::nullopt, cancel);
        const auto answer = co_await previewing;
        if (!self || cancel.isCancelled() || !answer) {
          co_return;
        }
        customVariables_ = answer->customVariables();
        // With the same step shown, this hands the variables to the existing editor without
        // building it again; later editors get them from the field.
        renderEditor();
      });
}

void SequenceTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A second show event without a hide in between must not install a second filter, or one press
  // would move twice.
  if (keys_ == nullptr) {
    keys_ = new sequencetab::ArrowKeys(this);
    qApp->installEventFilter(keys_);
  }
  // Both loads run again on each show, so the data is fresh after a return to the tab.
  loadLeadOptions();
  loadCustomVariables();
}

void SequenceTab::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // Cancelled tasks leave the loaded values untouched, as each checks its token before storing.
  leadsTask_.cancel();
  variablesTask_.cancel();
  if (keys_ != nullptr) {
    qApp->removeEventFilter(keys_);
    // Removed from the application at once but deleted later, in case the tab is hidden while the
    // filter is handling a key.
    keys_->deleteLater();
    keys_ = nullptr;
  }
}

void SequenceTab::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The side margins are taken off first: a tab 948 wide leaves 900, which gives a flow column of
  // 400.
  flowPanel_->setFixedWidth(SequenceSteps::flowWidth(width() - 2 * tabPadX));
}

// The two glass panes behind the columns, with their shadows, drawn here so that the shadows
// may reach past the columns.
void SequenceTab::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const ColorScheme scheme = schemeFor(this);
  // Both panels are direct children of the tab, so their geometry is already in the painter's
  // coordinates.
  const QRectF flow = QRectF(flowPanel_->geometry());
  const QRectF editor = QRectF(editorPane_->geometry());
  // Both shadows come before either pane, since each is clipped against its own shape only and
  // would darken a neighbour painted earlier.
  paintGlassShadow(painter, flow, flowRadius, glassPanelShadow, scheme);
  paintGlassShadow(painter, editor, editorRadius, glassPanelShadow, scheme);
  for (const auto &[shape, radius] :
       {std::pair{flow, flowRadius}, std::pair{editor, editorRadius}}) {
    paintGlassFill(painter, shape, radius, GlassColors::State::rest, scheme);
    // The edge can follow the fill directly here: the columns' content is in child widgets, which
    // Qt paints after their parent.
    paintGlassEdge(painter, shape, radius, GlassColors::State::rest, scheme);
  }
}

} // namespace vto
