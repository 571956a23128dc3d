// The inbox page's column: the search field, the status and mailbox filters and the tabs over
// the thread list, and the status line under it with "New replies".
#include "inbox/InboxPage.h"

#include "inbox/InboxFilters.h"
#include "inbox/InboxStore.h"
#include "inbox/InboxThreadList.h"

#include "core/AppModel.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/VtoPills.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

namespace vto {

namespace {

// In seconds; searchChanged converts it to the clock's own duration, 350 milliseconds.
constexpr double inboxPageSearchPause = 0.35;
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

// The column's card: the surface and its rule over the status line.
class InboxPageColumn final : public QWidget {
public:
  // Null until setupColumn has made the status line; nothing is painted before then.
  QWidget *statusLine = nullptr;

protected:
  void paintEvent(QPaintEvent *) override {
    if (statusLine == nullptr) {
      return;
    }
    QPainter painter(this);
    // The rule is painted on the card itself at the line's current top, so it follows the layout
    // without a widget of its own.
    painter.fillRect(QRectF(0, statusLine->y(), width(), 1), resolved(Palette::borderSubtle, this));
  }
};

// The mailbox menu's face: the filter icon in a 36-point square.
class InboxPageMailboxFace final : public QWidget {
public:
  // Asked at each paint and not stored, so the face must be repainted when the mailbox filter
  // changes; showFilters does that. The open flag, in contrast, is pushed in by the menu's signal.
  std::function<bool()> chosen;
  bool open = false;

  InboxPageMailboxFace() { setFixedSize(inboxPageFaceSize, inboxPageFaceSize); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool picked = chosen && chosen();
    const QRectF box = QRectF(rect());
    // An open menu or a chosen mailbox fills the square, but only a chosen mailbox darkens or
    // lightens the icon to the primary colour. An open menu with nothing chosen keeps the
    // secondary icon.
    ControlPaint::fill(painter, box, inboxPageFaceRadius,
                       resolved(open || picked ? Palette::surfaceAlt : Palette::surfaceCard, this));
    ControlPaint::strokeInside(painter, box, inboxPageFaceRadius,
                               resolved(Palette::borderDefault, this));
    // (36 - 16) / 2 leaves 10 on each side of the icon.
    const double inset = (inboxPageFaceSize - inboxPageFaceIcon) / 2;
    ControlPaint::icon(painter, box.adjusted(inset, inset, -inset, -inset), QString(Icons::filter),
                       resolved(picked ? Palette::textPrimary : Palette::textSecondary, this), 2);
  }
};

// The status line's dot and words.
class InboxPageSyncMark final : public QWidget {
public:
  // Both functions are called without a check, so they must be set before the widget is first
  // measured or painted.
  std::function<bool()> busy;
  std::function<QString()> words;

  QSize sizeHint() const override {
    const QFontMetricsF metrics(VtoType::caption());
    // The dot with its ring takes 8 + 2 * 2 = 12 and the gap 8, so words 61.3 wide need 81.3,
    // rounded up to 82. Rounding down could cut the last letter.
    return QSize(int(std::ceil(inboxPageDot + 2 * inboxPageDotRing + inboxPageStatusSpacing +
                               metrics.horizontalAdvance(words()))),
                 int(std::ceil(std::max(metrics.height(), inboxPageDot + 2 * inboxPageDotRing))));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool now = busy();
    // The centre lies at x 6. The 2-wide pen straddles the radius of 4, so the mark reaches from x
    // 1 to 11, inside its 12.
    const QPointF centre(inboxPageDotRing + inboxPageDot / 2, height() / 2.0);
    painter.setPen(
        QPen(resolved(now ? Palette::brandSoft : Palette::successSoft, this), inboxPageDotRing));
    painter.setBrush(resolved(now ? Palette::brand : Palette::success, this));
    painter.drawEllipse(centre, inboxPageDot / 2, inboxPageDot / 2);
    painter.setFont(VtoType::caption());
    painter.setPen(resolved(Palette::textMuted, this));
    // The words start at 20, the same sum as in sizeHint; the two must change together.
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
    // The button can be reached with Tab, but a click leaves the keyboard where it was.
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

  // setupSections connects the reading pane to this list, so it has to be made here, before the
  // pane. Its stretch gives it the height that the filters and the status line leave.
  list_ = new InboxThreadList(store_);
  list_->setClearFilters([this] { clearFilters(); });
  stack->addWidget(list_, 1);

  statusLine_ = new QWidget;
  setupStatusLine(statusLine_);
  stack->addWidget(statusLine_);
  // The card needs the pointer to know where to draw its rule.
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
  // The items are built by this function from the store's state at the time of the call, not here,
  // so the check marks and counts aren't fixed at setup. A store that is gone gives an empty menu.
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

  // The pills start empty; showFilters supplies them, along with the unread count.
  pills_ = new VtoPills({}, QStringLiteral("all"), false);
  pills_->setAccessibleName(QStringLiteral("Conversation tabs"));
  stack->addWidget(pills_);
  connect(pills_, &VtoPills::selectionChanged, this, [this](const QVariant &selection) {
    // A value that names no tab is ignored. Otherwise the filter is copied, so the search, status
    // and mailbox stay as they are.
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
  // The same test gives "Importing" in statusText, so the dot and the words agree; a change to one
  // belongs in the other.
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
      // Checked only after the refresh, because the conversation may have been closed or another
      // opened during the wait. The refresh renews the list, and this brings the open conversation
      // up to date.
      if (store && !cancel.isCancelled() && store->openId()) {
        auto loading = store->loadDetail(cancel);
        co_await loading;
      }
    });
  });
}

void InboxPage::showFilters() {
  if (store_.isNull()) {
    return;
  }
  status_->setValue(InboxFilters::statusValue(*store_));
  // The check marks and count hints are fixed when the items are built, so the list is made anew
  // each time.
  status_->setItems(QVariant::fromValue(InboxFilters::statusItems(store_)));
  mailbox_->setVisible(InboxFilters::mailboxMenuShown(*store_));
  // The face reads the filter only while painting, so it has to be told to paint again.
  mailbox_->label()->update();
  const std::optional<qint64> unread = InboxFilters::unreadCount(*store_);
  pills_->setItems({{QStringLiteral("all"), QStringLiteral("All")},
                    {QStringLiteral("unread"), QStringLiteral("Unread"), unread},
                    {QStringLiteral("archived"), QStringLiteral("Archived")}});
  // The selection follows the items because on the first call there are no pills yet for it to
  // name.
  pills_->setSelection(store_->filter().tab.rawValue());
}

QString InboxPage::statusText() const {
  if (store_.isNull()) {
    return {};
  }
  // Work under way comes before the sync time, so a refresh shows "Importing" even when an earlier
  // time is known. "Loading…" is left for a store that is idle and has never synced.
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
  // The words differ in width, so the layout must ask for the size again; a repaint alone would
  // cut "Synced" and its time to the room of a shorter text.
  syncMark_->updateGeometry();
  syncMark_->update();
}

void InboxPage::searchChanged(const QString &text) {
  // Set before anything else, since the waiting searches compare their own text with it.
  query_ = text;
  if (store_.isNull() || model_.isNull()) {
    return;
  }
  // Handles of finished searches are dropped here, so the list doesn't grow with each key typed.
  std::erase_if(searches_, [](const TaskHandle &task) { return !task.isRunning(); });
  QPointer<InboxPage> self(this);
  Clock *clock = &model_->clock();
  // Each keystroke waits on its own; only the one whose text is still the field's applies.
  searches_.push_back(TaskHandle::start([self, clock, text](CancelToken cancel) -> QCoro::Task<> {
    const auto pause = std::chrono::duration_cast<Clock::Duration>(
        std::chrono::duration<double>(inboxPageSearchPause));
    const bool waited = co_await clock->sleep(pause, cancel);
    // With "a" typed and "ab" 0.1 seconds later, the first search wakes at 0.35, finds "ab" in the
    // field and stops; the second wakes at 0.45 and applies. Text typed and then taken back to
    // what the filter holds sets nothing.
    if (!waited || self.isNull() || self->store_.isNull() || self->query_ != text ||
        self->store_->filter().query == text) {
      co_return;
    }
    // The filter is read after the pause, so a status or tab chosen during it is kept.
    ThreadFilter filter = self->store_->filter();
    filter.query = text;
    self->store_->setFilter(filter);
  }));
}

void InboxPage::clearFilters() {
  // Emptying the query first makes a search still waiting with other text stop when it wakes. If
  // emptying the field starts a search of its own, that one finds the filter's query already
  // empty.
  query_.clear();
  search_->setText(QString());
  if (store_) {
    // A default filter also resets the status, the tab and the mailbox, not just the search.
    store_->setFilter(ThreadFilter());
  }
}

} // namespace vto
