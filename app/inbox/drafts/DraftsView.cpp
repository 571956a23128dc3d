/*
 * Shows one waiting draft at a time, under a header with the title, prompts and progress, in a
 * stack of four pages: error, loading, card and empty. The store's signals drive the display: each
 * ends in `refreshHeader`, and those that can change the page or the draft on show also run
 * `refreshContent`, which rebuilds the card when the draft or the user's rights differ. Buttons
 * and keys work in the other direction, calling the store and leaving its signals to update the
 * view. Showing the view installs an application-wide key filter and starts the first load if none
 * was made; hiding it removes the filter and abandons an unfinished load.
 */
#include "inbox/drafts/DraftsView.h"

#include "inbox/InboxPageStores.h"
#include "inbox/InboxStore.h"
#include "inbox/drafts/CircleIcon.h"
#include "inbox/drafts/DraftActionRow.h"
#include "inbox/drafts/DraftCard.h"
#include "inbox/drafts/DraftSkeleton.h"
#include "inbox/drafts/DraftWords.h"
#include "inbox/drafts/DraftsStore.h"
#include "inbox/drafts/SendingLine.h"
#include "inbox/drafts/SkipReasonPrompt.h"
#include "inbox/drafts/TeachBanner.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/CardSurface.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/TextEditing.h"
#include "overlays/menus/TooltipModifier.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

constexpr int draftsViewMaxWidth = 1120;
constexpr double draftsViewBarHeight = 2;
// Room kept above and below the bar for its glow.
constexpr double draftsViewBarRoom = 8;
constexpr ShadowSpec draftsViewBarGlow{0, 0, 5, Palette::brand.withOpacity(0.55)};
// How far to the side, in pixels, a new card starts.
constexpr double draftsViewSlide = 24;

// The thin bar under the header: the share of the session's drafts handled.
class DraftsViewProgress final : public QWidget {
public:
  explicit DraftsViewProgress(QWidget *parent) : QWidget(parent) {
    // 8 + 2 + 8 makes the widget 18 pixels high for a bar of 2, because painting is clipped at the
    // widget's edge and the glow would be cut off.
    setFixedHeight(int(draftsViewBarRoom + draftsViewBarHeight + draftsViewBarRoom));
    fill_.setOwner(this);
    setAccessibleName(QStringLiteral("Review progress"));
  }
  // The fraction shown once the bar has moved there.
  double fraction() const { return fill_.target(); }
  void setFraction(double fraction) {
    // Compared with the target rather than the value on screen, so a repeated call during the
    // animation does not restart it.
    if (fraction == fill_.target()) {
      return;
    }
    // Out of sight there is nothing to animate, so the bar is already in place when the view
    // appears.
    if (!isVisible()) {
      fill_.jumpTo(fraction);
      return;
    }
    fill_.animateTo(fraction,
                    Motion::resolved(Animation{Motion::enter, Motion::easeOut}, reduceMotion()));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    const double radius = draftsViewBarHeight / 2;
    const QRectF track(0, draftsViewBarRoom, width(), draftsViewBarHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::borderDefault.resolved(scheme));
    painter.drawRoundedRect(track, radius, radius);
    const QRectF filled(0, draftsViewBarRoom, width() * fill_.value(), draftsViewBarHeight);
    // Leaves before the shadow is drawn, so an empty bar has no glow at its left end.
    if (filled.width() <= 0) {
      return;
    }
    vtoShadow(painter, filled, radius, draftsViewBarGlow, scheme);
    // Spans the filled part instead of the whole track, so the lighter colour sits at the tip
    // whatever the progress.
    QLinearGradient gradient(filled.topLeft(), filled.topRight());
    gradient.setColorAt(0, Palette::brand.resolved(scheme));
    gradient.setColorAt(1, QColor::fromRgbF(0.49f, 0.83f, 0.99f));
    painter.setBrush(gradient);
    painter.drawRoundedRect(filled, radius, radius);
  }

private:
  AnimatedValue fill_{0};
};

// The picture of the card that left, drawn over the one coming in and fading away, so that the
// new card shows through it: a cross-fade that draws the new card as it is, without an
// offscreen pass.
class DraftsViewCardFade final : public QWidget {
public:
  // Holds a reference to the slot's `slide_`, so it must not paint after the slot is gone. Being
  // the slot's child, it is deleted along with it. Mouse events pass through to the new card while
  // the picture fades.
  DraftsViewCardFade(const QPixmap &picture, const AnimatedValue &slide, QWidget *parent)
      : QWidget(parent), picture_(picture), slide_(slide) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("leavingCard"));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    // Fades against the same value that moves the card: with the slide at 0.25, the picture is
    // drawn at 75 percent.
    painter.setOpacity(1 - slide_.value());
    painter.drawPixmap(0, 0, picture_);
  }

private:
  QPixmap picture_;
  const AnimatedValue &slide_;
};

// Where the current draft's card stands. A new card slides in from one side (the queue's
// direction) while the one before it fades out in place over it; with reduced motion it
// simply appears.
class DraftsViewCardSlot final : public QWidget {
public:
  // Takes the card over as its child. An empty `before` means there is nothing to fade from, and
  // the card then stands in its final place from the start.
  DraftsViewCardSlot(QWidget *card, const QPixmap &before, bool forward)
      : card_(card), direction_(forward ? 1 : -1) {
    card_->setParent(this);
    slide_.setOwner(this);
    if (!before.isNull() && !reduceMotion()) {
      fade_ = new DraftsViewCardFade(before, slide_, this);
      // The card became a child first, but the picture has to lie on top for the cross-fade to
      // work.
      fade_->raise();
      slide_.animateTo(1, Animation{Motion::slow, Motion::easeInOut});
      // Moves the card on the shared frame clock; `place` drops this connection when the slide is
      // over.
      connect(&FrameClock::shared(), &FrameClock::frame, this, [this] { place(); });
    } else {
      slide_.jumpTo(1);
    }
  }

  // The card is placed by hand, without a layout, so its size wishes have to be passed on here.
  QSize sizeHint() const override { return card_->sizeHint(); }
  QSize minimumSizeHint() const override { return card_->minimumSizeHint(); }

protected:
  void resizeEvent(QResizeEvent *) override { place(); }

private:
  // Puts the card where the slide has got to. At a value of 0.25 the offset is 0.75 * 24 = 18
  // pixels, to the right when going forward and to the left when going back. Resizing calls this
  // too, so the card fits its slot both during the slide and after it.
  void place() {
    const double t = slide_.value();
    const int offset = int(std::lround((1 - t) * draftsViewSlide * direction_));
    card_->setGeometry(rect().translated(offset, 0));
    if (fade_ == nullptr) {
      return;
    }
    // At the end the picture is freed and the clock disconnected; later calls return at the null
    // check above.
    if (t >= 1) {
      delete fade_;
      fade_ = nullptr;
      disconnect(&FrameClock::shared(), nullptr, this, nullptr);
    } else {
      fade_->setGeometry(rect());
      fade_->update();
    }
  }

  QWidget *card_;
  int direction_;
  DraftsViewCardFade *fade_ = nullptr;
  AnimatedValue slide_{0};
};

// Removes what follows the first `keep` items. Taking the same index repeatedly works because the
// later items move up.
void draftsViewClear(QVBoxLayout *stack, int keep) {
  while (stack->count() > keep) {
    QLayoutItem *old = stack->takeAt(keep);
    if (QWidget *widget = old->widget()) {
      // `deleteLater` leaves the widget alive until control returns to the event loop, which
      // matters when the call stems from one of its own signals. It is hidden so that it does not
      // show until then.
      widget->hide();
      widget->deleteLater();
    }
    // `takeAt` hands over the layout item, and deleting that does not delete its widget.
    delete old;
  }
}

} // namespace

DraftsView::DraftsView(DraftsStore *store, AppModel *model, std::function<void()> openHistory,
                       std::function<void()> openLearned, QWidget *parent)
    : QWidget(parent), store_(store), model_(model), openHistory_(std::move(openHistory)),
      openLearned_(std::move(openLearned)) {
  setAccessibleName(QStringLiteral("Drafts"));
  // The column is placed by hand (see resizeEvent): a box layout gives an aligned widget only
  // its preferred width, which changes with the header's contents.
  column_ = new QWidget(this);
  auto *page = new QVBoxLayout(column_);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(int(Tokens::Space::s4));
  setupHeader(page);
  setupContent(page);

  // For signals about values that `refreshHeader` reads and `refreshContent` does not, so the card
  // is left alone.
  auto header = [this] { refreshHeader(); };
  auto both = [this] {
    refreshHeader();
    refreshContent();
  };
  connect(&store_->queue(), &ResourceBase::stateChanged, this, both);
  connect(&store_->queue(), &ResourceBase::refreshingChanged, this, both);
  connect(&store_->training(), &ResourceBase::stateChanged, this, header);
  connect(store_, &DraftsStore::goneChanged, this, both);
  connect(store_, &DraftsStore::pickedChanged, this, both);
  connect(store_, &DraftsStore::doneChanged, this, header);
  connect(store_, &DraftsStore::askWhyChanged, this, header);
  connect(store_, &DraftsStore::teachChanged, this, header);
  connect(store_, &DraftsStore::sessionChanged, this, both);
  // Signals report later changes, so the state the store already has is drawn once here.
  refreshHeader();
  refreshContent();
}

// The view has no layout of its own to work this out, so the column's minimum and the gap below it
// are added up here.
QSize DraftsView::minimumSizeHint() const {
  return column_->minimumSizeHint() + QSize(0, int(Tokens::Space::s4));
}

void DraftsView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // As wide as the page allows up to the maximum, centred, with room below.
  const int wide = std::min(width(), draftsViewMaxWidth);
  // At a width of 1400 the column is 1120 wide and starts at 140; at 900 it fills the width and
  // starts at 0. The height is held at zero or more for a view shorter than the gap.
  column_->setGeometry((width() - wide) / 2, 0, wide,
                       std::max(0, height() - int(Tokens::Space::s4)));
}

// If the first load is still unfinished, the store is marked as not loaded, so that the next view
// to appear loads again.
DraftsView::~DraftsView() {
  removeKeys();
  if (firstLoading_ && store_) {
    store_->setLoaded(false);
  }
}

void DraftsView::setupHeader(QVBoxLayout *page) {
  auto *row = new QHBoxLayout;
  row->setSpacing(int(Tokens::Space::s3));
  title_ = new TextBlock({}, vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary), false,
                         Qt::AlignLeft | Qt::AlignVCenter, this);
  row->addWidget(title_);
  // The prompt and the banner sit side by side in the row, but `refreshHeader` shows at most one
  // of them.
  prompt_ = new SkipReasonPrompt(store_, this);
  row->addWidget(prompt_);
  banner_ = new TeachBanner(store_, this);
  row->addWidget(banner_);
  row->addStretch(1);
  row->addSpacing(int(Tokens::Space::s3));
  back_ = new CircleIcon(QString(Icons::arrowLeft), 40, QStringLiteral("Back"), this);
  connect(back_, &QAbstractButton::clicked, this, [this] {
    if (store_) {
      store_->back();
    }
  });
  row->addWidget(back_);
  learned_ = new VtoButton({}, QString(Icons::learned), ButtonVariant::ghost, ButtonSize::sm);
  connect(learned_, &QAbstractButton::clicked, this, [this] {
    if (openLearned_) {
      openLearned_();
    }
  });
  row->addWidget(learned_);
  history_ = new CircleIcon(QString(Icons::draftHistory), 32, QStringLiteral("History"), this);
  connect(history_, &QAbstractButton::clicked, this, [this] {
    if (openHistory_) {
      openHistory_();
    }
  });
  row->addWidget(history_);
  page->addLayout(row);
  auto *bar = new DraftsViewProgress(this);
  bar_ = bar;
  // Moved up into the gap under the header, with room above it for its glow.
  page->addSpacing(-int(Tokens::Space::s2 + draftsViewBarRoom));
  page->addWidget(bar_);
}

// The order in which the pages are added fixes their numbers: 0 error, 1 loading, 2 card, 3 empty.
// `contentState` and `refreshContent` use these numbers, so a new page or a different order has to
// be carried over to both.
void DraftsView::setupContent(QVBoxLayout *page) {
  auto *holder = new QWidget(this);
  content_ = new QStackedLayout(holder);
  page->addWidget(holder, 1);

  // The error given here is a placeholder; `refreshContent` sets the real one before it turns to
  // this page.
  error_ =
      new VtoErrorState(QStringLiteral("Couldn\u2019t load your drafts"), APIError::cancelled());
  connect(error_, &VtoErrorState::retry, this, [this] {
    // The task captures this guarded pointer rather than the view, and checks it again when it
    // starts.
    QPointer<DraftsStore> store = store_;
    retry_ = TaskHandle::start([store](CancelToken) -> QCoro::Task<> {
      if (store) {
        auto loading = store->load();
        co_await loading;
      }
    });
  });
  content_->addWidget(error_);
  content_->addWidget(new DraftSkeleton(6));

  cardPage_ = new QWidget;
  cardStack_ = new QVBoxLayout(cardPage_);
  cardStack_->setContentsMargins(0, 0, 0, 0);
  cardStack_->setSpacing(int(Tokens::Space::s4));
  content_->addWidget(cardPage_);

  emptyPage_ = new QWidget;
  emptyStack_ = new QVBoxLayout(emptyPage_);
  emptyStack_->setContentsMargins(0, 0, 0, 0);
  // Stays first in the stack: `refreshContent` keeps one item when it replaces the empty state
  // below.
  emptyStack_->addWidget(new SendingLine(store_));
  content_->addWidget(emptyPage_);
}

// Decides whether the card gets its action row. Without a store or with an ended session the
// answer is no.
bool DraftsView::isMember() const {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  return session != nullptr && !session->hasEnded() &&
         session->workspace().role.atLeast(Role::member);
}

QString DraftsView::title() const {
  return title_->text();
}

double DraftsView::progress() const {
  return static_cast<DraftsViewProgress *>(bar_)->fraction();
}

void DraftsView::refreshHeader() {
  if (!store_) {
    return;
  }
  const qsizetype visible = store_->visibleCount();
  title_->setText(draftsTitle(store_->index(), visible));
  prompt_->setVisible(store_->askWhy().has_value());
  // Gives way to the skip prompt, so a lesson's banner appears once no reason is being asked for.
  banner_->setVisible(!store_->askWhy() && store_->teach().has_value());
  // Offered when no draft is on show but a review can still be undone, a state in which the card
  // page and its action row are gone.
  back_->setVisible(store_->current() == nullptr && !store_->done().isEmpty());
  const SetterTraining *training = store_->training().value();
  learned_->setVisible(training != nullptr);
  if (training != nullptr) {
    learned_->setTitle(learnedButtonText(*training));
  }
  static_cast<DraftsViewProgress *>(bar_)->setFraction(
      draftsProgress(store_->index(), visible, store_->gone().size()));
}

// Names the page by its position in the stack, as set in `setupContent`; the default case stands
// for index 3.
QString DraftsView::contentState() const {
  switch (content_->currentIndex()) {
  case 0:
    return QStringLiteral("error");
  case 1:
    return QStringLiteral("loading");
  case 2:
    return QStringLiteral("card");
  default:
    return QStringLiteral("empty");
  }
}

QString DraftsView::emptyTitle() const {
  return emptyTitle_;
}

// Chooses the page from the queue and the current draft. It runs on many signals, so it keeps the
// existing widgets unless something they depend on has changed; rebuilding each time would disturb
// typing and restart the slide.
void DraftsView::refreshContent() {
  if (!store_) {
    return;
  }
  Resource<ReviewDraftPage> &queue = store_->queue();
  // The error and loading pages are for a queue with no value. If a value is still held when an
  // error arrives, the drafts stay on show.
  if (queue.value() == nullptr) {
    if (const std::optional<APIError> error = queue.error()) {
      error_->setError(*error);
      error_->setRetrying(queue.refreshing());
      content_->setCurrentIndex(0);
    } else {
      content_->setCurrentIndex(1);
    }
    return;
  }
  const ReviewDraft *current = store_->current();
  if (current == nullptr) {
    // Reviewed drafts are counted in `gone`, which tells a queue that was worked through from one
    // that had nothing in it.
    const QString title = store_->gone().isEmpty() ? QStringLiteral("Nothing waiting")
                                                   : QStringLiteral("All caught up");
    if (empty_ == nullptr || title != emptyTitle_) {
      draftsViewClear(emptyStack_, 1);
      emptyTitle_ = title;
      empty_ = new VtoEmptyState(
          QString(Icons::reviewDrafts), title,
          QStringLiteral("When a prospect replies, your AI writes a draft and it lands here for "
                         "you to send."));
      emptyStack_->addWidget(empty_, 1);
    }
    if (card_ != nullptr) {
      // The pointers are cleared with the widgets, since those are about to be deleted and the
      // null `card_` makes the next draft build a new card.
      draftsViewClear(cardStack_, 0);
      card_ = nullptr;
      actions_ = nullptr;
    }
    content_->setCurrentIndex(3);
    return;
  }
  const bool member = isMember();
  // The last condition catches a change of role: the action row exists for members alone, so its
  // presence must agree with `member`.
  if (card_ == nullptr || card_->draftId() != current->draft.id ||
      (actions_ != nullptr) != member) {
    // Remembered before the old card goes, so that someone who was editing continues in the new
    // card's editor.
    const bool hadFocus = editing_;
    // Moving to another draft keeps a picture of the card that leaves, for its fade.
    QPixmap before;
    // A rebuild for the same draft, as after a role change, takes no picture and therefore appears
    // without a slide.
    if (card_ != nullptr && card_->draftId() != current->draft.id && isVisible() &&
        !reduceMotion()) {
      // Grabs the surface around the card, border included, and has to do so before the stack is
      // cleared and the surface hidden.
      before = card_->parentWidget()->grab();
    }
    draftsViewClear(cardStack_, 0);
    auto *surface = new QWidget;
    vtoCardSurface(surface, CardSurface{DraftCard::surfaceRadius, Palette::surfaceCard,
                                        Palette::borderSubtle, true});
    auto *inside = new QVBoxLayout(surface);
    // The card keeps the surface's border in sight.
    inside->setContentsMargins(1, 1, 1, 1);
    card_ = new DraftCard(store_, model_ ? model_->router() : nullptr, current->draft.id);
    connect(card_, &DraftCard::editingChanged, this, [this](bool editing) { editing_ = editing; });
    inside->addWidget(card_);
    cardStack_->addWidget(new DraftsViewCardSlot(surface, before, store_->forward()), 1);
    actions_ = nullptr;
    if (member) {
      actions_ = new DraftActionRow(store_);
      cardStack_->addWidget(actions_, 0, Qt::AlignHCenter);
    }
    cardStack_->addWidget(new SendingLine(store_));
    // Describes the old card, so it is reset before the new one may take the focus.
    editing_ = false;
    if (hadFocus) {
      card_->focusEditor();
    }
  }
  content_->setCurrentIndex(2);
}

void DraftsView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The flag keeps repeated show events from installing the filter again and lets `removeKeys` be
  // called more than once.
  if (!keysInstalled_) {
    watchTextEditing();
    qApp->installEventFilter(this);
    keysInstalled_ = true;
  }
  if (!store_ || firstLoading_) {
    return;
  }
  QPointer<DraftsStore> store = store_;
  if (!store->loaded()) {
    // Set before the load finishes, so another appearance in the meantime does not start a second
    // one. `hideEvent` and the destructor take it back if the load is interrupted.
    store->setLoaded(true);
    firstLoading_ = true;
    QPointer<DraftsView> self(this);
    firstLoad_ = TaskHandle::start([self, store](CancelToken cancel) -> QCoro::Task<> {
      if (!store) {
        co_return;
      }
      auto loading = store->load();
      co_await loading;
      // After a cancel, `hideEvent` has already reset the flags, and a later appearance may have
      // set them for its own load; going on would clear `firstLoading_` under it.
      if (!self || !store || cancel.isCancelled()) {
        co_return;
      }
      self->firstLoading_ = false;
      store->prefetch();
    });
    return;
  }
  store->prefetch();
}

void DraftsView::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // The filter sits on the application, so a hidden view would otherwise go on receiving keys.
  removeKeys();
  // Leaving while the first load runs: the store keeps loading, but the next appearance
  // loads again.
  if (firstLoading_) {
    firstLoading_ = false;
    firstLoad_.cancel();
    if (store_) {
      store_->setLoaded(false);
    }
  }
}

void DraftsView::removeKeys() {
  // `qApp` is null once the application object is gone, which the destructor may meet at shutdown.
  if (keysInstalled_ && qApp != nullptr) {
    qApp->removeEventFilter(this);
  }
  keysInstalled_ = false;
}

// Installed on the application, this sees events for all its objects. `firstKeyPress` narrows them
// down, and returning true keeps the key from its usual receiver, so that is done just for keys
// `handleKey` used while this window is active.
bool DraftsView::eventFilter(QObject *watched, QEvent *event) {
  const QKeyEvent *key = firstKeyPress(watched, event, window());
  return key != nullptr && window()->isActiveWindow() && handleKey(*key);
}

// Returns true if the key was used. The checks run from the widest to the narrowest: a live
// session, the drafts section, nothing on top that owns the keys, then modifiers and text editing.
bool DraftsView::handleKey(const QKeyEvent &event) {
  if (!store_) {
    return false;
  }
  const WorkspaceSession *session = store_->session();
  if (session == nullptr || session->hasEnded()) {
    return false;
  }
  if (InboxPageStores::of(*session)->inbox()->section() != InboxSection::drafts) {
    return false;
  }
  if (model_) {
    // A modal, an open menu (the account menu, the switcher's search) or the palette has the
    // keys.
    if (model_->overlays()->modal().has_value() || model_->overlays()->menu().has_value() ||
        QApplication::activePopupWidget() != nullptr) {
      return false;
    }
    if (model_->router()->paletteOpen()) {
      return false;
    }
  }
  // The keypad flag is dropped so that Enter and the digits on a numeric keypad count as plain
  // keys.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const int key = event.key();
  // Tested ahead of the text editing check, so a draft can be approved straight from its editor.
  if (modifiers == Qt::ControlModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    store_->approve();
    return true;
  }
  if (modifiers != Qt::NoModifier || capsLockOn(event)) {
    return false;
  }
  // While text is being edited, letters, digits and arrows belong to the editor. Escape alone is
  // taken, to leave it and give the single-key shortcuts back.
  if (textEditingActive()) {
    if (key == Qt::Key_Escape) {
      if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
      }
      editing_ = false;
      return true;
    }
    return false;
  }
  if (key == Qt::Key_Right) {
    store_->skip();
    return true;
  }
  if (key == Qt::Key_Left) {
    store_->back();
    return true;
  }
  const QString characters = event.text();
  if (characters == QLatin1String("s")) {
    store_->skip();
    return true;
  }
  if (characters == QLatin1String("e")) {
    editing_ = true;
    if (card_ != nullptr) {
      card_->focusEditor();
    }
    return true;
  }
  // Digits choose a version, with 1 for the original. Given two versions the list has three
  // entries: 3 picks `choices[2]`, the second version's style, while 4 is beyond the list and
  // changes nothing, though the key still counts as used.
  if (characters.size() == 1 && characters[0] >= QLatin1Char('1') &&
      characters[0] <= QLatin1Char('4')) {
    QStringList choices{QStringLiteral("original")};
    for (const DraftVersion &version : store_->currentVersions()) {
      choices << version.style;
    }
    const int n = characters[0].digitValue();
    if (choices.size() >= n) {
      store_->setStyle(choices[n - 1]);
    }
    return true;
  }
  return false;
}

} // namespace vto
