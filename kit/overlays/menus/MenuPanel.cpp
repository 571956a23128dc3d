/*
 * Lays out, paints and drives one open menu, with or without a search field. `relayout` turns the
 * current entries and query into placed rectangles, the scrolling ones in `list_` and the others
 * in `fixed_`; painting, hit testing and scrolling read those, so it has to run after the entries
 * or the query change. Keyboard and pointer share one highlight, `active_`, and `keyedAt_` decides
 * which of them holds it. Both end in `pick`, which checks that the model still shows this menu
 * before it runs an action. The panel announces its size with `sizeChanged` and leaves its
 * position to its owner.
 */
#include "overlays/menus/MenuPanel.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/ScrollIndicator.h"
#include "design/controls/TextInputLook.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/RemoteImages.h"
#include "overlays/menus/MenuRow.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double heightFloor = 160;
constexpr double heightCeiling = Tokens::Size::menuMax;
constexpr double windowMargin = 16;
constexpr double narrowest = 180;
constexpr double widest = 420;
constexpr double footRule = 1;
constexpr double headAfterBar = 76;

// The search bar.
constexpr double barPadding = Tokens::Space::s4;
constexpr double barSpacing = Tokens::Space::s2;
constexpr double barIcon = Tokens::Size::iconSm;
constexpr double barIconStroke = 1.75;
constexpr double fieldSlack = Tokens::Space::s2;

// Captions and the empty result.
constexpr double captionInsetX = Tokens::Space::s2_5;
constexpr double captionInsetY = Tokens::Space::s1_5;
constexpr double emptyInsetX = Tokens::Space::s2_5;

// How far left of the scroll indicator a press still takes it.
constexpr double indicatorGrip = 6;
constexpr double wheelStep = 48; // pixels per notch of a wheel

const QString nothingMatches = QStringLiteral("Nothing matches");

// Spaces and tabs only: the query is trimmed of nothing else.
QString trimBlanks(const QString &text) {
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && blank(text[start])) {
    ++start;
  }
  // Stopping at `start` covers a text of blanks alone: for two spaces both indexes end at 2 and
  // the result is empty.
  while (end > start && blank(text[end - 1])) {
    --end;
  }
  return text.mid(start, end - start);
}

// What the keyboard may land on: captions, separators and disabled actions are passed over.
bool pickable(const VtoMenuItem &item) {
  return item.kind == VtoMenuItem::Kind::action && !item.disabled;
}

// One source shared by every panel, built on first use. It starts as an empty function, which
// `pointer()` takes to mean the real cursor.
MenuPanel::PointerSource &pointerSource() {
  static MenuPanel::PointerSource source;
  return source;
}

// The keypad modifier is let through because Qt sets it for the keypad's Enter, and on macOS for
// the arrow keys too. The modifiers are compared whole, so Shift+Up is not ours and goes on to the
// search field or the base class.
bool isOurKey(const QKeyEvent *event) {
  if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
    return false;
  }
  switch (event->key()) {
  case Qt::Key_Escape:
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return true;
  default:
    return false;
  }
}

} // namespace

// --- Layout rules ----------------------------------------------------------------------------

double MenuPanel::heightOf(VtoMenuItem::Kind kind) {
  switch (kind) {
  case VtoMenuItem::Kind::action:
    return MenuRow::height;
  case VtoMenuItem::Kind::caption:
    return captionHeight;
  case VtoMenuItem::Kind::separator:
    return separatorHeight;
  }
  return 0;
}

double MenuPanel::heightOf(const QList<VtoMenuItem> &entries) {
  double sum = 0;
  for (const VtoMenuItem &item : entries) {
    sum += heightOf(item.kind);
  }
  return sum;
}

// Splits at the last separator, which itself lands in no section; earlier separators stay among
// the rows. Caption, A, B, separator, C gives the caption as head, A and B as rows, C as foot. The
// query filters the rows alone, so the foot stays whatever is typed.
MenuPanel::Sections MenuPanel::sections(const QList<VtoMenuItem> &entries, const QString &query) {
  Sections result;
  qsizetype separator = -1;
  for (qsizetype i = entries.size() - 1; i >= 0; --i) {
    if (entries[i].kind == VtoMenuItem::Kind::separator) {
      separator = i;
      break;
    }
  }
  QList<VtoMenuItem> filtered = separator >= 0 ? entries.mid(0, separator) : entries;
  if (separator >= 0) {
    result.foot = entries.mid(separator + 1);
  }
  // Only a caption in first place becomes the head; later ones scroll with the rows.
  if (!filtered.isEmpty() && filtered.first().kind == VtoMenuItem::Kind::caption) {
    result.head = filtered.takeFirst();
  }
  const QString needle = trimBlanks(query).toLower();
  if (needle.isEmpty()) {
    result.rows = std::move(filtered);
    return result;
  }
  // A search result is a flat list of actions: the head goes, and the loop below drops captions
  // and separators. Disabled actions that match are still listed.
  result.head.reset();
  for (const VtoMenuItem &item : filtered) {
    if (item.kind == VtoMenuItem::Kind::action && item.label.toLower().contains(needle)) {
      result.rows.append(item);
    }
  }
  return result;
}

// A window 100 high would leave 84, so the floor of 160 applies. The same happens for a height of
// 0, which `relayout` passes when there is no model to ask.
double MenuPanel::maxHeight(double windowHeight) {
  return std::clamp(windowHeight - windowMargin, heightFloor, heightCeiling);
}

// The height of the scrolling part: what the rows need, cut to what the bar, head and foot leave
// of `maxHeight`. `minListHeight` is applied last and wins over that limit. With a head, the
// padding above the rows is already spent above the caption, so only the lower one is added here.
double MenuPanel::listHeight(const Sections &sections, double maxHeight) {
  const double foot =
      sections.foot.isEmpty() ? 0 : heightOf(sections.foot) + 2 * padding + footRule;
  const double rows = heightOf(sections.rows);
  const double inset = sections.head ? padding : 2 * padding;
  const double above = sections.head ? headAfterBar : searchBarHeight;
  return std::max(minListHeight, std::min(maxHeight - (foot + above), rows + inset));
}

// `minWidth` raises both bounds, which keeps the lower from passing the upper, as `std::clamp`
// requires. An ideal of 120 with no minimum gives 180; a minimum of 500 gives 500 whatever the
// ideal.
double MenuPanel::widthFor(double ideal, double minWidth) {
  return std::clamp(ideal, std::max(narrowest, minWidth), std::max(widest, minWidth));
}

// Applies to every panel at once; passing an empty function brings the real cursor back.
void MenuPanel::setPointerSource(PointerSource source) {
  pointerSource() = std::move(source);
}

QPoint MenuPanel::pointer() {
  const PointerSource &source = pointerSource();
  return source ? source() : QCursor::pos();
}

// --- The panel -------------------------------------------------------------------------------

MenuPanel::MenuPanel(Overlays::Menu menu, std::function<void()> close, Overlays *overlays,
                     QWidget *parent, RemoteImages *images)
    : QWidget(parent), menu_(std::move(menu)), close_(std::move(close)), overlays_(overlays),
      images_(images != nullptr ? *images : RemoteImages::shared()) {
  setObjectName(QStringLiteral("menu-panel"));
  setMouseTracking(true);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  // With a search field the keyboard belongs to the field, and the panel refuses focus so that a
  // click on a row cannot take it away. The panel then sees the keys through its event filter.
  // Without a field it takes focus and keys itself.
  if (menu_.search) {
    setFocusPolicy(Qt::NoFocus);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("menu-search"));
    search_->setFrame(false);
    search_->setPlaceholderText(*menu_.search);
    search_->setFont(VtoType::small());
    search_->setAttribute(Qt::WA_MacShowFocusRect, false);
    search_->setAutoFillBackground(false);
    search_->installEventFilter(this);
    connect(search_, &QLineEdit::textChanged, this, &MenuPanel::queryChanged);
  } else {
    setFocusPolicy(Qt::StrongFocus);
  }
  if (overlays_) {
    connect(overlays_, &Overlays::windowSizeChanged, this, &MenuPanel::relayout);
  }
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::schemeChanged, this,
          &MenuPanel::applyScheme);
  applyScheme();
  // A pointer resting where the panel opens does not light the row under it.
  keyedAt_ = pointer();
  // Nothing can be connected to `sizeChanged` during construction, so the owner has to read this
  // first size from `sizeHint`.
  relayout();
}

// `fresh_` holds the list rebuilt by a pick that kept the menu open; from then on it stands in for
// the items the menu was opened with.
const QList<VtoMenuItem> &MenuPanel::entries() const {
  return fresh_ ? *fresh_ : menu_.items;
}

MenuPanel::Sections MenuPanel::sections() const {
  return sections(entries(), query());
}

QString MenuPanel::query() const {
  return search_ != nullptr ? search_->text() : QString();
}

// In the order they appear on screen, since `move` steps through this list by index. With a search
// field, Down therefore goes from the last matching row straight into the foot.
QList<VtoMenuItem> MenuPanel::selectable() const {
  QList<VtoMenuItem> reachable;
  if (menu_.search) {
    const Sections parts = sections();
    reachable = parts.rows + parts.foot;
  } else {
    reachable = entries();
  }
  reachable.removeIf([](const VtoMenuItem &item) { return !pickable(item); });
  return reachable;
}

// Searches the unfiltered entries, so an entry that the query has just hidden is still found. It
// returns a copy, which outlives a rebuild of the list.
std::optional<VtoMenuItem> MenuPanel::entry(const QString &id) const {
  for (const VtoMenuItem &item : entries()) {
    if (item.id == id) {
      return item;
    }
  }
  return std::nullopt;
}

// The ids are compared because another menu may have replaced this one while the panel still waits
// to be deleted. Without a model the answer is no, and then neither picks nor Escape do anything.
bool MenuPanel::stillOpen() const {
  return overlays_ && overlays_->menu() && overlays_->menu()->id == menu_.id;
}

void MenuPanel::applyScheme() {
  if (search_ != nullptr) {
    TextInputLook::applyEditorColors(search_, schemeFor(this));
  }
  update();
}

// --- Highlight and picking -------------------------------------------------------------------

void MenuPanel::move(int step) {
  const QList<VtoMenuItem> reachable = selectable();
  if (reachable.isEmpty()) {
    return;
  }
  // Noted before the list scrolls: a mouse event with the pointer still at this spot then leaves
  // the highlight alone, even if another row has moved under it.
  keyedAt_ = pointer();
  const qsizetype n = reachable.size();
  // The starting point when nothing is highlighted, or when the highlighted entry can no longer be
  // reached: Down begins at the first entry, and Up at -1, which wraps to the last.
  qsizetype target = step > 0 ? 0 : -1;
  if (active_) {
    const auto found = std::ranges::find(reachable, *active_, &VtoMenuItem::id);
    if (found != reachable.end()) {
      target = (found - reachable.begin()) + step;
    }
  }
  // Wraps at both ends. C++ keeps the sign in `%`, hence the added `n`: with 4 entries, Up from 0
  // gives (-1 + 4) % 4 = 3, and Down from 3 gives 4 % 4 = 0.
  target = ((target % n) + n) % n;
  active_ = reachable[target].id;
  ++keyMoves_;
  scrollToActive();
  update();
}

// Moves the highlight for the pointer, unless it still rests where the keyboard last took over;
// the first event from another position ends that hold. Leaving an entry clears the highlight only
// if that entry has it, so a highlight the keyboard has moved elsewhere survives.
void MenuPanel::hover(bool inside, const VtoMenuItem &item) {
  if (keyedAt_) {
    if (pointer() == *keyedAt_) {
      return; // a resting pointer keeps the keyboard's highlight
    }
    keyedAt_.reset();
  }
  // A disabled entry takes the highlight away instead of getting it.
  if (inside) {
    const std::optional<QString> next =
        item.disabled ? std::nullopt : std::optional<QString>(item.id);
    if (active_ != next) {
      active_ = next;
      update();
    }
  } else if (active_ == item.id) {
    active_.reset();
    update();
  }
}

void MenuPanel::pickActive() {
  if (!active_) {
    return;
  }
  if (const std::optional<VtoMenuItem> item = entry(*active_)) {
    pick(*item);
  }
}

// Runs an entry's action if this menu is still the open one, which stops a second pick on a panel
// that is closed but not yet deleted. An entry that keeps the menu open runs first and then has
// the list rebuilt; the others close the menu first.
void MenuPanel::pick(const VtoMenuItem &item) {
  if (item.kind != VtoMenuItem::Kind::action || item.disabled || !stillOpen()) {
    return;
  }
  // Held here: the entry lives in lists the action may replace.
  const std::function<void()> action = item.action;
  if (item.keepsOpen) {
    QPointer<MenuPanel> self(this);
    if (action) {
      action();
    }
    // The action may have closed or replaced this menu: then it has no rows to rebuild.
    if (!self || !stillOpen() || !menu_.source) {
      return;
    }
    // Built into a local, because the source is outside code that may also close the menu or
    // destroy the panel; members are touched only after the second check.
    QList<VtoMenuItem> rebuilt = menu_.source();
    if (!self || !stillOpen()) {
      return;
    }
    // `active_` is an id, not a position, so the highlight stays on the same entry if the rebuilt
    // list still has it.
    fresh_ = std::move(rebuilt);
    relayout();
    update();
    return;
  }
  // Closing comes first: the callback `MenuLayer` passes names no particular menu, so run after
  // the action it could close a menu the action had just opened. From here on no member is used.
  if (close_) {
    close_();
  }
  if (action) {
    action();
  }
}

// Typing counts as keyboard use, so a resting pointer does not take the highlight from the result.
// With a query the first enabled match is highlighted and Return picks it at once; with a blank
// one nothing is. `relayout` has to precede the scrolling, which reads the new `list_`.
void MenuPanel::queryChanged() {
  keyedAt_ = pointer();
  const Sections parts = sections();
  active_.reset();
  if (!trimBlanks(query()).isEmpty()) {
    const auto first = std::ranges::find_if(parts.rows, pickable);
    if (first != parts.rows.end()) {
      active_ = first->id;
    }
  }
  relayout();
  setScroll(0);
  scrollToActive();
  update();
}

// `MenuLayer` calls this on opening, and again when something beneath the menu has taken the
// keyboard.
void MenuPanel::takeFocus() {
  if (search_ != nullptr) {
    search_->setFocus(Qt::PopupFocusReason);
  } else {
    setFocus(Qt::PopupFocusReason);
  }
}

// --- Layout ----------------------------------------------------------------------------------

double MenuPanel::idealWidth() const {
  // Measured over every entry, not the filtered ones, so the panel keeps its width while
  // the user types.
  const QFontMetricsF caption(VtoType::caption());
  const QFontMetricsF small(VtoType::small());
  // Extra room on both sides that captions get in a menu with a search field.
  const double headInset = menu_.search ? 2 * padding : 0;
  double ideal = 0;
  for (const VtoMenuItem &item : entries()) {
    switch (item.kind) {
    case VtoMenuItem::Kind::action:
      ideal = std::max(ideal, MenuRow::idealWidth(item) + 2 * padding);
      break;
    case VtoMenuItem::Kind::caption:
      ideal = std::max(ideal, caption.horizontalAdvance(item.label) + 2 * captionInsetX +
                                  2 * padding + headInset);
      break;
    case VtoMenuItem::Kind::separator:
      break;
    }
  }
  // The placeholder and the empty-result text are measured too, so a menu of short labels still
  // has room for both, up to the limits in `widthFor`.
  if (menu_.search) {
    const double field = small.horizontalAdvance(*menu_.search) + fieldSlack;
    ideal = std::max(ideal, 2 * barPadding + barIcon + barSpacing + field);
    ideal =
        std::max(ideal, small.horizontalAdvance(nothingMatches) + 2 * emptyInsetX + 2 * padding);
  }
  return ideal;
}

// Rebuilds every rectangle from the current entries and query. Those in `list_` are in content
// coordinates, with 0 at the top of the scrolled content; those in `fixed_` are in panel
// coordinates. Pointers from `actionAt` do not survive this call, as both lists are cleared.
void MenuPanel::relayout() {
  const double windowHeight = overlays_ ? overlays_->windowSize().height() : 0;
  const double most = maxHeight(windowHeight);
  const double width = std::ceil(widthFor(idealWidth(), menu_.minWidth));
  const double inner = width - 2 * padding;
  list_.clear();
  fixed_.clear();
  // -1 means no foot; `paintEvent` draws the rule above the foot only from 0 up.
  footTop_ = -1;
  nothingMatches_ = false;

  double height = 0;
  // Without a search field the whole panel is the scrolling area and nothing is fixed. The panel
  // is as high as its entries and padding, up to `most`.
  if (!menu_.search) {
    double y = padding;
    for (const VtoMenuItem &item : entries()) {
      const double h = heightOf(item.kind);
      list_.push_back({item, QRectF(padding, y, inner, h)});
      y += h;
    }
    contentHeight_ = y + padding;
    height = std::min(contentHeight_, most);
    listArea_ = QRectF(0, 0, width, height);
  } else {
    const Sections parts = sections();
    double y = searchBarHeight;
    if (parts.head) {
      fixed_.push_back({*parts.head, QRectF(padding, y + padding, inner, captionHeight)});
      y += padding + captionHeight;
    }
    const double list = listHeight(parts, most);
    listArea_ = QRectF(0, y, width, list);
    // A head caption already has padding above it, so the rows begin right at the top of the list
    // area.
    double content = parts.head ? 0 : padding;
    for (const VtoMenuItem &item : parts.rows) {
      const double h = heightOf(item.kind);
      list_.push_back({item, QRectF(padding, content, inner, h)});
      content += h;
    }
    // The message takes the place of one row, so the content height is right for scrolling and for
    // the indicator.
    if (parts.rows.isEmpty()) {
      nothingMatches_ = true;
      emptyTop_ = content;
      content += MenuRow::height;
    }
    contentHeight_ = content + padding;
    y += list;
    if (!parts.foot.isEmpty()) {
      footTop_ = y;
      double foot = y + padding;
      for (const VtoMenuItem &item : parts.foot) {
        const double h = heightOf(item.kind);
        fixed_.push_back({item, QRectF(padding, foot, inner, h)});
        foot += h;
      }
      y = foot + padding;
    }
    height = y;
  }
  // Clamps the old position again, since the content may have become shorter than the place it was
  // scrolled to.
  setScroll(scroll_);

  const QSize size(int(width), int(std::ceil(height)));
  // `size_` is set before the signal because `MenuLayer::place`, connected to it, reads it back
  // through `sizeHint`. An unchanged size emits nothing, so typing that leaves the size alone does
  // not move the panel.
  if (size != size_) {
    size_ = size;
    resize(size_);
    emit sizeChanged();
  }
  update();
}

QSize MenuPanel::sizeHint() const {
  return size_;
}

void MenuPanel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The field fills the bar between the icon and the right padding, centred at its own preferred
  // height.
  if (search_ != nullptr) {
    const double left = barPadding + barIcon + barSpacing;
    const int fieldHeight = search_->sizeHint().height();
    search_->setGeometry(int(left), int((searchBarHeight - fieldHeight) / 2),
                         std::max(0, int(width() - left - barPadding)), fieldHeight);
  }
}

// The half pixel keeps rounding differences from making a list that fits count as scrollable.
bool MenuPanel::scrolls() const {
  return contentHeight_ > listArea_.height() + 0.5;
}

// The one place that changes `scroll_`, which keeps it between 0 and the hidden part of the
// content; when everything fits, that leaves just 0.
void MenuPanel::setScroll(double position) {
  const double most = std::max(0.0, contentHeight_ - listArea_.height());
  const double next = std::clamp(position, 0.0, most);
  if (next != scroll_) {
    scroll_ = next;
    update();
  }
}

void MenuPanel::scrollToActive() {
  // The list follows the keyboard, just far enough to show the highlighted entry with the
  // list's padding around it.
  if (!active_) {
    return;
  }
  // Only `list_` is searched, so a highlight in the foot scrolls nothing. In a list area 200 high
  // at scroll 0, an entry whose padded bottom is at 230 moves the scroll to 30.
  for (const Placed &placed : list_) {
    if (placed.item.id != *active_) {
      continue;
    }
    const double top = placed.rect.top() - padding;
    const double bottom = placed.rect.bottom() + padding;
    if (top < scroll_) {
      setScroll(top);
    } else if (bottom > scroll_ + listArea_.height()) {
      setScroll(bottom - listArea_.height());
    }
    return;
  }
}

// In panel coordinates for both lists: with the list area at 40 and a scroll of 30, a row at 100
// is reported at 110. A row scrolled out of view still gets a rectangle, outside the list area; an
// unknown id gets an empty one.
QRectF MenuPanel::entryRect(const QString &id) const {
  for (const Placed &placed : list_) {
    if (placed.item.id == id) {
      return placed.rect.translated(0, listArea_.top() - scroll_);
    }
  }
  for (const Placed &placed : fixed_) {
    if (placed.item.id == id) {
      return placed.rect;
    }
  }
  return {};
}

// Undoes the shift `entryRect` applies, to look the point up in content coordinates. Disabled
// actions are returned too, so callers check for them. The pointer leads into `list_` or `fixed_`
// and is good only until the next `relayout`.
const MenuPanel::Placed *MenuPanel::actionAt(QPointF point) const {
  if (listArea_.contains(point)) {
    const QPointF at(point.x(), point.y() - listArea_.top() + scroll_);
    for (const Placed &placed : list_) {
      if (placed.rect.contains(at)) {
        return placed.item.kind == VtoMenuItem::Kind::action ? &placed : nullptr;
      }
    }
    // A point in the list area never falls through to the fixed entries.
    return nullptr;
  }
  for (const Placed &placed : fixed_) {
    if (placed.rect.contains(point)) {
      return placed.item.kind == VtoMenuItem::Kind::action ? &placed : nullptr;
    }
  }
  return nullptr;
}

ScrollIndicator MenuPanel::indicator() const {
  ScrollIndicator bar;
  bar.area = listArea_;
  bar.view = listArea_.height();
  bar.content = contentHeight_;
  bar.offset = scroll_;
  bar.maxOffset = std::max(0.0, contentHeight_ - listArea_.height());
  return bar;
}

// --- Keys ------------------------------------------------------------------------------------

bool MenuPanel::handleKey(const QKeyEvent *event) {
  if (!isOurKey(event)) {
    return false;
  }
  switch (event->key()) {
  case Qt::Key_Escape:
    // Escape counts as handled even when the menu has already closed, so it does not travel on to
    // something else.
    if (close_ && stillOpen()) {
      close_();
    }
    break;
  case Qt::Key_Up:
    move(-1);
    break;
  case Qt::Key_Down:
    move(1);
    break;
  default:
    // Only Return and Enter get here. Their repeats are swallowed, or holding the key would pick
    // an entry that keeps the menu open again and again.
    if (!event->isAutoRepeat()) {
      pickActive();
    }
    break;
  }
  return true;
}

bool MenuPanel::event(QEvent *event) {
  if (event->type() == QEvent::ShortcutOverride && isOurKey(static_cast<QKeyEvent *>(event))) {
    // Ours, not a window shortcut's: it comes back as a key press.
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

bool MenuPanel::eventFilter(QObject *watched, QEvent *event) {
  if (watched == search_) {
    if (event->type() == QEvent::ShortcutOverride && isOurKey(static_cast<QKeyEvent *>(event))) {
      event->accept();
      return true;
    }
    // The field has the focus, so our keys are taken before it sees them; the rest go through and
    // edit the query.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event))) {
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MenuPanel::keyPressEvent(QKeyEvent *event) {
  if (handleKey(event)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool MenuPanel::focusNextPrevChild(bool) {
  // Tab stays in the menu.
  return true;
}

// --- Pointer ---------------------------------------------------------------------------------

void MenuPanel::mouseMoveEvent(QMouseEvent *event) {
  event->accept();
  if (dragFrom_) {
    // Measured from where the drag began, not from the last move, so clamping at an end adds up no
    // error and the thumb meets the pointer again on the way back.
    const auto [fromY, fromScroll] = *dragFrom_;
    setScroll(fromScroll + (event->position().y() - fromY) * indicator().offsetPerPixel());
    return;
  }
  const Placed *over = actionAt(event->position());
  const std::optional<VtoMenuItem> item = over ? std::optional(over->item) : std::nullopt;
  // `hovered_` is the entry under the pointer and may differ from `active_` while the keyboard
  // holds the highlight. It is cleared even if a rebuild has removed the entry; only the call to
  // `hover` is skipped then.
  if (hovered_ && (!item || item->id != *hovered_)) {
    const std::optional<VtoMenuItem> left = entry(*std::exchange(hovered_, std::nullopt));
    if (left) {
      hover(false, *left);
    }
  }
  if (item) {
    hovered_ = item->id;
    hover(true, *item);
  }
  applyPointer(this, item && !item->disabled ? VtoCursor::link : VtoCursor::arrow);
}

void MenuPanel::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  if (hovered_) {
    if (const std::optional<VtoMenuItem> left = entry(*std::exchange(hovered_, std::nullopt))) {
      hover(false, *left);
    }
  }
}

void MenuPanel::mousePressEvent(QMouseEvent *event) {
  // Everything pressed on the panel stays here: it is no click outside the menu.
  event->accept();
  if (event->button() != Qt::LeftButton) {
    return;
  }
  // Only the horizontal position is compared, so a press above or below the thumb in this strip
  // also starts a drag and does not reach the row beneath. With the thumb's left edge at 290, the
  // strip begins at 284.
  const std::optional<QRectF> bar = indicator().thumb();
  if (bar && listArea_.contains(event->position()) &&
      event->position().x() >= bar->left() - indicatorGrip) {
    dragFrom_ = std::pair{event->position().y(), scroll_};
    update();
    return;
  }
  const Placed *over = actionAt(event->position());
  // Kept as an id because the list may be laid out again before the release.
  pressed_ = over ? std::optional(over->item.id) : std::nullopt;
}

void MenuPanel::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
  // The release that ends a drag picks nothing, wherever it happens.
  if (std::exchange(dragFrom_, std::nullopt)) {
    update();
    return;
  }
  const std::optional<QString> pressed = std::exchange(pressed_, std::nullopt);
  if (event->button() != Qt::LeftButton || !pressed) {
    return;
  }
  // Press and release have to meet on the same entry; sliding off before letting go cancels the
  // pick.
  const Placed *over = actionAt(event->position());
  if (over && over->item.id == *pressed) {
    // A copy, since `pick` takes a reference and may lay the panel out again, which clears the
    // list `over` points into.
    const VtoMenuItem item = over->item;
    pick(item);
  }
}

void MenuPanel::mouseDoubleClickEvent(QMouseEvent *event) {
  // The second press of a double click: a fresh press, never a second pick of the first.
  mousePressEvent(event);
}

void MenuPanel::wheelEvent(QWheelEvent *event) {
  // Accepted even when nothing scrolls, so the wheel does not pass on to the parent widget.
  event->accept();
  if (!scrolls() || !listArea_.contains(event->position())) {
    return;
  }
  // Trackpads give exact pixels, which are preferred. A wheel reports 120 per notch, so one notch
  // towards the user is -120 / 120 * 48 = -48, and the scroll grows by 48.
  const double delta = !event->pixelDelta().isNull() ? event->pixelDelta().y()
                                                     : event->angleDelta().y() / 120.0 * wheelStep;
  setScroll(scroll_ - delta);
}

// --- Painting --------------------------------------------------------------------------------

void MenuPanel::paintEntry(QPainter &painter, const Placed &placed, ColorScheme scheme) const {
  // Drawn as given: the caller has already shifted the painter for scrolled entries.
  const QRectF &rect = placed.rect;
  switch (placed.item.kind) {
  case VtoMenuItem::Kind::caption: {
    const QRectF text = rect.adjusted(captionInsetX, captionInsetY, -captionInsetX, -captionInsetY);
    const QFontMetricsF metrics(VtoType::caption());
    painter.setFont(VtoType::caption());
    painter.setPen(Palette::textHint.resolved(scheme));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(placed.item.label, Qt::ElideRight, text.width()));
    break;
  }
  case VtoMenuItem::Kind::separator:
    // Across the panel's inner padding, to the card's edges.
    painter.fillRect(QRectF(0, rect.top() + padding, width(), Tokens::Size::hairline),
                     Palette::borderSubtle.resolved(scheme));
    break;
  case VtoMenuItem::Kind::action:
    // A pointer at rest where the keyboard left the highlight keeps it the keyboard's.
    const bool active = active_ == placed.item.id;
    MenuRow{placed.item, active, active && keyedAt_.has_value()}.paint(painter, rect, scheme,
                                                                       images_);
    break;
  }
}

void MenuPanel::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card(rect());
  ControlPaint::fill(painter, card, cornerRadius, Palette::surfaceMenu.resolved(scheme));
  painter.save();
  // Keeps rows and rules inside the rounded corners until the outer `restore`.
  painter.setClipPath(ControlPaint::roundedRect(card, cornerRadius));

  if (menu_.search) {
    const QRectF bar(0, 0, card.width(), searchBarHeight);
    Icon(Icons::search, barIcon, barIconStroke)
        .paint(painter, QRectF(barPadding, (searchBarHeight - barIcon) / 2, barIcon, barIcon),
               Palette::textHint.resolved(scheme));
    hairline(painter, bar, Palette::borderSubtle.resolved(scheme), Edge::bottom);
  }
  for (const Placed &placed : fixed_) {
    paintEntry(painter, placed, scheme);
  }
  if (footTop_ >= 0) {
    hairline(painter, QRectF(0, footTop_, card.width(), card.height() - footTop_),
             Palette::borderSubtle.resolved(scheme), Edge::top);
  }

  painter.save();
  painter.setClipRect(listArea_, Qt::IntersectClip);
  // From here to the inner `restore` the painter works in content coordinates, which is why
  // `emptyTop_` below needs no offset.
  painter.translate(0, listArea_.top() - scroll_);
  const double visibleTop = scroll_;
  const double visibleBottom = scroll_ + listArea_.height();
  for (const Placed &placed : list_) {
    if (placed.rect.bottom() >= visibleTop && placed.rect.top() <= visibleBottom) {
      paintEntry(painter, placed, scheme);
    }
  }
  if (nothingMatches_) {
    const QRectF frame(padding + emptyInsetX, emptyTop_, card.width() - 2 * (padding + emptyInsetX),
                       MenuRow::height);
    const QFontMetricsF metrics(VtoType::small());
    painter.setFont(VtoType::small());
    painter.setPen(Palette::textHint.resolved(scheme));
    painter.drawText(frame, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(nothingMatches, Qt::ElideRight, frame.width()));
  }
  painter.restore();

  // After the inner `restore`, because the indicator's area is in panel coordinates and must not
  // scroll with the rows.
  indicator().paint(painter, scheme, dragFrom_.has_value());
  painter.restore();
  // Last and outside the clip, so the border lies over whatever reaches the card's edge.
  ControlPaint::strokeInside(painter, card, cornerRadius, Palette::borderDefault.resolved(scheme));
}

} // namespace vto
