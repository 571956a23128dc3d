/*
 * Draws the store's threads as painted tiles and puts a scrollable panel of widgets in their place
 * when there are no rows to show. sync() is the entry point: it picks the state from the store's
 * thread resource, then goes through syncList() for rows or showPanel() for the rest. The tile
 * list receives only ids and callbacks; a card is built from the store's page when a row is asked
 * for. Focus, key presses and accessibility work on the same id list, so sync() has to run after
 * the store changes for them to agree with it.
 */
#include "inbox/InboxThreadList.h"

#include "inbox/InboxFilters.h"
#include "inbox/InboxStore.h"
#include "inbox/ThreadCard.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/FocusRing.h"
#include "design/controls/Skeleton.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/widgets/ListEnd.h"
#include "overlays/widgets/ListEndLoader.h"
#include "tables/table/TileList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int inboxListSkeletons = 8;
constexpr int inboxListPadX = 12;
constexpr int inboxListPadY = 8;
constexpr int inboxListSpacing = 8;
constexpr double inboxListTopGap = 8;
constexpr double inboxListCardRadius = 8;
constexpr int inboxSkeletonPad = 12;
constexpr int inboxSkeletonHeight = 98;

// A card of four shimmering lines, standing in for a thread while the first page loads.
class InboxSkeletonCard final : public QWidget {
public:
  InboxSkeletonCard() {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inboxSkeletonPad, inboxSkeletonPad, inboxSkeletonPad,
                               inboxSkeletonPad);
    column->setSpacing(inboxListSpacing);
    for (const auto &[fraction, height] : {std::pair{0.56, 14.0}, std::pair{0.34, 12.0},
                                           std::pair{0.88, 12.0}, std::pair{0.22, 10.0}}) {
      column->addWidget(new SkeletonLine(fraction, height));
    }
    setMinimumHeight(inboxSkeletonHeight);
    // The fixed vertical policy keeps a card at its own height, so spare room goes to the stretch
    // at the end of the panel's column.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::strokeInside(painter, rect(), inboxListCardRadius,
                               resolved(Palette::borderSubtle, this));
  }
};

} // namespace

// The closing sync() uses the tiles, the loader, the panel and the accessibility object, so it
// must come after all of them are made.
InboxThreadList::InboxThreadList(InboxStore *store, QWidget *parent)
    : QWidget(parent), store_(store) {
  // Without rows the list itself takes the keyboard when it is given it.
  setFocusPolicy(Qt::TabFocus);
  tiles_ = new TileList(this);
  tiles_->setAccessibleName(QStringLiteral("Conversations"));
  tiles_->setFocusPolicy(Qt::TabFocus);
  tiles_->installEventFilter(this);
  // The ring is drawn only while the tiles have the focus, so the focused row must be repainted
  // both when the focus arrives and when it leaves.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *was, QWidget *now) {
    if ((was == tiles_ || now == tiles_) && focusKey_) {
      tiles_->repaintKey(*focusKey_);
      accessibility_->rowsChanged();
    }
  });
  loader_ = new ListEndLoader(false, this);
  loader_->hide();
  panel_ = new QScrollArea(this);
  panel_->setFrameShape(QFrame::NoFrame);
  panel_->setWidgetResizable(true);
  panel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  panel_->viewport()->setAutoFillBackground(false);
  accessibility_ = new RowsAccessibility(this, this);
  accessibility_->attach(tiles_->viewport());
  sync();
}

InboxThreadList::~InboxThreadList() = default;

void InboxThreadList::sync() {
  if (store_.isNull()) {
    return;
  }
  const Resource<ThreadPage> &threads = store_->threads();
  const ThreadPage *page = threads.value();
  // The order of the tests decides: loading wins over an error, and an error wins over rows the
  // page may still hold. A missing page and a page without items both count as empty.
  if (threads.isLoading()) {
    shows_ = Shows::skeletons;
  } else if (threads.error()) {
    shows_ = Shows::error;
  } else if (page != nullptr && !page->items.isEmpty()) {
    shows_ = Shows::list;
  } else {
    shows_ = Shows::empty;
  }
  if (shows_ == Shows::list) {
    panel_->hide();
    tiles_->show();
    syncList();
  } else {
    // The keyboard stays with the list when its rows go.
    if (tiles_->hasFocus()) {
      setFocus(Qt::OtherFocusReason);
    }
    // Qt passes the focus on when a focused widget is hidden, so this has to follow the focus
    // change above.
    tiles_->hide();
    loader_->hide();
    // focusKey_ is left as it is: if the same thread is listed again, focusedKey() finds it once
    // the tiles have the focus.
    if (!keys_.isEmpty()) {
      keys_.clear();
      tiles_->setInputs({});
      accessibility_->rowsChanged();
    }
    showPanel(shows_);
    panel_->show();
  }
}

// Needs a live store with a loaded page, since both are dereferenced here.
void InboxThreadList::syncList() {
  const ThreadPage *page = store_->threads().value();
  hasMore_ = page->nextCursor.has_value();
  keys_.clear();
  keys_.reserve(page->items.size());
  for (const InboxThread &thread : page->items) {
    keys_ << thread.id;
  }
  TileList::Inputs in;
  in.keys = keys_;
  in.rowHeight = ThreadCard::rowHeight;
  in.contentWidth = width();
  in.headerHeight = inboxListTopGap;
  // The loader is the footer only while the page has a next cursor; otherwise the footer has
  // neither height nor widget.
  in.footerHeight = hasMore_ ? ListEnd::height : 0;
  in.footer = hasMore_ ? loader_ : nullptr;
  loader_->setLoading(store_->loadingMore());
  if (!hasMore_) {
    loader_->hide();
  }
  in.placeholder = [](QPainter &painter, const QRectF &row, ColorScheme scheme) {
    const QRectF outline(row.left() + ThreadCard::sideInset, row.top(),
                         row.width() - 2 * ThreadCard::sideInset, ThreadCard::cardHeight);
    ControlPaint::strokeInside(painter, outline, inboxListCardRadius,
                               Palette::borderSubtle.resolved(scheme));
  };
  QPointer<InboxThreadList> self(this);
  // The tile list keeps these callbacks, so they hold a guarded pointer and test it before they
  // reach into this widget.
  in.cell = [self](int row) -> std::shared_ptr<const TileCell> {
    return self ? self->card(row) : nullptr;
  };
  in.moved = [self](const TileMove &move) {
    if (self) {
      self->moved(move);
    }
  };
  in.clicked = [self](int row) {
    if (self) {
      self->accessibleRowPress(row);
    }
  };
  in.reveal = store_->openId();
  in.decorate = [self](QPainter &painter, int row, const QRectF &rect) {
    // An unset focusKey_ equals no string, so without a focused row no ring is drawn.
    if (!self || !self->tiles_->hasFocus() || self->keys_.value(row) != self->focusKey_) {
      return;
    }
    const QRectF card(rect.left() + ThreadCard::sideInset, rect.top(),
                      rect.width() - 2 * ThreadCard::sideInset, ThreadCard::cardHeight);
    FocusRing::paint(
        painter,
        card.adjusted(FocusRing::reach, FocusRing::reach, -FocusRing::reach, -FocusRing::reach),
        inboxListCardRadius, schemeFor(self->tiles_));
  };
  tiles_->setGeometry(rect());
  tiles_->setInputs(std::move(in));
  accessibility_->rowsChanged();
}

// The store's page may change before the next sync(), so the row is checked against both lists and
// the ids are compared. With keys_ a, b and a page that is now c, a, b, row 0 holds c instead of a
// and gives null. The pointer leads into the store's page, so use it at once and don't keep it.
const InboxThread *InboxThreadList::threadAt(int row) const {
  const ThreadPage *page = store_ ? store_->threads().value() : nullptr;
  if (page == nullptr || row < 0 || row >= keys_.size() || row >= page->items.size()) {
    return nullptr;
  }
  const InboxThread &thread = page->items[row];
  return thread.id == keys_[row] ? &thread : nullptr;
}

// Each call builds a new card from the thread, its label and the current width, and marks it when
// its thread is the open one. It is null whenever threadAt() finds no matching thread.
std::shared_ptr<const ThreadCard> InboxThreadList::card(int row) const {
  const InboxThread *thread = threadAt(row);
  if (thread == nullptr) {
    return nullptr;
  }
  return std::make_shared<ThreadCard>(*thread, store_->openId() == thread->id,
                                      store_->labelText(thread->label),
                                      store_->labelTone(thread->label), double(width()));
}

void InboxThreadList::moved(const TileMove &move) {
  // hasMore_ dates from the last syncList(), while loadingMore() is asked now, so repeated scroll
  // reports at the end don't start a second load while one is running.
  if (!hasMore_ || store_.isNull() || store_->loadingMore() || !move.atEnd()) {
    return;
  }
  // The task captures the store and not this widget, because the list may be gone before the page
  // arrives.
  QPointer<InboxStore> store = store_;
  store_->run([store](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto loading = store->loadMore(true, std::move(cancel));
      co_await loading;
    }
  });
}

void InboxThreadList::showPanel(Shows shows) {
  const bool filtered = store_ && InboxFilters::active(store_->filter());
  // The panel is rebuilt only when its state changes or, for the empty state, when filters are
  // switched on or off. A repeated error updates the existing error widget in place, so its button
  // is not replaced during a retry.
  if (panelShown_ == shows && (shows != Shows::empty || emptyFiltered_ == filtered)) {
    if (shows == Shows::error && error_ != nullptr) {
      if (const auto failure = store_->threads().error()) {
        error_->setError(*failure);
      }
      error_->setRetrying(store_->threads().refreshing());
    }
    return;
  }
  panelShown_ = shows;
  emptyFiltered_ = filtered;
  // These point into the old content, which is deleted below. Clearing them first lets the
  // accessors return null for what the new panel does not contain.
  error_ = nullptr;
  empty_ = nullptr;
  clearButton_ = nullptr;
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(inboxListPadX, inboxListPadY, inboxListPadX, inboxListPadY);
  column->setSpacing(inboxListSpacing);
  switch (shows) {
  case Shows::skeletons:
    for (int i = 0; i < inboxListSkeletons; ++i) {
      column->addWidget(new InboxSkeletonCard);
    }
    break;
  case Shows::error: {
    // sync() chooses this state only when an error is set; the fallback merely gives value_or()
    // something to return.
    error_ = new VtoErrorState(QStringLiteral("Couldn’t load the inbox"),
                               store_->threads().error().value_or(APIError::cancelled()),
                               store_->threads().refreshing());
    QPointer<InboxStore> store = store_;
    connect(error_, &VtoErrorState::retry, this, [store] {
      if (store) {
        store->run([store](CancelToken cancel) -> QCoro::Task<> {
          if (store) {
            auto refreshing = store->refresh(std::move(cancel));
            co_await refreshing;
          }
        });
      }
    });
    column->addWidget(error_);
    break;
  }
  case Shows::empty:
  // sync() does not call this function for the list state; the label keeps the switch complete.
  case Shows::list:
    if (filtered) {
      clearButton_ = new VtoButton(QStringLiteral("Clear filters"), std::nullopt,
                                   ButtonVariant::secondary, ButtonSize::md);
      connect(clearButton_, &VtoButton::clicked, this, [this] {
        // Read at the time of the click, so the callback may be set after the button was made.
        if (clear_) {
          clear_();
        }
      });
      empty_ =
          new VtoEmptyState(QString(Icons::inbox), QStringLiteral("No conversations match"),
                            QStringLiteral("Try another status, mailbox or search."), clearButton_);
    } else {
      empty_ = new VtoEmptyState(
          QString(Icons::inbox), QStringLiteral("No replies yet"),
          QStringLiteral("Replies to your mailboxes land here within a minute or two, labelled "
                         "and with a draft ready."));
    }
    column->addWidget(empty_);
    break;
  }
  column->addStretch();
  // takeWidget() hands the old content to the caller, so it has to be deleted here. On the first
  // call it returns null, and the delete does nothing.
  delete panel_->takeWidget();
  panel_->setWidget(content);
  // The scroll area fills what it is given; the card's surface shows through here.
  content->setAutoFillBackground(false);
}

void InboxThreadList::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Both children get the full area, the hidden one too, so it already has the right size when it
  // is shown.
  tiles_->setGeometry(rect());
  panel_->setGeometry(rect());
  if (shows_ == Shows::list) {
    syncList();
  }
}

int InboxThreadList::accessibleRowCount() const {
  return shows_ == Shows::list ? int(keys_.size()) : 0;
}

// A row out of range gives an empty string.
QString InboxThreadList::accessibleRowKey(int row) const {
  return keys_.value(row);
}

std::optional<int> InboxThreadList::accessibleRowIndex(const QString &key) const {
  const qsizetype row = keys_.indexOf(key);
  return row >= 0 ? std::optional(int(row)) : std::nullopt;
}

QString InboxThreadList::accessibleRowName(int row) const {
  const auto shown = card(row);
  return shown ? shown->accessibleName() : QString();
}

// The visible range is half open: with 3 and 7, rows 3 to 6 have a rectangle and the others get a
// null one.
QRect InboxThreadList::accessibleRowRect(int row) const {
  const auto [first, end] = tiles_->visibleRows();
  return row >= first && row < end ? tiles_->rowRect(row) : QRect();
}

bool InboxThreadList::accessibleRowFocused(int row) const {
  return focusedKey() && keys_.value(row) == *focusedKey();
}

std::optional<int> InboxThreadList::accessibleFocusedRow() const {
  const std::optional<QString> key = focusedKey();
  const qsizetype row = key ? keys_.indexOf(*key) : -1;
  return row >= 0 ? std::optional(int(row)) : std::nullopt;
}

// focusKey_ can outlast its row, so the key counts only while it is still listed and the tiles
// have the focus.
std::optional<QString> InboxThreadList::focusedKey() const {
  return tiles_->hasFocus() && focusKey_ && keys_.contains(*focusKey_) ? focusKey_ : std::nullopt;
}

void InboxThreadList::takeFocus(const std::optional<QString> &key) {
  // The new key is stored before the focus moves, because the focusChanged handler repaints
  // whatever row focusKey_ names at that moment.
  const std::optional<QString> before = std::exchange(focusKey_, key);
  // The row that loses the focus is repainted to remove its ring.
  if (before && before != key) {
    tiles_->repaintKey(*before);
  }
  if (shows_ == Shows::list) {
    tiles_->setFocus(Qt::OtherFocusReason);
    if (key) {
      tiles_->repaintKey(*key);
      if (const qsizetype row = keys_.indexOf(*key); row >= 0) {
        tiles_->revealRow(int(row));
      }
    }
  } else {
    setFocus(Qt::OtherFocusReason);
  }
  accessibility_->rowsChanged();
}

// Call it while the thread is still listed. With a, b, c: after b comes c, and after c comes b.
// For a sole row or an unknown id no row is chosen, and the list itself gets the focus.
void InboxThreadList::focusAfter(const QString &threadId) {
  const qsizetype row = keys_.indexOf(threadId);
  std::optional<QString> next;
  if (row >= 0 && row + 1 < keys_.size()) {
    next = keys_[row + 1];
  } else if (row > 0) {
    next = keys_[row - 1];
  }
  takeFocus(next);
}

bool InboxThreadList::eventFilter(QObject *watched, QEvent *event) {
  if (watched == tiles_ && event->type() == QEvent::KeyPress && store_) {
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Space with a modifier is passed on. A handled press returns true, so the tile list doesn't
    // act on it as well.
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      if (const std::optional<QString> row = focusedKey()) {
        store_->open(*row);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Serves mouse clicks from the tile list as well as presses from assistive technology.
void InboxThreadList::accessibleRowPress(int row) {
  if (store_ && row >= 0 && row < keys_.size()) {
    store_->open(keys_[row]);
  }
}

// These rows have no tick boxes, so none are reported and a press on one does nothing.
std::vector<AccessibleTick> InboxThreadList::accessibleTicks(int) const {
  return {};
}

void InboxThreadList::accessibleTickPress(int, int) {}

} // namespace vto
