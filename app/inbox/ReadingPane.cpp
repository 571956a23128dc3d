/*
 * Shows either a view of the open thread or a painted placeholder in a stacked layout, and turns
 * key presses from the whole application into inbox actions while it is visible. The store's open
 * id, thread list and detail signals all lead to follow(), which compares the store's open thread
 * with the current view and keeps, drops or makes one. Keys arrive through an application event
 * filter that lives from show to hide, and handleKey() tests them in a fixed order, so each later
 * branch relies on the refusals before it. Opening and closing by key goes through the store, not
 * straight to the layout.
 */
#include "inbox/ReadingPane.h"

#include "inbox/InboxStore.h"
#include "inbox/ThreadView.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/TextEditing.h"
#include "overlays/images/VantoroMarkShape.h"
#include "overlays/widgets/CommandPalette.h"
#include "overlays/widgets/KeyHint.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QTextEdit>
#include <QTextOption>

#include <cmath>

namespace vto {

namespace {

constexpr double readingPaneInset = 40;
constexpr double readingPaneTile = 72;
constexpr double readingPaneMark = 40;
constexpr double readingPaneTileRadius = 16;
constexpr double readingPaneSpacing = 8;
constexpr double readingPaneTextWidth = 300;
constexpr double readingPaneHintsGap = 12;
constexpr double readingPaneHintSpacing = 16;

// Built on the first call and then shared, so measuring and drawing use the same string.
const QString &readingPaneLead() {
  static const QString text =
      QStringLiteral("Choose a conversation from the left to open the latest messages.");
  return text;
}

struct ReadingPaneHint {
  QStringList keys;
  QString word;
};

// The list order is the drawing order, left to right. A narrow pane loses the last two hints and
// keeps the first two.
QList<ReadingPaneHint> readingPaneHints(bool full) {
  QList<ReadingPaneHint> hints{{{QStringLiteral("J"), QStringLiteral("K")}, "move"},
                               {{QStringLiteral("\u21B5")}, "open"}};
  if (full) {
    hints.append({{QStringLiteral("R")}, "reply"});
    hints.append({{QStringLiteral("E")}, "archive"});
  }
  return hints;
}

// Gaps count only between hints: widths of 60 and 50 give 60 + 16 + 50 = 126. The key spacing
// passed here has to match the one used for drawing, or the row is no longer centred.
double readingPaneHintsWidth(const QList<ReadingPaneHint> &hints) {
  double width = 0;
  for (qsizetype i = 0; i < hints.size(); ++i) {
    width += (i > 0 ? readingPaneHintSpacing : 0) +
             keyHintWidth(hints[i].keys, hints[i].word, KeyHintSpacing{4, 4});
  }
  return width;
}

// "Select an item to read", drawn in one piece and centred in the pane.
class ReadingPanePlaceholder final : public QWidget {
public:
  // The words are painted and no label widget carries them, so assistive tools need the name set
  // here.
  explicit ReadingPanePlaceholder(QWidget *parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Select an item to read"));
  }

  // Measures the full list, not the one on show, so the answer depends on the width alone. A pane
  // 400 wide leaves 400 - 80 = 320 for all four hints.
  bool fullHints() const {
    return readingPaneHintsWidth(readingPaneHints(true)) <= width() - 2 * readingPaneInset;
  }

protected:
  void paintEvent(QPaintEvent *) override {
    const ColorScheme scheme = schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(readingPaneInset, readingPaneInset,
                                                -readingPaneInset, -readingPaneInset);
    const VtoTextStyle heading = vtoText(Tokens::Typography::heading, Palette::textPrimary);
    const VtoTextStyle lead = vtoText(Tokens::Typography::small, Palette::textMuted);
    // The text is capped at 300 and shrinks with the pane: a pane 340 wide leaves 260. Below 80
    // the area's width turns negative, and the lower bound of 1 keeps the wrapping width positive.
    const double textWidth = std::min(readingPaneTextWidth, std::max(1.0, area.width()));
    const double headingHeight = heading.measure(QStringLiteral("Select an item to read")).height();
    const double leadHeight = lead.measure(readingPaneLead(), textWidth).height();
    const QList<ReadingPaneHint> hints = readingPaneHints(fullHints());
    const double hintsHeight = QFontMetricsF(VtoType::caption()).height() + 4;
    // This sum has to match the steps of y below, or the block drifts from the centre. With a
    // heading of 24, a lead of 34 and hints of 20 it is 72 + 16 + 24 + 8 + 34 + 12 + 20 = 186, so
    // drawing starts 93 above the middle.
    const double total = readingPaneTile + 2 * readingPaneSpacing + headingHeight +
                         readingPaneSpacing + leadHeight + readingPaneHintsGap + hintsHeight;
    double y = area.center().y() - total / 2;
    const double middle = area.center().x();

    const QRectF tile(middle - readingPaneTile / 2, y, readingPaneTile, readingPaneTile);
    ControlPaint::fill(painter, tile, readingPaneTileRadius, Palette::surfaceAlt.resolved(scheme));
    ControlPaint::strokeInside(painter, tile, readingPaneTileRadius,
                               Palette::borderDefault.resolved(scheme), 1);
    QColor ink = Palette::textPrimary.resolved(scheme);
    // Scales the alpha the colour already has, so a theme colour at 0.5 becomes 0.45 and not 0.9.
    ink.setAlphaF(ink.alphaF() * 0.9);
    painter.fillPath(VantoroMarkShape::path(QRectF(middle - readingPaneMark / 2,
                                                   tile.center().y() - readingPaneMark / 2,
                                                   readingPaneMark, readingPaneMark)),
                     ink);
    y += readingPaneTile + 2 * readingPaneSpacing;
    heading.draw(painter, QRectF(area.left(), y, area.width(), headingHeight),
                 QStringLiteral("Select an item to read"), scheme, Qt::AlignHCenter | Qt::AlignTop);
    y += headingHeight + readingPaneSpacing;
    lead.draw(painter, QRectF(middle - textWidth / 2, y, textWidth, leadHeight), readingPaneLead(),
              scheme, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
    y += leadHeight + readingPaneHintsGap;
    double x = middle - readingPaneHintsWidth(hints) / 2;
    for (const ReadingPaneHint &hint : hints) {
      // keyHint() takes the vertical middle of the row, and its result moves x to the next hint.
      // The gap added after the last hint has no effect, as x is not used again.
      x += keyHint(painter, QPointF(x, y + hintsHeight / 2), hint.keys, hint.word, scheme,
                   KeyHintSpacing{4, 4}) +
           readingPaneHintSpacing;
    }
  }
};

} // namespace

// A null store is accepted and leaves the placeholder up. The closing follow() picks up a thread
// that was already open before the signals were connected.
ReadingPane::ReadingPane(InboxStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  stack_ = new QStackedLayout(this);
  placeholder_ = new ReadingPanePlaceholder(this);
  stack_->addWidget(placeholder_);
  if (store_) {
    connect(store_, &InboxStore::openIdChanged, this, &ReadingPane::follow);
    connect(&store_->threads(), &ResourceBase::stateChanged, this, &ReadingPane::follow);
    connect(&store_->detail(), &ResourceBase::stateChanged, this, &ReadingPane::follow);
  }
  follow();
}

ThreadView *ReadingPane::threadView() const {
  return view_;
}

// The cast holds because the constructor is the one place that sets placeholder_, and it stores a
// ReadingPanePlaceholder.
bool ReadingPane::showsFullHints() const {
  return static_cast<ReadingPanePlaceholder *>(placeholder_)->fullHints();
}

// Can run any number of times: with the same thread id the view stays, along with whatever state
// it holds. Going from thread "a" to "b" passes through both blocks in one call, first dropping
// the view of "a", then making one for "b".
void ReadingPane::follow() {
  const std::optional<InboxThread> thread = store_ ? store_->openThread() : std::nullopt;
  if (view_ && (!thread || thread->id != view_->threadId())) {
    // Taken away after the current event: the view may be the one whose button closed it.
    ThreadView *gone = view_;
    // Cleared by hand because the QPointer would empty itself only on destruction, which is
    // deferred; the next block needs to see null now.
    view_ = nullptr;
    stack_->removeWidget(gone);
    // Leaving the layout does not change the parent, so the old view is hidden to keep it off the
    // pane until it is deleted.
    gone->hide();
    gone->deleteLater();
  }
  if (thread && !view_) {
    view_ = new ThreadView(store_, *thread, model_, this);
    connect(view_, &ThreadView::archiving, this, &ReadingPane::archiving);
    stack_->addWidget(view_);
  }
  stack_->setCurrentWidget(view_ ? static_cast<QWidget *>(view_) : placeholder_);
}

void ReadingPane::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The flag keeps repeated show events from installing the filter again.
  if (!keysInstalled_ && qApp != nullptr) {
    watchTextEditing();
    qApp->installEventFilter(this);
    keysInstalled_ = true;
  }
}

// Without the removal, a hidden pane would go on taking letters and arrows meant for other pages.
void ReadingPane::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (keysInstalled_ && qApp != nullptr) {
    qApp->removeEventFilter(this);
  }
  keysInstalled_ = false;
}

// The filter sees events for objects all over the application, so the key must belong to this
// window and the window must be active. Returning true stops the event before it reaches its
// receiver.
bool ReadingPane::eventFilter(QObject *watched, QEvent *event) {
  const QKeyEvent *key = firstKeyPress(watched, event, window());
  return key != nullptr && window()->isActiveWindow() && handleKey(*key);
}

bool ReadingPane::menuUp() const {
  // A menu takes every key while it is open, as a menu of its own window would.
  return QApplication::activePopupWidget() != nullptr ||
         QApplication::activeModalWidget() != nullptr ||
         (model_ && model_->overlays()->menu().has_value());
}

// Asked only after the arrows, Return and Escape have had their turn, so it holds back the letters
// alone.
bool ReadingPane::lettersWait() const {
  return model_ && (model_->overlays()->modal().has_value() || model_->router()->paletteOpen());
}

namespace {

// A multi-line editor moves its caret with the arrows, and the palette its selection.
bool focusTakesArrows() {
  // With no focus both casts give null and the loop below does not run, so the arrows go to the
  // list. Read-only editors and single-line fields do not claim them either.
  const QWidget *focus = QApplication::focusWidget();
  const auto *plain = qobject_cast<const QPlainTextEdit *>(focus);
  const auto *rich = qobject_cast<const QTextEdit *>(focus);
  if ((plain != nullptr && !plain->isReadOnly()) || (rich != nullptr && !rich->isReadOnly())) {
    return true;
  }
  // Focus may sit on a child of the palette, so the parents are searched too.
  for (const QWidget *widget = focus; widget != nullptr; widget = widget->parentWidget()) {
    if (qobject_cast<const CommandPalette *>(widget) != nullptr) {
      return true;
    }
  }
  return false;
}

} // namespace

// False leaves the key to the widget that has focus; true means it was used up here.
bool ReadingPane::handleKey(const QKeyEvent &event) {
  if (!store_ || store_->section() != InboxSection::inbox || menuUp()) {
    return false;
  }
  const WorkspaceSession *session = store_->session();
  if (session == nullptr || session->hasEnded()) {
    return false;
  }
  // Keypad arrows and Enter carry the keypad flag, which is dropped so they work like the main
  // keys. Any other modifier refuses the key, so Ctrl+R and Shift+J pass through.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  if (modifiers != Qt::NoModifier) {
    return false;
  }
  const int key = event.key();
  // Handled before the text editing test, so the arrows still walk the list while a single-line
  // field has focus.
  if (key == Qt::Key_Down || key == Qt::Key_Up) {
    if (focusTakesArrows()) {
      return false;
    }
    store_->move(key == Qt::Key_Down ? 1 : -1);
    return true;
  }
  if (textEditingActive()) {
    return false;
  }
  const std::optional<InboxThread> open = store_->openThread();
  // With a thread already open, or no rows loaded, Return is passed on, for instance to a focused
  // button.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    const ThreadPage *page = store_->threads().value();
    if (open || page == nullptr || page->items.isEmpty()) {
      return false;
    }
    store_->open(page->items.constFirst().id);
    return true;
  }
  if (key == Qt::Key_Escape) {
    // Tests the id, not the thread, so an open id for which the store returns no thread can still
    // be closed.
    if (!store_->openId()) {
      return false;
    }
    store_->open(std::nullopt);
    return true;
  }
  if (capsLockOn(event) || lettersWait()) {
    return false;
  }
  // Compares the typed text, not the key code, so the letter follows the keyboard layout.
  const QString letter = event.text().toLower();
  if (letter == QLatin1String("j") || letter == QLatin1String("k")) {
    store_->move(letter == QLatin1String("j") ? 1 : -1);
    return true;
  }
  // The keys below act on the view, so they need both an open thread and its view; "j" and "k"
  // above need neither.
  if (!open || view_ == nullptr) {
    return false;
  }
  if (letter == QLatin1String("r")) {
    view_->requestReply();
    return true;
  }
  if (letter == QLatin1String("u")) {
    view_->markUnread();
    return true;
  }
  if (letter == QLatin1String("e")) {
    view_->toggleArchive();
    return true;
  }
  return false;
}

} // namespace vto
