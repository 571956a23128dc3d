/*
 * Paints a column of equal-height rows by hand and lays a real LessonRow over a row that is
 * hovered, edited or pressed through accessibility. Pointer and focus changes end in hover() and
 * followFocus(), which set hovered_ and editing_; makeLive() creates widgets and releaseIdle()
 * drops those that neither names. All three of live_, hovered_ and editing_ go by lesson id, not
 * index, so they survive a reordering in setLessons(). rowRect() is the shared geometry for
 * painting, hit testing, live widgets and accessibility. hovered_ or editing_ must be set before
 * releaseIdle() runs, or the row just made is dropped too.
 */
#include "inbox/agent/LessonList.h"

#include "inbox/agent/LessonRow.h"
#include "inbox/agent/VtoToggleSwitchRow.h"

#include "design/controls/TextInputLook.h"
#include "design/controls/VtoSwitch.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// The painted row stands where a real `LessonRow` lays out its field, caption and switch.
constexpr double lessonListFieldHeight = 36;
// This padding and the spacing below repeat the margins and spacing set in LessonRow's
// constructor. If one side changes alone, the contents jump when a painted row turns real under
// the pointer.
constexpr double lessonListPadY = Tokens::Space::s1;
constexpr double lessonListSpacing = Tokens::Space::s3;
constexpr double lessonListTextPadX = Tokens::Space::s3;
// Where a frameless line edit starts its text inside its own rectangle.
constexpr double lessonListEditorInset = 2;
// Opacity of the painted switch alone while the list cannot be operated; the box and the text keep
// full strength.
constexpr double lessonListDisabled = 0.5;

// Used both to measure and to draw the caption, and the same style LessonRow gives its own
// caption, so the two look alike.
VtoTextStyle lessonListCaptionStyle() {
  return vtoText(Tokens::Typography::caption, Palette::textMuted);
}

} // namespace

LessonList::LessonList(AgentSettingsStore *store, QWidget *parent)
    : QWidget(parent), store_(store) {
  // Without tracking, move events come only while a button is held, and resting on a row would not
  // make it real.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Attached before anything names the list: assistive technology keeps the first face it is
  // given for a widget.
  accessibility_ = new RowsAccessibility(this, this);
  accessibility_->attach(this);
  setAccessibleName(QStringLiteral("Rules"));
  // Focus lands on a line edit deep inside a row, so the list gets no focus event of its own for
  // it; the application-wide signal is what tells it which row is being edited.
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget *, QWidget *now) { followFocus(now); });
  layoutChanged();
}

LessonList::~LessonList() = default;

double LessonList::rowHeight() {
  return lessonListFieldHeight + 2 * lessonListPadY;
}

// The new list is stored first, because the indexOf() calls below must search it. Real rows whose
// lesson is gone are dropped along with any hover or edit mark naming them; the rest are given
// their lesson's new copy.
void LessonList::setLessons(const QList<SetterLesson> &lessons, bool canOperate) {
  const QList<SetterLesson> old = std::exchange(lessons_, lessons);
  const bool operateChanged = canOperate_ != canOperate;
  canOperate_ = canOperate;
  setFocusPolicy(canOperate_ && !lessons_.isEmpty() ? Qt::TabFocus : Qt::NoFocus);
  for (auto it = live_.begin(); it != live_.end();) {
    const int index = indexOf(it.key());
    if (index < 0) {
      LessonRow *row = it.value();
      row->hide();
      row->deleteLater();
      if (hovered_ == it.key()) {
        hovered_.reset();
      }
      if (editing_ == it.key()) {
        editing_.reset();
      }
      it = live_.erase(it);
      continue;
    }
    it.value()->setLesson(lessons_[index]);
    it.value()->setCanOperate(canOperate_);
    ++it;
  }
  // A cheap repaint is possible only when the same ids stand in the same order and the switches
  // keep their look. Going from a, b, c to a, c fails on size, and a, b to b, a fails on the first
  // id; both lay out and repaint everything.
  bool sameRows = !operateChanged && old.size() == lessons_.size();
  for (qsizetype i = 0; sameRows && i < old.size(); ++i) {
    sameRows = old[i].id == lessons_[i].id;
  }
  if (sameRows) {
    // Only the rows whose lesson changed are drawn again.
    for (qsizetype i = 0; i < old.size(); ++i) {
      // A real row covers its painted place and has already been refreshed by setLesson().
      if (!(old[i] == lessons_[i]) && !live_.contains(lessons_[i].id)) {
        update(rowRect(int(i)).toAlignedRect());
      }
    }
  } else {
    layoutChanged();
    update();
  }
  // Told last, so that questions asked in return are answered from the new rows and the new
  // height.
  accessibility_->rowsChanged();
}

int LessonList::indexOf(const QString &id) const {
  for (qsizetype i = 0; i < lessons_.size(); ++i) {
    if (lessons_[i].id == id) {
      return int(i);
    }
  }
  return -1;
}

// Each row starts one row height plus the gap below the previous one. With an s1 of 4 a row is 44
// high, so rows start at 0, 52 and 104.
QRectF LessonList::rowRect(int index) const {
  return QRectF(0, index * (rowHeight() + rowGap), width(), rowHeight());
}

// Ends at the last row's bottom, with no gap after it; an empty list has no height.
double LessonList::totalHeight() const {
  if (lessons_.isEmpty()) {
    return 0;
  }
  const QRectF last = rowRect(int(lessons_.size()) - 1);
  return last.bottom();
}

// Gives -1 above the list, below it and in the gaps. With an s1 of 4, y = 50 divides by 52 to
// index 0, but that row ends at 44, so the result is -1. The clamp to the last row keeps the index
// valid for a y far below.
int LessonList::rowAt(double y) const {
  if (lessons_.isEmpty() || y < 0) {
    return -1;
  }
  const int index = std::min(int(lessons_.size()) - 1, int(std::floor(y / (rowHeight() + rowGap))));
  const QRectF rect = rowRect(index);
  return y >= rect.top() && y < rect.bottom() ? index : -1;
}

QSize LessonList::sizeHint() const {
  return QSize(width(), int(std::ceil(totalHeight())));
}

void LessonList::layoutChanged() {
  const int height = int(std::ceil(totalHeight()));
  // The minimum is checked too, because a height that happens to match does not yet stop a layout
  // from changing it.
  if (height != this->height() || minimumHeight() != height) {
    setFixedHeight(height);
  }
  placeLive();
}

// Must run after anything that moves rows or changes the width, since the real rows are plain
// children that no layout manages.
void LessonList::placeLive() {
  for (auto it = live_.cbegin(); it != live_.cend(); ++it) {
    const int index = indexOf(it.key());
    if (index >= 0) {
      it.value()->setGeometry(rowRect(index).toAlignedRect());
    }
  }
}

void LessonList::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeLive();
}

// Moves the hover as a side effect, so the row hovered before is released unless it is being
// edited.
LessonRow *LessonList::rowWidget(int index) {
  if (index < 0 || index >= lessons_.size()) {
    return nullptr;
  }
  hover(index);
  return live_.value(lessons_[index].id);
}

QList<LessonRow *> LessonList::liveRows() const {
  QList<LessonRow *> rows;
  for (const SetterLesson &lesson : lessons_) {
    if (LessonRow *row = live_.value(lesson.id)) {
      rows << row;
    }
  }
  return rows;
}

// Keeps at most one widget per id and returns the existing one if there is one. The new row is a
// child of the list and lasts only until the next releaseIdle() unless it is hovered or edited by
// then.
LessonRow *LessonList::makeLive(const QString &id) {
  if (LessonRow *row = live_.value(id)) {
    return row;
  }
  const int index = indexOf(id);
  if (index < 0) {
    return nullptr;
  }
  auto *row = new LessonRow(store_, lessons_[index], canOperate_, this);
  // Lets the list see the pointer leave the row, which the list's own mouse events do not report.
  row->installEventFilter(this);
  live_.insert(id, row);
  row->setGeometry(rowRect(index).toAlignedRect());
  row->show();
  return row;
}

void LessonList::releaseIdle() {
  bool changed = false;
  for (auto it = live_.begin(); it != live_.end();) {
    // An unset optional equals no key, so with nothing hovered or edited every real row is
    // released.
    if (it.key() == hovered_ || it.key() == editing_) {
      ++it;
      continue;
    }
    LessonRow *row = it.value();
    // It may be the one delivering the event that lets it go.
    row->removeEventFilter(this);
    // Hiding a widget can send it a Leave event. With the filter already removed, that cannot call
    // back into followPointer() while live_ is being walked.
    row->hide();
    row->deleteLater();
    it = live_.erase(it);
    changed = true;
  }
  if (changed) {
    layoutChanged();
  }
}

// An index out of range, such as the -1 from rowAt(), means no row is hovered. The early return
// keeps the stream of mouse moves within one row cheap.
void LessonList::hover(int index) {
  const std::optional<QString> id =
      index >= 0 && index < lessons_.size() ? std::optional(lessons_[index].id) : std::nullopt;
  if (id == hovered_) {
    return;
  }
  // Set before the calls below, so releaseIdle() keeps the new row and lets go of the one hovered
  // before.
  hovered_ = id;
  if (hovered_) {
    makeLive(*hovered_);
  }
  releaseIdle();
  layoutChanged();
}

// Asks for the cursor's position because a Leave event carries none. A hidden list or a pointer
// outside it clears the hover.
void LessonList::followPointer() {
  const QPoint at = mapFromGlobal(QCursor::pos());
  hover(rect().contains(at) && isVisible() ? rowAt(at.y()) : -1);
}

// Finds the real row that contains the focused widget. Focus moving between the field and the
// switch of one row gives the same id and changes nothing; focus going elsewhere, or nowhere,
// clears editing_ and frees the row unless it is hovered.
void LessonList::followFocus(QWidget *now) {
  std::optional<QString> editing;
  for (auto it = live_.cbegin(); it != live_.cend(); ++it) {
    if (now != nullptr && it.value()->isAncestorOf(now)) {
      editing = it.key();
    }
  }
  if (editing == editing_) {
    return;
  }
  editing_ = editing;
  releaseIdle();
}

bool LessonList::eventFilter(QObject *watched, QEvent *event) {
  if (qobject_cast<LessonRow *>(watched) != nullptr) {
    switch (event->type()) {
    case QEvent::Leave:
      followPointer();
      break;
    default:
      break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void LessonList::mouseMoveEvent(QMouseEvent *event) {
  hover(rowAt(event->position().y()));
  QWidget::mouseMoveEvent(event);
}

void LessonList::leaveEvent(QEvent *event) {
  followPointer();
  QWidget::leaveEvent(event);
}

void LessonList::focusInEvent(QFocusEvent *event) {
  QWidget::focusInEvent(event);
  // Tab into the list edits its first rule.
  if (LessonRow *row = lessons_.isEmpty() ? nullptr : makeLive(lessons_.first().id)) {
    layoutChanged();
    // The focus change reaches followFocus(), which marks the row as edited and so keeps it.
    // Passing the reason on lets the line edit react as it does to any Tab.
    row->field()->editor()->setFocus(event->reason());
  }
}

void LessonList::paintEvent(QPaintEvent *event) {
  if (lessons_.isEmpty()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const QRect dirty = event->rect();
  const VtoTextStyle caption = lessonListCaptionStyle();
  const QFont font = VtoType::body();
  const QFontMetricsF metrics(font);
  const QSizeF knob = VtoSwitch::switchSize();
  // Starts at the row whose slot holds the top of the dirty area and stops at the first row below
  // it, so the cost follows the area and not the length of the list.
  int index = std::clamp(int(std::floor(dirty.top() / (rowHeight() + rowGap))), 0,
                         int(lessons_.size()) - 1);
  while (index > 0 && rowRect(index).top() > dirty.top()) {
    --index;
  }
  for (; index < lessons_.size(); ++index) {
    const QRectF bounds = rowRect(index);
    if (bounds.top() > dirty.bottom()) {
      break;
    }
    const SetterLesson &lesson = lessons_[index];
    if (live_.contains(lesson.id) || !bounds.intersects(dirty)) {
      continue;
    }
    const double top = bounds.top() + lessonListPadY;
    // From the right: the switch, the caption, then the field takes the rest.
    const QRectF toggle(bounds.right() - knob.width(),
                        top + (lessonListFieldHeight - knob.height()) / 2, knob.width(),
                        knob.height());
    // In a row 600 wide with a 40-wide switch, a spacing of 12 and a caption of 100, the switch
    // starts at 560, the caption at 448 and the field ends at 436. A very narrow row gives the
    // field zero width, not a negative one.
    const QString captionText = LessonRow::caption(lesson);
    const double captionWidth = std::ceil(caption.measure(captionText).width());
    const QRectF captionRect(toggle.left() - lessonListSpacing - captionWidth, top, captionWidth,
                             lessonListFieldHeight);
    const QRectF field(bounds.left(), top,
                       std::max(0.0, captionRect.left() - lessonListSpacing - bounds.left()),
                       lessonListFieldHeight);
    TextInputLook::paintBox(painter, field, scheme, TextInputLook::borderRest);
    const QRectF text = field.adjusted(lessonListTextPadX + lessonListEditorInset, 0,
                                       -lessonListTextPadX - lessonListEditorInset, 0);
    painter.setFont(font);
    painter.setPen(
        (LessonRow::isActive(lesson) ? Palette::textPrimary : Palette::textMuted).resolved(scheme));
    // One line, as the field shows it: line breaks as spaces.
    QString line = lesson.text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(line, Qt::ElideRight, text.width()));
    caption.draw(painter, captionRect, captionText, scheme, Qt::AlignLeft | Qt::AlignVCenter);
    // Saved and restored so the fading does not carry over to the next row.
    painter.save();
    if (!canOperate_) {
      painter.setOpacity(lessonListDisabled);
    }
    VtoSwitch::paint(painter, toggle.topLeft(), LessonRow::isActive(lesson) ? 1 : 0, scheme);
    painter.restore();
  }
}

// Assistive technology

int LessonList::accessibleRowCount() const {
  return int(lessons_.size());
}

QString LessonList::accessibleRowKey(int row) const {
  return row >= 0 && row < lessons_.size() ? lessons_[row].id : QString();
}

std::optional<int> LessonList::accessibleRowIndex(const QString &key) const {
  const int index = indexOf(key);
  return index >= 0 ? std::optional(index) : std::nullopt;
}

QString LessonList::accessibleRowName(int row) const {
  return row >= 0 && row < lessons_.size() ? lessons_[row].text : QString();
}

// The whole rectangle is returned even when only part of the row shows; a row scrolled fully out
// of view gives an empty one.
QRect LessonList::accessibleRowRect(int row) const {
  if (row < 0 || row >= lessons_.size()) {
    return {};
  }
  const QRect rect = rowRect(row).toAlignedRect();
  return visibleRegion().intersects(rect) ? rect : QRect();
}

bool LessonList::accessibleRowFocused(int row) const {
  return row >= 0 && row < lessons_.size() && editing_ == lessons_[row].id;
}

std::optional<int> LessonList::accessibleFocusedRow() const {
  const int index = editing_ ? indexOf(*editing_) : -1;
  return index >= 0 ? std::optional(index) : std::nullopt;
}

void LessonList::accessibleRowPress(int row) {
  if (!canOperate_ || row < 0 || row >= lessons_.size()) {
    return;
  }
  if (LessonRow *live = makeLive(lessons_[row].id)) {
    layoutChanged();
    live->field()->editor()->setFocus(Qt::OtherFocusReason);
  }
}

// The rectangle repeats the switch position worked out in paintEvent(), so the two must change
// together.
std::vector<AccessibleTick> LessonList::accessibleTicks(int row) const {
  if (row < 0 || row >= lessons_.size()) {
    return {};
  }
  const QRectF bounds = rowRect(row);
  const QSizeF knob = VtoSwitch::switchSize();
  const QRect rect(
      QPointF(bounds.right() - knob.width(),
              bounds.top() + lessonListPadY + (lessonListFieldHeight - knob.height()) / 2)
          .toPoint(),
      knob.toSize());
  return {AccessibleTick{QStringLiteral("Use this rule"), LessonRow::isActive(lessons_[row]),
                         visibleRegion().intersects(rect) ? rect : QRect(), false}};
}

void LessonList::accessibleTickPress(int row, int tick) {
  if (!canOperate_ || tick != 0 || row < 0 || row >= lessons_.size()) {
    return;
  }
  if (LessonRow *live = makeLive(lessons_[row].id)) {
    layoutChanged();
    // Clicking the real switch takes the same path to the store as a mouse click would.
    live->toggle()->toggle()->click();
    // The row was made for this one press, so it goes again unless it is hovered or edited.
    releaseIdle();
  }
}

} // namespace vto
