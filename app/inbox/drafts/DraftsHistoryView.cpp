#include "inbox/drafts/DraftsHistoryView.h"

#include "inbox/InboxPageStores.h"
#include "inbox/InboxStore.h"
#include "inbox/drafts/DraftSkeleton.h"
#include "inbox/drafts/DraftWords.h"
#include "inbox/drafts/DraftsHistoryRow.h"
#include "inbox/drafts/DraftsStore.h"

#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/inbox/RequestsInbox.h"
#include "models/workspace/Role.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr int draftsHistoryMaxWidth = 1120;

void draftsHistoryClear(QVBoxLayout *stack) {
  while (QLayoutItem *old = stack->takeAt(0)) {
    if (QWidget *widget = old->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete old;
  }
}

// The count of the listed drafts: digits of equal widths, so that the text beside the tabs
// keeps its place while the count changes.
class DraftsHistoryCount final : public QWidget {
public:
  explicit DraftsHistoryCount(QWidget *parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  const QString &text() const { return text_; }
  void setText(const QString &text) {
    if (text == text_) {
      return;
    }
    text_ = text;
    updateGeometry();
    update();
  }
  QSize sizeHint() const override {
    const QFont font = style().font();
    return QSize(int(std::ceil(TabularText::width(font, text_))), int(std::ceil(style().height())));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = style().font();
    const QFontMetricsF metrics(font);
    painter.setPen(Palette::textMuted.resolved(schemeFor(this)));
    const double baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    TabularText::draw(painter, QPointF(0, baseline), font, text_);
  }

private:
  static VtoTextStyle style() { return vtoText(Tokens::Typography::small, Palette::textMuted); }

  QString text_;
};

} // namespace

DraftsHistoryView::DraftsHistoryView(DraftsStore *store, Router *router,
                                     std::function<void()> close, QWidget *parent)
    : QWidget(parent), store_(store), router_(router), close_(std::move(close)),
      // One list for every tab, never empty as a value: an empty page shows its caption.
      page_([](const ReviewDraftPage &) { return false; }) {
  setAccessibleName(QStringLiteral("Drafts history"));
  // Placed by hand (see resizeEvent): at most the maximum width, centred.
  column_ = new QWidget(this);
  auto *page = new QVBoxLayout(column_);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(int(Tokens::Space::s4));
  setupHeader(page);
  setupContent(page);
  connect(&page_, &ResourceBase::stateChanged, this, [this] {
    rowsStale_ = true;
    refresh();
  });
  connect(&page_, &ResourceBase::refreshingChanged, this, [this] { refresh(); });
  refresh();
}

DraftsHistoryView::~DraftsHistoryView() = default;

QSize DraftsHistoryView::minimumSizeHint() const {
  return column_->minimumSizeHint();
}

void DraftsHistoryView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int wide = std::min(width(), draftsHistoryMaxWidth);
  column_->setGeometry((width() - wide) / 2, 0, wide, height());
}

void DraftsHistoryView::setupHeader(QVBoxLayout *page) {
  auto *row = new QHBoxLayout;
  row->setSpacing(int(Tokens::Space::s3));
  back_ = new VtoButton(QStringLiteral("Back to drafts"), QString(Icons::arrowLeft),
                        ButtonVariant::secondary, ButtonSize::md);
  connect(back_, &QAbstractButton::clicked, this, [this] {
    if (close_) {
      close_();
    }
  });
  row->addWidget(back_);
  tabs_ = new VtoSegmented({{QStringLiteral("as_written"), QStringLiteral("Approved")},
                            {QStringLiteral("edited"), QStringLiteral("Edited")},
                            {QStringLiteral("skipped"), QStringLiteral("Skipped")}},
                           tab_, false);
  tabs_->setAccessibleName(QStringLiteral("Review outcomes"));
  connect(tabs_, &VtoSegmented::selectionChanged, this,
          [this](const QVariant &selection) { setTab(selection.toString()); });
  row->addWidget(tabs_);
  count_ = new DraftsHistoryCount(this);
  count_->setObjectName(QStringLiteral("count"));
  row->addWidget(count_);
  row->addStretch(1);
  page->addLayout(row);
}

void DraftsHistoryView::setupContent(QVBoxLayout *page) {
  contentHolder_ = new QWidget(this);
  contentHolder_->setFocusPolicy(Qt::TabFocus);
  content_ = new QStackedLayout(contentHolder_);
  page->addWidget(contentHolder_, 1);

  error_ =
      new VtoErrorState(QStringLiteral("Couldn\u2019t load your history"), APIError::cancelled());
  connect(error_, &VtoErrorState::retry, this, [this] {
    QPointer<DraftsHistoryView> self(this);
    retry_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
      if (self) {
        auto loading = self->reload();
        co_await loading;
      }
    });
  });
  content_->addWidget(error_);
  content_->addWidget(new DraftSkeleton(5));

  auto *scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  listHolder_ = new QWidget;
  listHolder_->setAutoFillBackground(false);
  auto *listColumn = new QVBoxLayout(listHolder_);
  listColumn->setContentsMargins(0, 0, 0, int(Tokens::Space::s6));
  listColumn->setSpacing(0);
  list_ = new QVBoxLayout;
  list_->setSpacing(int(Tokens::Space::s2));
  listColumn->addLayout(list_);
  listColumn->addStretch(1);
  scroll->setWidget(listHolder_);
  content_->addWidget(scroll);

  emptyHolder_ = new QWidget;
  empty_ = new QVBoxLayout(emptyHolder_);
  empty_->setContentsMargins(0, int(Tokens::Space::s10), 0, 0);
  content_->addWidget(emptyHolder_);
}

bool DraftsHistoryView::isMember() const {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  return session != nullptr && !session->hasEnded() &&
         session->workspace().role.atLeast(Role::member);
}

void DraftsHistoryView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!started_) {
    started_ = true;
    startTabTask();
  }
}

void DraftsHistoryView::setTab(const QString &tab) {
  if (tab == tab_) {
    return;
  }
  tab_ = tab;
  tabs_->setSelection(tab_);
  // The empty state speaks of the tab chosen.
  if (!emptyCaption_.isEmpty()) {
    emptyCaption_.clear();
    refresh();
  }
  if (started_) {
    startTabTask();
  }
}

// The task keyed by the tab: replacing it cancels the run for the previous tab, and the
// resource applies only the newest answer.
void DraftsHistoryView::startTabTask() {
  QPointer<DraftsHistoryView> self(this);
  tabTask_ = TaskHandle::start([self](CancelToken cancel) -> QCoro::Task<> {
    if (!self) {
      co_return;
    }
    self->setOpen(std::nullopt);
    auto loading = self->reload();
    co_await loading;
    (void)cancel;
  });
}

QCoro::Task<> DraftsHistoryView::reload() {
  QPointer<WorkspaceSession> session = store_ ? store_->session() : nullptr;
  if (!session || session->hasEnded()) {
    co_return;
  }
  const QString status = tab_;
  auto loading = page_.load(
      [session, status]() -> QCoro::Task<std::expected<ReviewDraftPage, APIError>> {
        if (!session || session->hasEnded()) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = session->send(Requests::drafts(status));
        auto answer = co_await sending;
        co_return answer;
      },
      [session](const APIError &error) {
        if (session) {
          session->report(error);
        }
      });
  co_await loading;
}

QString DraftsHistoryView::contentState() const {
  switch (content_->currentIndex()) {
  case 0:
    return QStringLiteral("error");
  case 1:
    return QStringLiteral("loading");
  case 2:
    return QStringLiteral("rows");
  default:
    return QStringLiteral("empty");
  }
}

QString DraftsHistoryView::countText() const {
  return count_->isVisible() ? static_cast<const DraftsHistoryCount *>(count_)->text() : QString();
}

QString DraftsHistoryView::emptyCaption() const {
  return content_->currentIndex() == 3 ? emptyCaption_ : QString();
}

void DraftsHistoryView::refresh() {
  // A row that goes with the keyboard in it (put back): the keyboard moves to the row that
  // takes its place, else to the list.
  std::optional<qsizetype> focusedRow;
  if (const QWidget *focus = QApplication::focusWidget()) {
    for (qsizetype i = 0; i < rows_.size(); ++i) {
      if (rows_[i] == focus || rows_[i]->isAncestorOf(focus)) {
        focusedRow = i;
      }
    }
  }
  showContent();
  if (!focusedRow) {
    return;
  }
  const QWidget *focus = QApplication::focusWidget();
  if (focus != nullptr && listHolder_->isAncestorOf(focus) && listHolder_->isVisible()) {
    return; // the row is still there
  }
  if (content_->currentIndex() == 2 && !rows_.isEmpty()) {
    rows_[std::min(*focusedRow, rows_.size() - 1)]->summary()->setFocus(Qt::OtherFocusReason);
  } else {
    contentHolder_->setFocus(Qt::OtherFocusReason);
  }
}

void DraftsHistoryView::showContent() {
  const ReviewDraftPage *value = page_.value();
  count_->setVisible(value != nullptr && !value->items.isEmpty());
  if (value != nullptr && !value->items.isEmpty()) {
    static_cast<DraftsHistoryCount *>(count_)->setText(
        historyCount(value->items.size(), value->nextCursor.has_value()));
  }
  if (value == nullptr) {
    if (const std::optional<APIError> error = page_.error()) {
      error_->setError(*error);
      error_->setRetrying(page_.refreshing());
      content_->setCurrentIndex(0);
    } else {
      content_->setCurrentIndex(1);
    }
    return;
  }
  if (value->items.isEmpty()) {
    const QString caption = historyCaption(tab_);
    if (emptyCaption_ != caption || empty_->count() == 0) {
      draftsHistoryClear(empty_);
      emptyCaption_ = caption;
      empty_->addWidget(
          new VtoEmptyState(QString(Icons::draftHistory), QStringLiteral("Nothing yet"), caption));
      empty_->addStretch(1);
    }
    content_->setCurrentIndex(3);
    return;
  }
  if (rowsStale_) {
    rebuildRows();
  }
  content_->setCurrentIndex(2);
}

void DraftsHistoryView::rebuildRows() {
  const ReviewDraftPage *value = page_.value();
  rowsStale_ = false;
  draftsHistoryClear(list_);
  rows_.clear();
  if (value == nullptr) {
    return;
  }
  const bool member = isMember();
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (const ReviewDraft &item : value->items) {
    auto *row = new DraftsHistoryRow(item, tab_, member, now, listHolder_);
    const QString id = item.draft.id;
    row->setOpen(open_ == id);
    connect(row, &DraftsHistoryRow::toggled, this,
            [this, id] { setOpen(open_ == id ? std::nullopt : std::optional(id)); });
    connect(row, &DraftsHistoryRow::putBackClicked, this, [this, row] { restore(row->item()); });
    connect(row, &DraftsHistoryRow::openChatClicked, this,
            [this, row] { openChat(row->item().draft); });
    list_->addWidget(row, 0, Qt::AlignTop);
    rows_ << row;
  }
}

void DraftsHistoryView::setOpen(const std::optional<QString> &id) {
  open_ = id;
  for (DraftsHistoryRow *row : std::as_const(rows_)) {
    row->setOpen(open_ == row->item().draft.id);
  }
}

void DraftsHistoryView::restore(const ReviewDraft &item) {
  if (!store_) {
    return;
  }
  QPointer<WorkspaceSession> session = store_->session();
  if (!session || session->hasEnded()) {
    return;
  }
  // Owned by the store, outside its review chain: a put back answered after the history was
  // closed still does its bookkeeping and reloads the queue, and touches no view that is gone.
  QPointer<DraftsStore> store = store_;
  QPointer<DraftsHistoryView> self(this);
  store_->runOwned([store, session, self, item](CancelToken cancel) -> QCoro::Task<> {
    auto sending = session->send(Requests::restoreDraft(item.draft.id), cancel);
    auto answer = co_await sending;
    if (!store || !session || cancel.isCancelled()) {
      co_return;
    }
    if (!answer) {
      session->report(answer.error());
      co_return;
    }
    store->forgetReview(item.draft.id);
    session->toast(item.thread.displayName() + QStringLiteral(" is back on your drafts"),
                   Toasts::Tone::success);
    if (self) {
      auto reloading = self->reload();
      co_await reloading;
    }
    if (store) {
      auto loading = store->load();
      co_await loading;
    }
  });
}

void DraftsHistoryView::openChat(const Draft &draft) {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  if (session != nullptr && !session->hasEnded()) {
    InboxStore *inbox = InboxPageStores::of(*session)->inbox();
    if (inbox->section() != InboxSection::inbox) {
      inbox->setSection(InboxSection::inbox);
    }
  }
  if (router_) {
    router_->setInboxThread(draft.threadId);
  }
}

} // namespace vto
