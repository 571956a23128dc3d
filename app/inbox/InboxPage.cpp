#include "inbox/InboxPage.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "inbox/DraftsHistoryView.h"
#include "inbox/DraftsView.h"
#include "inbox/InboxFilters.h"
#include "inbox/InboxPageStores.h"
#include "inbox/InboxStore.h"
#include "inbox/InboxThreadList.h"
#include "inbox/ReadingPane.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoPills.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/menus/VtoMenuButton.h"
#include "platform/StandardDefaults.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vto {

namespace {

constexpr double inboxPageSearchPause = 0.35;
constexpr int inboxPageHandleWidth = 8;
constexpr int inboxPageHandleInset = 16;
constexpr double inboxPageHandleOpacity = 0.6;
constexpr double inboxPageCardRadius = 16;
constexpr double inboxPageClipRadius = 12;
constexpr int inboxPageFilterSpacing = 8;
constexpr int inboxPageFilterPadX = 12;
constexpr int inboxPageFilterTop = 8;
constexpr int inboxPageFilterBottom = 4;
constexpr int inboxPageFaceSize = 36;
constexpr double inboxPageFaceRadius = 10;
constexpr double inboxPageFaceIcon = 16;
constexpr int inboxPageMailboxMenuWidth = 260;
constexpr int inboxPageStatusHeight = 44;
constexpr int inboxPageStatusPadX = 12;
constexpr int inboxPageStatusSpacing = 8;
constexpr double inboxPageDot = 8;
constexpr double inboxPageDotRing = 2;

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
    line.setAlphaF(line.alphaF() * inboxPageHandleOpacity);
    const double x = width() / 2.0;
    painter.fillRect(
        QRectF(x - 0.5, inboxPageHandleInset, 1, std::max(0, height() - 2 * inboxPageHandleInset)),
        line);
  }

  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton) {
      last_ = event->globalPosition().x();
      moved_ = false;
    }
  }

  void mouseMoveEvent(QMouseEvent *event) override {
    if (!last_) {
      return;
    }
    const double x = event->globalPosition().x();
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
    if (last_ && moved_) {
      page_->endDrag();
      update();
    }
    last_.reset();
    moved_ = false;
  }

  void mouseDoubleClickEvent(QMouseEvent *) override { page_->resetWidth(); }

private:
  InboxPage *page_;
  std::optional<double> last_;
  bool moved_ = false;
};

// The column's card: the surface and its rule over the status line.
class InboxPageColumn final : public QWidget {
public:
  QWidget *statusLine = nullptr;

protected:
  void paintEvent(QPaintEvent *) override {
    if (statusLine == nullptr) {
      return;
    }
    QPainter painter(this);
    painter.fillRect(QRectF(0, statusLine->y(), width(), 1), resolved(Palette::borderSubtle, this));
  }
};

// The mailbox menu's face: the filter icon in a 36-point square.
class InboxPageMailboxFace final : public QWidget {
public:
  std::function<bool()> chosen;
  bool open = false;

  InboxPageMailboxFace() { setFixedSize(inboxPageFaceSize, inboxPageFaceSize); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool picked = chosen && chosen();
    const QRectF box = QRectF(rect());
    ControlPaint::fill(painter, box, inboxPageFaceRadius,
                       resolved(open || picked ? Palette::surfaceAlt : Palette::surfaceCard, this));
    ControlPaint::strokeInside(painter, box, inboxPageFaceRadius,
                               resolved(Palette::borderDefault, this));
    const double inset = (inboxPageFaceSize - inboxPageFaceIcon) / 2;
    ControlPaint::icon(painter, box.adjusted(inset, inset, -inset, -inset), QString(Icons::filter),
                       resolved(picked ? Palette::textPrimary : Palette::textSecondary, this), 2);
  }
};

// The status line's dot and words.
class InboxPageSyncMark final : public QWidget {
public:
  std::function<bool()> busy;
  std::function<QString()> words;

  QSize sizeHint() const override {
    const QFontMetricsF metrics(VtoType::caption());
    return QSize(int(std::ceil(inboxPageDot + 2 * inboxPageDotRing + inboxPageStatusSpacing +
                               metrics.horizontalAdvance(words()))),
                 int(std::ceil(std::max(metrics.height(), inboxPageDot + 2 * inboxPageDotRing))));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool now = busy();
    const QPointF centre(inboxPageDotRing + inboxPageDot / 2, height() / 2.0);
    painter.setPen(
        QPen(resolved(now ? Palette::brandSoft : Palette::successSoft, this), inboxPageDotRing));
    painter.setBrush(resolved(now ? Palette::brand : Palette::success, this));
    painter.drawEllipse(centre, inboxPageDot / 2, inboxPageDot / 2);
    painter.setFont(VtoType::caption());
    painter.setPen(resolved(Palette::textMuted, this));
    const double x = inboxPageDot + 2 * inboxPageDotRing + inboxPageStatusSpacing;
    painter.drawText(QRectF(x, 0, width() - x, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, words());
  }
};

// "New replies": a plain text button in the brand's text colour.
class InboxPageLinkButton final : public QAbstractButton {
public:
  explicit InboxPageLinkButton(const QString &text) {
    setText(text);
    applyPointer(this, VtoCursor::link);
    setAccessibleName(text);
    setFocusPolicy(Qt::TabFocus);
  }

  QSize sizeHint() const override {
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))),
                 int(std::ceil(metrics.height())));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    QFont f = VtoType::caption();
    f.setWeight(QFont::DemiBold);
    painter.setFont(f);
    painter.setPen(resolved(Palette::brandText, this));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
  }
};

} // namespace

double InboxPage::columnWidth(double width) {
  if (!std::isfinite(width) || width == 0) {
    return defaultWidth;
  }
  return std::clamp(width, minWidth, maxWidth);
}

InboxPage::InboxPage(InboxStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  leadsWidth_ = columnWidth(StandardDefaults::value(QLatin1String(widthKey), 0.0).toDouble());
  setupHeader();
  setupSections();
  connectStore();
  showAll();
}

InboxPage::~InboxPage() {
  // Never framed (a test's page, say): the header's controls are still ours.
  if (actions_ && actions_->parent() == nullptr) {
    delete actions_.data();
  }
}

void InboxPage::setupHeader() {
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
  body_ = new QStackedLayout(this);
  inboxRow_ = new QWidget;
  body_->addWidget(inboxRow_);
  auto *row = new QHBoxLayout(inboxRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  column_ = setupColumn();
  row->addWidget(column_);
  handle_ = new InboxPageHandle(this);
  row->addWidget(handle_);
  // The reading pane fills the rest of the row.
  reading_ = new ReadingPane(store_, model_, inboxRow_);
  row->addWidget(reading_, 1);
  // The drafts review, and the agent's settings' place.
  body_->addWidget(setupDrafts());
  body_->addWidget(setupAgent());
  applyWidth();
}

QWidget *InboxPage::setupDrafts() {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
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
    draftsStack_->removeWidget(history_);
    history_->hide();
    history_->deleteLater();
    history_ = nullptr;
  }
}

void InboxPage::openLearned() {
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

QWidget *InboxPage::setupColumn() {
  auto *column = new InboxPageColumn;
  vtoCardSurface(
      column, CardSurface{inboxPageCardRadius, Palette::surfaceCard, Palette::borderSubtle, true});
  auto *stack = new QVBoxLayout(column);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);

  auto *block = new QWidget;
  setupFilters(block);
  stack->addWidget(block);

  list_ = new InboxThreadList(store_);
  list_->setClearFilters([this] { clearFilters(); });
  stack->addWidget(list_, 1);

  statusLine_ = new QWidget;
  setupStatusLine(statusLine_);
  stack->addWidget(statusLine_);
  column->statusLine = statusLine_;
  return column;
}

void InboxPage::setupFilters(QWidget *block) {
  auto *stack = new QVBoxLayout(block);
  stack->setContentsMargins(inboxPageFilterPadX, inboxPageFilterTop, inboxPageFilterPadX,
                            inboxPageFilterBottom);
  stack->setSpacing(inboxPageFilterSpacing);

  search_ = new VtoTextField(QStringLiteral("Search leads"), QString(), QString(Icons::search), 36,
                             false, true);
  search_->setAccessibleName(QStringLiteral("Search leads"));
  stack->addWidget(search_);
  connect(search_, &VtoTextField::textChanged, this, &InboxPage::searchChanged);

  auto *selects = new QHBoxLayout;
  selects->setSpacing(inboxPageFilterSpacing);
  status_ = new VtoSelect(QStringLiteral("Filter by status"), QStringLiteral("All statuses"),
                          QVariant(), true);
  selects->addWidget(status_, 1);
  auto *face = new InboxPageMailboxFace;
  face->chosen = [this] { return store_ && store_->filter().mailbox.has_value(); };
  QPointer<InboxStore> store = store_;
  mailbox_ = new VtoMenuButton(
      MenuPlacement::bottomTrailing, inboxPageMailboxMenuWidth, std::nullopt,
      [store] { return InboxFilters::mailboxItems(store); }, face);
  mailbox_->setAccessibleName(QStringLiteral("Filter by mailbox"));
  vtoTooltip(mailbox_, QStringLiteral("Filter by mailbox"), TooltipPlacement::bottom);
  connect(mailbox_, &VtoMenuButton::openChanged, face, [face](bool open) {
    face->open = open;
    face->update();
  });
  selects->addWidget(mailbox_);
  stack->addLayout(selects);

  pills_ = new VtoPills({}, QStringLiteral("all"), false);
  pills_->setAccessibleName(QStringLiteral("Conversation tabs"));
  stack->addWidget(pills_);
  connect(pills_, &VtoPills::selectionChanged, this, [this](const QVariant &selection) {
    const auto tab = ThreadFilter::Tab::fromRawValue(selection.toString());
    if (store_ && tab) {
      ThreadFilter filter = store_->filter();
      filter.tab = *tab;
      store_->setFilter(filter);
    }
  });
}

void InboxPage::setupStatusLine(QWidget *line) {
  line->setMinimumHeight(inboxPageStatusHeight);
  auto *row = new QHBoxLayout(line);
  row->setContentsMargins(inboxPageStatusPadX, 0, inboxPageStatusPadX, 0);
  row->setSpacing(inboxPageStatusSpacing);
  auto *mark = new InboxPageSyncMark;
  mark->busy = [this] { return store_ && (store_->polling() || store_->threads().refreshing()); };
  mark->words = [this] { return statusText(); };
  syncMark_ = mark;
  row->addWidget(mark, 0, Qt::AlignVCenter);
  row->addStretch(1);
  newReplies_ = new InboxPageLinkButton(QStringLiteral("New replies"));
  row->addWidget(newReplies_, 0, Qt::AlignVCenter);
  connect(newReplies_, &QAbstractButton::clicked, this, [this] {
    if (store_.isNull()) {
      return;
    }
    QPointer<InboxStore> store = store_;
    store_->run([store](CancelToken cancel) -> QCoro::Task<> {
      if (store.isNull()) {
        co_return;
      }
      auto refreshing = store->refresh(cancel);
      co_await refreshing;
      if (store && !cancel.isCancelled() && store->openId()) {
        auto loading = store->loadDetail(cancel);
        co_await loading;
      }
    });
  });
}

void InboxPage::connectStore() {
  if (store_.isNull()) {
    return;
  }
  InboxStore *store = store_;
  const auto all = [this] { showAll(); };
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
    seenRequest_ = model_->router()->inboxThread();
    connect(model_->router(), &Router::changed, this, [this] {
      const std::optional<QString> request = model_->router()->inboxThread();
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
  if (store_.isNull() || appear_.isRunning()) {
    return;
  }
  QPointer<InboxPage> self(this);
  appear_ = TaskHandle::start([self](CancelToken cancel) -> QCoro::Task<> {
    if (self.isNull() || self->store_.isNull()) {
      co_return;
    }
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
  if (store_->section() != InboxSection::inbox) {
    store_->setSection(InboxSection::inbox);
  }
  store_->open(*id);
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
  body_->setCurrentIndex(int(section.value()));
  const bool inbox = section == InboxSection::inbox;
  check_->setVisible(inbox);
  check_->setTitle(store_->polling() ? QStringLiteral("Checking…")
                                     : QStringLiteral("Check mail now"));
  check_->setLoading(store_->polling());
}

void InboxPage::showFilters() {
  if (store_.isNull()) {
    return;
  }
  status_->setValue(InboxFilters::statusValue(*store_));
  status_->setItems(QVariant::fromValue(InboxFilters::statusItems(store_)));
  mailbox_->setVisible(InboxFilters::mailboxMenuShown(*store_));
  mailbox_->label()->update();
  const std::optional<qint64> unread = InboxFilters::unreadCount(*store_);
  pills_->setItems({{QStringLiteral("all"), QStringLiteral("All")},
                    {QStringLiteral("unread"), QStringLiteral("Unread"), unread},
                    {QStringLiteral("archived"), QStringLiteral("Archived")}});
  pills_->setSelection(store_->filter().tab.rawValue());
}

QString InboxPage::statusText() const {
  if (store_.isNull()) {
    return {};
  }
  if (store_->polling() || store_->threads().refreshing()) {
    return QStringLiteral("Importing");
  }
  if (!store_->syncedAt()) {
    return QStringLiteral("Loading…");
  }
  return QStringLiteral("Synced ") + Format::timeOfDay(*store_->syncedAt());
}

void InboxPage::showStatusLine() {
  if (store_.isNull()) {
    return;
  }
  newReplies_->setVisible(store_->newMail());
  syncMark_->updateGeometry();
  syncMark_->update();
}

void InboxPage::applyWidth() {
  column_->setFixedWidth(int(std::round(leadsWidth_)));
}

void InboxPage::dragBy(double dx) {
  dragging_ = true;
  leadsWidth_ = columnWidth(leadsWidth_ + dx);
  applyWidth();
  handle_->update();
}

void InboxPage::endDrag() {
  dragging_ = false;
  StandardDefaults::setValue(QLatin1String(widthKey), leadsWidth_);
  handle_->update();
}

void InboxPage::resetWidth() {
  leadsWidth_ = defaultWidth;
  applyWidth();
}

void InboxPage::searchChanged(const QString &text) {
  query_ = text;
  if (store_.isNull() || model_.isNull()) {
    return;
  }
  std::erase_if(searches_, [](const TaskHandle &task) { return !task.isRunning(); });
  QPointer<InboxPage> self(this);
  Clock *clock = &model_->clock();
  // Each keystroke waits on its own; only the one whose text is still the field's applies.
  searches_.push_back(TaskHandle::start([self, clock, text](CancelToken cancel) -> QCoro::Task<> {
    const auto pause = std::chrono::duration_cast<Clock::Duration>(
        std::chrono::duration<double>(inboxPageSearchPause));
    const bool waited = co_await clock->sleep(pause, cancel);
    if (!waited || self.isNull() || self->store_.isNull() || self->query_ != text ||
        self->store_->filter().query == text) {
      co_return;
    }
    ThreadFilter filter = self->store_->filter();
    filter.query = text;
    self->store_->setFilter(filter);
  }));
}

void InboxPage::clearFilters() {
  query_.clear();
  search_->setText(QString());
  if (store_) {
    store_->setFilter(ThreadFilter());
  }
}

} // namespace vto
