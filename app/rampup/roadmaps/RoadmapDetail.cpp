/*
 * Shows one mailbox's roadmap in a modal and redraws it from the store's caches. Showing the
 * widget starts a load that fills the caches; their change signals, not the load itself, bring
 * fetched data to the screen, while the load reports failures directly. Header, content and footer
 * are each rebuilt whole from the current state, so a pointer to one of their widgets is good only
 * until the next rebuild. Footer actions run as the store's work and outlive the modal, whereas
 * the load and the placeholder's delay are dropped on hiding. Code that resumes after a wait
 * checks its guarded pointers before touching anything.
 */
#include "rampup/roadmaps/RoadmapDetail.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "rampup/RampupBulkAction.h"
#include "rampup/RampupCaches.h"
#include "rampup/RampupOperations.h"
#include "rampup/RampupStore.h"
#include "rampup/roadmaps/RoadmapEditor.h"
#include "rampup/roadmaps/RoadmapTab.h"
#include "rampup/roadmaps/WarmupSettingsModal.h"
#include "rampup/roadmaps/WarmupTab.h"

#include "design/controls/CardSurface.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "models/rampup/RampupWords.h"
#include "models/rampup/RequestsRampup.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/images/Clipboard.h"
#include "overlays/widgets/FadeOver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <chrono>

namespace vto {

namespace {

constexpr int detailSpacing = 16;
constexpr int detailHeaderGap = 8;
constexpr double detailTabMin = 240;
constexpr double detailTabMax = 520;
// The window's height less this is the tab area's, within its bounds.
constexpr double detailTabChrome = 300;
// A load that fills the detail cache within this time shows no placeholder, which avoids a brief
// flash of grey bars.
constexpr auto detailRevealDelay = std::chrono::milliseconds(400);
constexpr auto detailCopiedFor = std::chrono::milliseconds(1600);

// Unscoped, so the values convert to the plain int that `act` takes; the header then needs no
// knowledge of this enum.
enum DetailAction { detailPause, detailResume, detailExtend };

// Four cards of three bars, a heading, the chart's band, a bar and five lines.
QWidget *detailPlaceholder() {
  auto *box = new QWidget;
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(20);
  auto *cards = new QHBoxLayout;
  cards->setSpacing(12);
  for (int i = 0; i < 4; ++i) {
    auto *card = new QWidget;
    vtoCardSurface(card, CardSurface{10, Palette::surfaceCard, Palette::borderSubtle, false});
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(16, 16, 16, 16);
    lines->setSpacing(8);
    lines->addWidget(new SkeletonLine(0.5, 10));
    lines->addWidget(new SkeletonLine(0.7, 20));
    lines->addWidget(new SkeletonLine(0.9, 10));
    cards->addWidget(card);
  }
  column->addLayout(cards);
  column->addWidget(new SkeletonLine(0.3, 12));
  column->addWidget(new SkeletonLine(1, 96));
  column->addWidget(new SkeletonLine(1, 20));
  for (int i = 0; i < 5; ++i) {
    column->addWidget(new SkeletonLine(1, 14));
  }
  column->addStretch(1);
  return box;
}

} // namespace

// Either pointer may be null: the matching connections are then left out, and the four show
// methods at the end cope with what is missing. Those calls come last because they use the header,
// stack and footer built above.
RoadmapDetail::RoadmapDetail(RampupStore *store, QString itemId, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), itemId_(std::move(itemId)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(detailSpacing);
  header_ = new QWidget;
  new QHBoxLayout(header_);
  header_->layout()->setContentsMargins(0, 0, 0, 0);
  static_cast<QHBoxLayout *>(header_->layout())->setSpacing(detailHeaderGap);
  column->addWidget(header_);

  tabs_ = new VtoSegmented({SegmentItem(QStringLiteral("roadmap"), QStringLiteral("Roadmap")),
                            SegmentItem(QStringLiteral("warmup"), QStringLiteral("Warm-up"))},
                           QStringLiteral("roadmap"), false);
  tabs_->setAccessibleName(QStringLiteral("Tab"));
  connect(tabs_, &ChoiceControl::selectionChanged, this, [this](const QVariant &id) {
    setTab(id.toString() == u"warmup" ? Tab::warmup : Tab::roadmap);
  });
  column->addWidget(tabs_, 0, Qt::AlignLeft);

  area_ = new QWidget;
  stack_ = new QStackedLayout(area_);
  column->addWidget(area_);

  footer_ = new QWidget;
  auto *row = new QHBoxLayout(footer_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(detailHeaderGap);
  column->addWidget(footer_);

  if (store_) {
    // Phase, plan and pause state can come from the list's row or from the cached detail, so a
    // change in either redraws all three parts. Statistics reach only the Warm-up tab, and busy
    // marks only the footer.
    const auto refresh = [this] {
      showHeader();
      showContent();
      showFooter();
    };
    connect(store_->caches(), &RampupCaches::detailsChanged, this, refresh);
    connect(store_->caches(), &RampupCaches::statsChanged, this, [this] { showContent(); });
    connect(&store_->list(), &ResourceBase::stateChanged, this, refresh);
    connect(store_->operations(), &RampupOperations::busyChanged, this, [this] { showFooter(); });
    // The user's role is read through the store's session, so a new session can change which
    // buttons are enabled.
    connect(store_, &RampupStore::sessionChanged, this, [this] { showFooter(); });
  }
  if (model_) {
    connect(model_->overlays(), &Overlays::windowSizeChanged, this, [this] { showHeight(); });
  }
  showHeader();
  showContent();
  showFooter();
  showHeight();
}

// Gives null without a store or model. The builder passed to the overlays captures `content` by
// reference, so it has to run before `present` returns, both for the reference to stay valid and
// for the result to be set.
RoadmapDetail *RoadmapDetail::present(RampupStore *store, const RampupItem &item, AppModel *model) {
  if (store == nullptr || model == nullptr) {
    return nullptr;
  }
  store->caches()->ensureDetail(item.mailboxId);
  RoadmapDetail *content = nullptr;
  model->overlays()->present(item.address, std::nullopt, width, [&] {
    content = new RoadmapDetail(store, item.mailboxId, model);
    return content;
  });
  return content;
}

// Does nothing for a session that is no longer current, so a late click can't move the user to
// another page. Otherwise the page changes first, even when the mailbox later turns out not to be
// listed.
void RoadmapDetail::openFor(AppModel *model, WorkspaceSession *session, const QString &mailboxId) {
  if (model == nullptr || session == nullptr || model->session().get() != session) {
    return;
  }
  model->router()->go(Page::rampup);
  RampupStore *store = RampupStore::of(*session);
  if (store == nullptr) {
    return;
  }
  // The opener's first load is nobody's to cancel: it runs as the store's own work.
  QPointer<RampupStore> loading(store);
  store->run([loading](CancelToken cancel) -> QCoro::Task<> {
    if (loading) {
      auto first = loading->loadOnce(std::move(cancel));
      co_await first;
    }
  });
  // `open` may run long after this call, when the list's load ends, so it holds guarded pointers
  // and checks again that the session is current and the page is still the ramp-up one. Without
  // that, a modal could appear over a page the user has since moved to.
  QPointer<AppModel> app(model);
  QPointer<WorkspaceSession> from(session);
  QPointer<RampupStore> held(store);
  const auto open = [app, from, held, mailboxId] {
    if (!app || !from || !held || app->session().get() != from.data() ||
        app->router()->page() != Page::rampup) {
      return;
    }
    if (const std::optional<RampupItem> item = held->item(mailboxId)) {
      present(held, *item, app);
    }
  };
  if (!store->list().isLoading()) {
    open();
    return;
  }
  // Once, when the first load ends.
  auto *waiting = new QObject(store);
  // `waiting` is the connection's context and a child of the store, so deleting either one ends
  // the connection. It is released with `deleteLater` because this lambda is running on its
  // behalf.
  QObject::connect(&store->list(), &ResourceBase::stateChanged, waiting, [waiting, held, open] {
    if (held && held->list().isLoading()) {
      return;
    }
    waiting->deleteLater();
    open();
  });
}

// A window 700 high gives 400; one 900 high gives 600, cut to 520; one 500 high gives 200, raised
// to 240.
double RoadmapDetail::tabHeight(double height) {
  return std::min(std::max(height - detailTabChrome, detailTabMin), detailTabMax);
}

// The cached detail covers a mailbox that the list does not hold. With neither, the header shows
// bars, the footer only Close, and copying or acting does nothing.
std::optional<RampupItem> RoadmapDetail::item() const {
  if (store_.isNull()) {
    return std::nullopt;
  }
  if (std::optional<RampupItem> row = store_->item(itemId_)) {
    return row;
  }
  const auto cached = store_->caches()->details().constFind(itemId_);
  if (cached != store_->caches()->details().cend()) {
    return cached->item;
  }
  return std::nullopt;
}

void RoadmapDetail::setTab(Tab tab) {
  if (tab_ == tab) {
    return;
  }
  // Set before the control is told: if `setSelection` reports the change, the handler calls
  // `setTab` again and the check above ends it there.
  tab_ = tab;
  tabs_->setSelection(tab == Tab::warmup ? QStringLiteral("warmup") : QStringLiteral("roadmap"));
  showContent();
}

// Matches the exact title, so the toggle is found as "Pause" or "Resume" according to the plan's
// state; null when the footer has no such button at the moment.
VtoButton *RoadmapDetail::footerButton(const QString &title) const {
  for (VtoButton *button : buttons_) {
    if (button->title() == title) {
      return button;
    }
  }
  return nullptr;
}

// Without a store or session nobody may edit. `act` asks again at the click, since the role may
// have changed after the buttons were drawn.
bool RoadmapDetail::canEdit() const {
  WorkspaceSession *session = store_ ? store_->session() : nullptr;
  return session != nullptr && session->workspace().role.atLeast(Role::member);
}

void RoadmapDetail::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  showHeight();
  // Each showing asks for a load unless one is running. With both caches filled it ends at once;
  // after a failure, showing the modal again tries anew.
  if (!load_.isRunning()) {
    load(false);
  }
  if (!reveal_.isRunning() && !showSkeleton_ && model_) {
    QPointer<RoadmapDetail> self(this);
    Clock *clock = &model_->clock();
    reveal_ = TaskHandle::start([self, clock](CancelToken cancel) -> QCoro::Task<> {
      if (!co_await clock->sleep(detailRevealDelay, cancel) || !self || !self->store_) {
        co_return;
      }
      // The detail may have arrived during the delay, and then the placeholder is not needed. Once
      // set, the flag stays set, so later gaps in the cache show the placeholder without a delay.
      if (!self->store_->caches()->details().contains(self->itemId_)) {
        self->showSkeleton_ = true;
        self->showContent();
      }
    });
  }
}

// Empty handles take the place of the running ones, so the next showing finds neither task running
// and can start both again. The "Copied" reset is left alone, so the button still returns to its
// usual icon while hidden.
void RoadmapDetail::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  load_ = TaskHandle();
  reveal_ = TaskHandle();
}

void RoadmapDetail::load(bool force) {
  load_ = TaskHandle::start(
      [this, force](CancelToken cancel) { return loading(force, std::move(cancel)); });
}

// Fetches the detail first, then the statistics, and skips both only when both are cached; if just
// one is missing, both are fetched again. The widget and the store can each go away during a wait,
// hence the guarded pointers.
QCoro::Task<> RoadmapDetail::loading(bool force, CancelToken cancel) {
  QPointer<RoadmapDetail> self(this);
  QPointer<RampupStore> store = store_;
  if (!store) {
    co_return;
  }
  const RampupCaches *caches = store->caches();
  if (!force && caches->details().contains(itemId_) && caches->stats().contains(itemId_)) {
    co_return;
  }
  // Old errors are cleared and drawn over before the wait, so a retry replaces the error state
  // with the cached content or the placeholder straight away.
  error_.reset();
  statsError_.reset();
  showContent();
  const QString id = itemId_;
  auto detail = store->caches()->loadDetail(id, cancel);
  const auto loaded = co_await detail;
  if (!self || !store) {
    co_return;
  }
  // A cancelled load leaves no error, as nobody needs to be told. A failed detail ends the load
  // here, because the tabs can't be drawn without it and statistics alone would be of no use.
  if (!loaded) {
    if (!loaded.error().isCancelled()) {
      error_ = loaded.error();
      showContent();
    }
    co_return;
  }
  auto stats = store->caches()->loadStats(id, cancel);
  const auto counted = co_await stats;
  if (!self) {
    co_return;
  }
  // A failure here does not hide the detail: the text goes to the Warm-up tab, and the Roadmap tab
  // works as before. On success nothing is drawn here, as `statsChanged` does that.
  if (!counted && !counted.error().isCancelled()) {
    statsError_ = counted.error().userMessage();
    showContent();
  }
}

void RoadmapDetail::copyAddress() {
  const std::optional<RampupItem> row = item();
  if (!row) {
    return;
  }
  copyPlainText(row->address);
  // The clipboard answers nothing: read it back to see whether it took the address.
  if (QGuiApplication::clipboard()->text() != row->address) {
    if (model_) {
      model_->toasts()->show(QStringLiteral("Couldn\u2019t copy. Select the address and copy it."),
                             Toasts::Tone::error);
    }
    return;
  }
  copied_ = true;
  showHeader();
  if (model_) {
    QPointer<RoadmapDetail> self(this);
    Clock *clock = &model_->clock();
    copiedReset_ = TaskHandle::start([self, clock](CancelToken cancel) -> QCoro::Task<> {
      // The flag is cleared only if the sleep ran its full time and the widget still exists.
      if (co_await clock->sleep(detailCopiedFor, cancel) && self) {
        self->copied_ = false;
        self->showHeader();
      }
    });
  }
}

// Clears the row and builds it again from the current item, keeping the same layout. `copied_`
// outlives the button, so a redraw from a store change within the "Copied" time keeps the check
// mark.
void RoadmapDetail::showHeader() {
  auto *row = static_cast<QHBoxLayout *>(header_->layout());
  // Taken out later: the copy button may be the one whose click led here.
  while (QLayoutItem *old = row->takeAt(0)) {
    if (old->widget() != nullptr) {
      old->widget()->hide();
      old->widget()->deleteLater();
    }
    // `takeAt` hands over the layout item, which does not own its widget; the two are released
    // separately.
    delete old;
  }
  // The old button is about to be deleted, so the pointer is cleared first; it stays null while
  // there is no item to copy from.
  copy_ = nullptr;
  const std::optional<RampupItem> shown = item();
  if (!shown) {
    row->addWidget(new SkeletonPill(80), 0, Qt::AlignVCenter);
    auto *line = new SkeletonLine(0.3, 12);
    row->addWidget(line, 1, Qt::AlignVCenter);
    return;
  }
  const RampupWords::Phase phase = RampupWords::phase(*shown);
  row->addWidget(
      new VtoBadge(phase.label(), phase.tone(), true,
                   phase == RampupWords::Phase::warmup || phase == RampupWords::Phase::rampup),
      0, Qt::AlignVCenter);
  row->addWidget(new TextBlock(RampupWords::providerName(shown->provider),
                               vtoText(Tokens::Typography::small, Palette::textSecondary), false,
                               Qt::AlignLeft | Qt::AlignVCenter),
                 0, Qt::AlignVCenter);
  if (shown->plan) {
    row->addWidget(new TextBlock(QStringLiteral("\u00b7 ") +
                                     RampupWords::campaignName(shown->plan->templateName),
                                 vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                 Qt::AlignLeft | Qt::AlignVCenter),
                   0, Qt::AlignVCenter);
  }
  row->addStretch(1);
  copy_ =
      new VtoIconButton(copied_ ? QStringLiteral("Copied") : QStringLiteral("Copy email address"),
                        copied_ ? QString(Icons::check) : QString(Icons::copy),
                        ButtonVariant::ghost, ButtonSize::sm, false, TooltipPlacement::bottom);
  connect(copy_, &VtoIconButton::clicked, this, [this] { copyAddress(); });
  row->addWidget(copy_, 0, Qt::AlignVCenter);
}

// Picks the content by priority: an error comes before cached data, so a failed forced load shows
// the error even when an older detail is held. Next come the missing detail, then the chosen tab.
// The old widget is replaced each time, so any state kept inside a tab is lost on a redraw.
void RoadmapDetail::showContent() {
  if (store_.isNull()) {
    return;
  }
  QWidget *next = nullptr;
  const auto detail = store_->caches()->details().constFind(itemId_);
  const bool held = detail != store_->caches()->details().cend();
  if (error_) {
    auto *state = new VtoErrorState(QStringLiteral("Couldn\u2019t load this roadmap"), *error_);
    // Forced, so the fetch happens even if both caches hold the mailbox. The load redraws while
    // this signal is still being handled, which is why the old content is removed with
    // `deleteLater`.
    connect(state, &VtoErrorState::retry, this, [this] { load(true); });
    next = state;
  } else if (!held) {
    // Until the delay has passed, an empty widget holds the place.
    next = showSkeleton_ ? detailPlaceholder() : new QWidget;
  } else if (tab_ == Tab::warmup) {
    const auto stats = store_->caches()->stats().constFind(itemId_);
    // Absent statistics are passed as none together with the error text, if there is one, so the
    // tab receives both the missing data and its reason.
    next = new WarmupTab(
        *detail, stats != store_->caches()->stats().cend() ? std::optional(*stats) : std::nullopt,
        statsError_);
  } else {
    next = new RoadmapTab(*detail);
  }
  if (content_) {
    // The tab or state that leaves fades out over the one that comes.
    FadeOver::start(content_, area_);
    stack_->removeWidget(content_);
    content_->deleteLater();
  }
  content_ = next;
  stack_->addWidget(next);
  stack_->setCurrentWidget(next);
}

void RoadmapDetail::showFooter() {
  auto *row = static_cast<QHBoxLayout *>(footer_->layout());
  while (QLayoutItem *old = row->takeAt(0)) {
    if (old->widget() != nullptr) {
      old->widget()->hide();
      old->widget()->deleteLater();
    }
    delete old;
  }
  // These pointers refer to widgets queued for deletion just above, so they must go before new
  // buttons are added.
  buttons_.clear();
  const auto button = [&](const QString &title, std::optional<QString> icon,
                          ButtonVariant variant) {
    auto *made = new VtoButton(title, std::move(icon), variant, ButtonSize::md);
    buttons_.append(made);
    row->addWidget(made);
    return made;
  };
  const auto close = [this] {
    // Dismisses the modal only while it is still showing this widget, so that a different modal
    // that has taken its place stays open.
    if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
      model_->overlays()->dismiss();
    }
  };
  const std::optional<RampupItem> shown = item();
  if (!shown) {
    row->addStretch(1);
    connect(button(QStringLiteral("Close"), std::nullopt, ButtonVariant::secondary),
            &VtoButton::clicked, this, close);
    return;
  }
  // The settings and editor handlers keep this copy, so they open with the row as it was when the
  // footer was last built. Pausing, resuming and extending look the item up again in `act`.
  const RampupItem rowItem = *shown;
  connect(button(QStringLiteral("Warm-up settings"), QString(Icons::rampup), ButtonVariant::ghost),
          &VtoButton::clicked, this, [this, rowItem] {
            if (model_) {
              WarmupSettingsModal::open(rowItem, store_, model_);
            }
          });
  row->addStretch(1);
  // Without a plan there is nothing to edit, extend or pause, so the footer ends with Close.
  if (!rowItem.plan) {
    connect(button(QStringLiteral("Close"), std::nullopt, ButtonVariant::secondary),
            &VtoButton::clicked, this, close);
    return;
  }
  const bool busy = store_ && store_->operations()->busy().contains(itemId_);
  const bool edit = canEdit();
  const bool paused = rowItem.plan->isPaused();
  VtoButton *editRoadmap = button(QStringLiteral("Edit roadmap"), QString(Icons::slidersHorizontal),
                                  ButtonVariant::secondary);
  editRoadmap->setEnabled(!busy && edit);
  connect(editRoadmap, &VtoButton::clicked, this, [this, rowItem] {
    if (model_) {
      RoadmapEditor::present(store_, rowItem, model_);
    }
  });
  VtoButton *extend = button(QStringLiteral("Extend %1 days").arg(RampupBulkAction::extendDays),
                             QString(Icons::calendar), ButtonVariant::secondary);
  // A paused plan has to be resumed before it can be extended.
  extend->setEnabled(!busy && !paused && edit);
  connect(extend, &VtoButton::clicked, this, [this] { act(detailExtend); });
  VtoButton *toggle =
      paused ? button(QStringLiteral("Resume"), QString(Icons::play), ButtonVariant::primary)
             : button(QStringLiteral("Pause"), QString(Icons::pause), ButtonVariant::secondary);
  // While an operation runs, this button carries the progress mark, and the other two plan buttons
  // are disabled.
  toggle->setLoading(busy);
  toggle->setEnabled(edit);
  connect(toggle, &VtoButton::clicked, this,
          [this, paused] { act(paused ? detailResume : detailPause); });
}

void RoadmapDetail::act(int action) {
  const std::optional<RampupItem> shown = item();
  if (!shown || store_.isNull() || !canEdit()) {
    return;
  }
  // The task captures the store and a copy of the row but not this widget, so closing the modal
  // does not affect it.
  QPointer<RampupStore> store = store_;
  const RampupItem row = *shown;
  store_->run([store, row, action](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    if (action == detailExtend) {
      auto extending = store->operations()->extendRoadmap(row, cancel);
      co_await extending;
    } else {
      // Whatever is not an extension is a pause or a resume; the request and its success text are
      // chosen by the same flag so that they agree.
      const bool pause = action == detailPause;
      auto performing = store->operations()->perform(
          row,
          pause ? Requests::pauseRoadmap(row.mailboxId) : Requests::resumeRoadmap(row.mailboxId),
          pause ? QStringLiteral("Roadmap paused") : QStringLiteral("Roadmap resumed"), cancel);
      co_await performing;
    }
    if (!store) {
      co_return;
    }
    // Runs whether or not the operation succeeded, so the cached detail is fetched again in both
    // cases. It goes straight to the caches, since the widget's own `load` would stop with the
    // modal.
    auto reload = store->caches()->loadDetail(row.mailboxId, cancel);
    co_await reload;
  });
}

// Without a model the height counts as 0, which gives the minimum of 240.
void RoadmapDetail::showHeight() {
  const double height = model_ ? model_->overlays()->windowSize().height() : 0;
  area_->setFixedHeight(int(tabHeight(height)));
}

} // namespace vto
