/*
 * Lays out the inbox page as three stacked sections, with the header's controls beside them and a
 * handle that resizes the column, and keeps them in step with the store. Clicks go to the store,
 * and the store's signals come back to the show functions, which read its state again. The
 * constructor's order matters: the header and the sections must exist before the signals are
 * connected and everything is first shown. Callbacks handed to other views and coroutines hold
 * guarded pointers, because the page or the store may be gone when they run.
 */
#include "inbox/InboxPage.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "inbox/InboxPageStores.h"
#include "inbox/InboxStore.h"
#include "inbox/InboxThreadList.h"
#include "inbox/ReadingPane.h"
#include "inbox/drafts/DraftsHistoryView.h"
#include "inbox/drafts/DraftsView.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/menus/TooltipModifier.h"
#include "platform/StandardDefaults.h"
#include "tables/table/TileList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr int inboxPageHandleWidth = 8;
constexpr int inboxPageHandleInset = 16;
constexpr double inboxPageHandleOpacity = 0.6;

// The strip between the column and the reading pane: its line shows while a drag runs.
class InboxPageHandle final : public QWidget {
public:
  explicit InboxPageHandle(InboxPage *page) : page_(page) {
    setFixedWidth(inboxPageHandleWidth);
    applyPointer(this, VtoCursor::columnResize);
    setAccessibleName(QStringLiteral("Resize the conversation list"));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    if (!page_->dragging()) {
      return;
    }
    QPainter painter(this);
    QColor line = resolved(Palette::borderStrong, this);
    // The opacity scales the colour's own alpha, so a theme colour at 0.5 is drawn at 0.3.
    line.setAlphaF(line.alphaF() * inboxPageHandleOpacity);
    const double x = width() / 2.0;
    // In a strip 8 wide the line runs from x 3.5 to 4.5. At a height of 100 it is 68 long; below
    // 32 the length stops at 0 instead of going negative.
    painter.fillRect(
        QRectF(x - 0.5, inboxPageHandleInset, 1, std::max(0, height() - 2 * inboxPageHandleInset)),
        line);
  }

  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton) {
      // The position is global because the handle moves along with the column it resizes, so a
      // local x would shift under a still pointer.
      last_ = event->globalPosition().x();
      moved_ = false;
    }
  }

  void mouseMoveEvent(QMouseEvent *event) override {
    // Without a left press there is no start point, and the move is no drag.
    if (!last_) {
      return;
    }
    const double x = event->globalPosition().x();
    // The first step needs a full point, so a shaky click is no drag. From a press at 500, a move
    // to 500.5 is ignored and leaves last_ alone; 501.2 then gives a step of 1.2. After that,
    // smaller steps count too.
    if (!moved_ && std::abs(x - *last_) < 1) {
      return;
    }
    moved_ = true;
    const double dx = x - *last_;
    last_ = x;
    page_->dragBy(dx);
    update();
  }

  void mouseReleaseEvent(QMouseEvent *) override {
    // A click that never moved doesn't end a drag, so it writes no width to the settings.
    if (last_ && moved_) {
      page_->endDrag();
      update();
    }
    last_.reset();
    moved_ = false;
  }

  // The base class would pass a double click on as a press; leaving it out means that the second
  // click starts no drag.
  void mouseDoubleClickEvent(QMouseEvent *) override { page_->resetWidth(); }

private:
  // The handle sits in the page's own row, so the page outlives it.
  InboxPage *page_;
  std::optional<double> last_;
  bool moved_ = false;
};

} // namespace

double InboxPage::columnWidth(double width) {
  // Clamping can't bound a NaN, so it is caught first. Infinity gives 320 too, not the upper
  // bound, while 500 gives 420 and -5 gives 220.
  if (!std::isfinite(width) || width == 0) {
    return defaultWidth;
  }
  return std::clamp(width, minWidth, maxWidth);
}

InboxPage::InboxPage(InboxStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  // A missing setting reads as 0, which columnWidth turns into the default.
  leadsWidth_ = columnWidth(StandardDefaults::value(QLatin1String(widthKey), 0.0).toDouble());
  setupHeader();
  setupSections();
  connectStore();
  showAll();
}

InboxPage::~InboxPage() {
  // Never framed (a test's page, say): the header's controls are still ours.
  if (actions_ && actions_->parent() == nullptr) {
    // Once a frame has taken the controls over, their new parent deletes them; if that has
    // happened already, the guarded pointer is null.
    delete actions_.data();
  }
}

void InboxPage::setupHeader() {
  // It starts without a parent so that a frame can adopt it; until then the destructor is what
  // frees it.
  actions_ = new QWidget;
  auto *row = new QHBoxLayout(actions_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  sections_ = new VtoSegmented({{QStringLiteral("inbox"), QStringLiteral("Inbox")},
                                {QStringLiteral("drafts"), QStringLiteral("Drafts")},
                                {QStringLiteral("settings"), QStringLiteral("Agent settings")}},
                               QStringLiteral("inbox"), false);
  sections_->setAccessibleName(QStringLiteral("Inbox sections"));
  row->addWidget(sections_);
  // This only tells the store. The body changes when sectionChanged comes back and runs
  // showHeader. A value that names no section is ignored.
  connect(sections_, &VtoSegmented::selectionChanged, this, [this](const QVariant &selection) {
    if (const auto section = InboxSection::fromRawValue(selection.toString()); section && store_) {
      store_->setSection(*section);
    }
  });
  check_ = new VtoButton(QStringLiteral("Check mail now"), QString(Icons::refresh),
                         ButtonVariant::secondary, ButtonSize::md);
  vtoTooltip(check_, QStringLiteral("Ask every mailbox for new replies"), TooltipPlacement::bottom);
  row->addWidget(check_);
  connect(check_, &VtoButton::clicked, this, [this] {
    if (store_) {
      // The task holds the store and not the page, so nothing in it depends on the page still
      // being open.
      QPointer<InboxStore> store = store_;
      store_->run([store](CancelToken cancel) -> QCoro::Task<> {
        if (store) {
          auto checking = store->checkAllMailboxes(std::move(cancel));
          co_await checking;
        }
      });
    }
  });
}

void InboxPage::setupSections() {
  // showHeader uses the section's value as the index here, so the order in which the widgets are
  // added (inbox, drafts, settings) must match the values of InboxSection.
  body_ = new QStackedLayout(this);
  inboxRow_ = new QWidget;
  body_->addWidget(inboxRow_);
  auto *row = new QHBoxLayout(inboxRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // This also creates list_, which the reading pane's archiving signal is connected to below.
  column_ = setupColumn();
  row->addWidget(column_);
  handle_ = new InboxPageHandle(this);
  row->addWidget(handle_);
  // The reading pane fills the rest of the row.
  reading_ = new ReadingPane(store_, model_, inboxRow_);
  row->addWidget(reading_, 1);
  // The conversation closes as it is archived: the keyboard goes to the row that is next.
  connect(reading_, &ReadingPane::archiving, list_, &InboxThreadList::focusAfter);
  // The drafts review, and the agent's settings' place.
  body_->addWidget(setupDrafts());
  body_->addWidget(setupAgent());
  applyWidth();
}

QWidget *InboxPage::setupDrafts() {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  // The empty widget still takes the drafts' place in the stack, so the settings section keeps its
  // index. drafts_ and draftsStack_ stay null, which showDraftsHistory checks for.
  if (session == nullptr || session->hasEnded()) {
    // Nothing shows without a session.
    return new QWidget;
  }
  QPointer<InboxPage> self(this);
  drafts_ = new DraftsView(
      InboxPageStores::of(*session)->drafts(), model_,
      [self] {
        if (self) {
          self->openHistory();
        }
      },
      [self] {
        if (self) {
          self->openLearned();
        }
      });
  auto *holder = new QWidget;
  draftsStack_ = new QStackedLayout(holder);
  draftsStack_->addWidget(drafts_);
  return holder;
}

void InboxPage::openHistory() {
  draftsHistory_ = true;
  showDraftsHistory();
}

void InboxPage::closeHistory() {
  draftsHistory_ = false;
  showDraftsHistory();
}

// Brings the stack in line with draftsHistory_. Asking for the history while it is open, or for
// the queue while no history view exists, changes nothing, so repeated calls do no harm.
void InboxPage::showDraftsHistory() {
  if (draftsStack_ == nullptr || drafts_ == nullptr) {
    return;
  }
  if (draftsHistory_ && history_ == nullptr) {
    const WorkspaceSession *session = store_ ? store_->session() : nullptr;
    if (session == nullptr || session->hasEnded()) {
      return;
    }
    QPointer<InboxPage> self(this);
    history_ = new DraftsHistoryView(InboxPageStores::of(*session)->drafts(),
                                     model_ ? model_->router() : nullptr, [self] {
                                       if (self) {
                                         self->closeHistory();
                                       }
                                     });
    draftsStack_->addWidget(history_);
    draftsStack_->setCurrentWidget(history_);
  } else if (!draftsHistory_ && history_ != nullptr) {
    // Its own button may be what closes it: let go once that click has returned.
    draftsStack_->setCurrentWidget(drafts_);
    // The view leaves the layout and the screen now, and the member is cleared so that the next
    // opening builds a new one; the object itself lives on until the event loop deletes it.
    draftsStack_->removeWidget(history_);
    history_->hide();
    history_->deleteLater();
    history_ = nullptr;
  }
}

void InboxPage::openLearned() {
  // The tab is chosen before the section changes, so the settings come up with Learned already in
  // front. The member is set even when there is no view.
  agentTab_ = AgentSettingsView::Tab::learned;
  if (agent_) {
    agent_->setTab(agentTab_);
  }
  if (store_) {
    store_->setSection(InboxSection::settings);
  }
}

QWidget *InboxPage::setupAgent() {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  if (session == nullptr || session->hasEnded()) {
    // Nothing shows without a session.
    return new QWidget;
  }
  QPointer<InboxPage> self(this);
  agent_ = new AgentSettingsView(
      InboxPageStores::of(*session)->agent(), model_, agentTab_,
      [self] {
        if (self) {
          self->reviewDrafts();
        }
      },
      [self] {
        if (self) {
          self->openDraftsHistory();
        }
      });
  // Tab changes made in the view are written back here, so agentTab() doesn't go stale.
  connect(agent_, &AgentSettingsView::tabChanged, this,
          [this](AgentSettingsView::Tab tab) { agentTab_ = tab; });
  return agent_;
}

void InboxPage::reviewDrafts() {
  draftsHistory_ = false;
  if (store_) {
    store_->setSection(InboxSection::drafts);
  }
}

void InboxPage::openDraftsHistory() {
  openHistory();
  if (store_) {
    store_->setSection(InboxSection::drafts);
  }
}

void InboxPage::connectStore() {
  if (store_.isNull()) {
    return;
  }
  InboxStore *store = store_;
  const auto all = [this] { showAll(); };
  // Changes to the threads, the filter, the labels or the open conversation can touch several
  // parts of the page, so they redraw it all. The section, polling, new mail and sync time signals
  // below update only the parts that show them.
  connect(&store->threads(), &ResourceBase::stateChanged, this, all);
  connect(&store->threads(), &ResourceBase::refreshingChanged, this, all);
  connect(store, &InboxStore::filterChanged, this, all);
  connect(store, &InboxStore::labelsChanged, this, all);
  connect(store, &InboxStore::openIdChanged, this, all);
  connect(store, &InboxStore::loadingMoreChanged, this, all);
  connect(store, &InboxStore::sectionChanged, this, [this] { showHeader(); });
  connect(store, &InboxStore::pollingChanged, this, [this] {
    showHeader();
    showStatusLine();
  });
  connect(store, &InboxStore::newMailChanged, this, [this] { showStatusLine(); });
  connect(store, &InboxStore::syncedAtChanged, this, [this] { showStatusLine(); });
  if (model_ && model_->router()) {
    // A request already waiting when the page is made counts as seen, so an unrelated router
    // change doesn't act on it early. The first show takes it once the threads are loaded.
    seenRequest_ = model_->router()->inboxThread();
    connect(model_->router(), &Router::changed, this, [this] {
      const std::optional<QString> request = model_->router()->inboxThread();
      // The router's signal doesn't say what changed, so the request is compared with the last one
      // seen.
      if (request == seenRequest_) {
        return;
      }
      seenRequest_ = request;
      if (request) {
        takeThreadRequest();
      }
    });
  }
}

void InboxPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The page can be shown again while the first load still runs; a second one isn't started.
  if (store_.isNull() || appear_.isRunning()) {
    return;
  }
  QPointer<InboxPage> self(this);
  appear_ = TaskHandle::start([self](CancelToken cancel) -> QCoro::Task<> {
    if (self.isNull() || self->store_.isNull()) {
      co_return;
    }
    // The load comes before the request is taken, and the page is checked again after the wait,
    // since it may have been closed meanwhile.
    auto loading = self->store_->loadIfNeeded(cancel);
    co_await loading;
    if (self && !cancel.isCancelled()) {
      self->takeThreadRequest();
    }
  });
}

void InboxPage::takeThreadRequest() {
  if (store_.isNull() || model_.isNull() || model_->router() == nullptr) {
    return;
  }
  Router *router = model_->router();
  const std::optional<QString> id = router->inboxThread();
  if (!id) {
    return;
  }
  // The section is changed first, so the thread opens where it can be seen.
  if (store_->section() != InboxSection::inbox) {
    store_->setSection(InboxSection::inbox);
  }
  store_->open(*id);
  // The keyboard moves to the requested row only if it was in the list already, so a request
  // doesn't pull it out of the search field.
  if (list_->focusedKey() || list_->hasFocus() || list_->tileList()->hasFocus()) {
    list_->takeFocus(*id);
  }
  // Both are cleared so that a later request for the same thread counts as new. seenRequest_ goes
  // first: if the router signals at once, the handler finds no difference and stops.
  seenRequest_ = std::nullopt;
  router->setInboxThread(std::nullopt);
}

void InboxPage::showAll() {
  showHeader();
  showFilters();
  list_->sync();
  showStatusLine();
}

void InboxPage::showHeader() {
  if (store_.isNull()) {
    return;
  }
  const InboxSection section = store_->section();
  sections_->setSelection(section.rawValue());
  // This has to be worked out before the index changes, because Qt moves the focus away from a
  // widget that gets hidden, and the answer would be lost.
  const QWidget *leaving = body_->currentWidget();
  const QWidget *focus = QApplication::focusWidget();
  const bool focusLeaves = body_->currentIndex() != int(section.value()) && leaving != nullptr &&
                           focus != nullptr && (leaving == focus || leaving->isAncestorOf(focus));
  body_->setCurrentIndex(int(section.value()));
  const bool inbox = section == InboxSection::inbox;
  if (focusLeaves && inbox) {
    // The keyboard was in the section that went ("Open the chat"): it goes to the list and the
    // conversation, not to the search field that the window would pick.
    list_->takeFocus(store_->openId());
  }
  check_->setVisible(inbox);
  check_->setTitle(store_->polling() ? QStringLiteral("Checking…")
                                     : QStringLiteral("Check mail now"));
  check_->setLoading(store_->polling());
}

void InboxPage::applyWidth() {
  // Only the width on screen is rounded; leadsWidth_ keeps its fraction so that slow drags add up.
  // Three steps of 0.4 from 320 give 321.2, shown as 321, where rounding each step would stay at
  // 320.
  column_->setFixedWidth(int(std::round(leadsWidth_)));
}

void InboxPage::dragBy(double dx) {
  dragging_ = true;
  // The next step starts from the clamped width: at 415 a step of 10 gives 420, and a step of -10
  // after it gives 410.
  leadsWidth_ = columnWidth(leadsWidth_ + dx);
  applyWidth();
  handle_->update();
}

void InboxPage::endDrag() {
  dragging_ = false;
  // The width is stored once, when the drag ends, and not at each step.
  StandardDefaults::setValue(QLatin1String(widthKey), leadsWidth_);
  handle_->update();
}

void InboxPage::resetWidth() {
  leadsWidth_ = defaultWidth;
  applyWidth();
}

} // namespace vto
