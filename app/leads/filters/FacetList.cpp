/*
 * Keeps one FacetRows value, rows_, and draws from it. Whatever alters the list (a typed query,
 * loaded items, the stored values, the switch) writes its field of rows_ and calls refreshRows,
 * which works out the rows afresh and passes them to the painted rows, the skeleton, the add row
 * and the switch. Clicks and Return go the other way: they hand a new list to onChange_ and leave
 * rows_.values alone until setValues brings it back. Loads are coroutines that share generation_,
 * so that a late answer can't replace a newer one.
 */
#include "leads/filters/FacetList.h"

#include "leads/filters/ChoiceList.h"
#include "leads/filters/TickRow.h"

#include "api/Clock.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/Skeleton.h"
#include "design/controls/VtoControl.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/KeyCap.h"
#include "overlays/widgets/PaintedRowsAccessible.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace vto {

namespace {

constexpr double facetAddIcon = 13;
constexpr double facetAddSpacing = 8;
constexpr double facetSkeletonFraction = 0.7;
constexpr double facetSkeletonHeight = 12;

QFont facetAddFont() {
  QFont font = VtoType::small();
  font.setWeight(QFont::Medium);
  return font;
}

// The rows of the list, painted: only those inside the clip are drawn, and the pointer's row is
// the hovered one. A click hands the row's value on.
class FacetRowsView final : public QWidget {
public:
  // Mouse tracking is needed for the hover: without it Qt sends move events only while a button is
  // held.
  FacetRowsView(const FacetList *list, std::function<void(const QString &)> clicked,
                QWidget *parent)
      : QWidget(parent), list_(list), clicked_(std::move(clicked)) {
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  // `ticked` is a number of leading rows, not a set of indexes: the chosen values come first in
  // the list, so with 3 chosen, rows 0 to 2 are ticked.
  void setRows(qsizetype rows, qsizetype ticked) {
    ticked_ = ticked;
    if (rows != rows_) {
      rows_ = rows;
      setFixedHeight(int(rows_ * TickRow::rowHeight));
    }
    // The hover is an index, so it has to go when the list gets shorter than it. With row 7
    // hovered and 5 rows left it becomes -1 until the pointer moves again.
    if (hovered_ >= rows_) {
      hovered_ = -1;
    }
    // Repaints even when the number of rows is the same, since labels, counts and ticks may have
    // changed.
    update();
  }

  // The rows as assistive technology reads them: named, placed, ticked, pressed.
  QList<PaintedRow> paintedRows() const {
    QList<PaintedRow> out;
    const QList<FacetPage::Item> &rows = list_->visibleRows();
    out.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
      PaintedRow row;
      row.key = rows[i].value;
      row.name = list_->shownLabel(rows[i]);
      const QRect local(0, int(double(i) * TickRow::rowHeight), width(), int(TickRow::rowHeight));
      // The rectangle is in screen coordinates, so it holds just for where the view stands at this
      // call.
      row.rect = QRect(mapToGlobal(local.topLeft()), local.size());
      row.active = i == hovered_;
      row.checked = i < ticked_;
      // The press may come after the view is gone, or after the rows have moved. It therefore
      // holds the view weakly, and the row's value instead of its index.
      const QPointer<const FacetRowsView> self(this);
      const QString value = rows[i].value;
      row.press = [self, value] {
        if (self) {
          self->clicked_(value);
        }
      };
      out.append(row);
    }
    return out;
  }

  // The row under a point, or -1.
  qsizetype rowAt(const QPointF &at) const {
    const qsizetype row = qsizetype(std::floor(at.y() / TickRow::rowHeight));
    return at.y() >= 0 && row < rows_ && rect().contains(at.toPoint()) ? row : -1;
  }

  QSize sizeHint() const override { return QSize(200, int(rows_ * TickRow::rowHeight)); }

protected:
  // Reads the rows from the list at paint time and bounds the loop by their number, not by rows_.
  // For an empty list `last` is -1 and the loop doesn't run.
  void paintEvent(QPaintEvent *event) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<FacetPage::Item> &rows = list_->visibleRows();
    const qsizetype first =
        std::max<qsizetype>(0, qsizetype(event->rect().top() / TickRow::rowHeight));
    // QRect's bottom() is the last pixel inside the clip, so the row that holds it is still drawn
    // and the loop includes `last`.
    const qsizetype last = std::min<qsizetype>(
        rows.size() - 1, qsizetype(event->rect().bottom() / TickRow::rowHeight));
    for (qsizetype i = first; i <= last; ++i) {
      const QRectF row(0, double(i) * TickRow::rowHeight, width(), TickRow::rowHeight);
      TickRow::paint(painter, row, list_->shownLabel(rows[i]), TickRow::countText(rows[i].n),
                     i < ticked_ ? 1 : 0, i == hovered_, this);
    }
  }
  void mouseMoveEvent(QMouseEvent *event) override { hover(rowAt(event->position())); }
  void leaveEvent(QEvent *) override { hover(-1); }
  // Remembers the row under a left press; another button sets -1, which no release can match.
  void mousePressEvent(QMouseEvent *event) override {
    pressed_ = event->button() == Qt::LeftButton ? rowAt(event->position()) : -1;
  }
  // A click needs the press and the release on the same row. pressed_ is reset before the
  // callback, because the callback can come back through setValues and change the rows.
  void mouseReleaseEvent(QMouseEvent *event) override {
    const qsizetype row = rowAt(event->position());
    const bool click = event->button() == Qt::LeftButton && row >= 0 && row == pressed_;
    pressed_ = -1;
    if (click && row < list_->visibleRows().size()) {
      clicked_(list_->visibleRows()[row].value);
    }
  }

private:
  // Repaints just the row the pointer left and the one it entered. The rectangle is 65536 pixels
  // wide so that it covers the row at whatever width the view has; Qt clips it to the widget.
  void hover(qsizetype row) {
    if (row == hovered_) {
      return;
    }
    const auto rowRect = [](qsizetype i) {
      return QRect(0, int(double(i) * TickRow::rowHeight), 1 << 16, int(TickRow::rowHeight));
    };
    if (hovered_ >= 0) {
      update(rowRect(hovered_));
    }
    hovered_ = row;
    if (hovered_ >= 0) {
      update(rowRect(hovered_));
    }
  }

  // Not owned: the view is a descendant of this list and keeps no rows of its own.
  const FacetList *list_;
  std::function<void(const QString &)> clicked_;
  qsizetype rows_ = 0;
  // How many rows from the top are ticked.
  qsizetype ticked_ = 0;
  qsizetype hovered_ = -1;
  // The row of the left press still waiting for its release, or -1.
  qsizetype pressed_ = -1;
};

// "Add “q”" with a plus in front and the Return key cap at the end.
class FacetAddRow final : public VtoControl {
public:
  explicit FacetAddRow(QWidget *parent) : VtoControl(parent) {
    setFixedHeight(int(FacetList::addRowHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Starts hidden; refreshRows shows it when there is a query to add.
    hide();
  }
  // The accessible name is the full text, also where the painted text is elided. The query acme
  // gives Add “acme”.
  void setQuery(const QString &query) {
    text_ = QStringLiteral("Add \u201C") + query + QStringLiteral("\u201D");
    setAccessibleName(text_);
    update();
  }
  QString text() const { return text_; }

protected:
  void controlStateChanged() override { update(); }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double padding = TickRow::padding;
    const QColor colour = resolved(Palette::textSecondary, this);
    ControlPaint::icon(painter,
                       QRectF(padding, (height() - facetAddIcon) / 2, facetAddIcon, facetAddIcon),
                       Icons::plus.toString(), colour, 2);
    const KeyCap cap(QStringLiteral("\u21A9"));
    const QSizeF capSize = cap.size();
    // The key cap is placed from the right edge first, and the text gets what is left between it
    // and the plus. In a very narrow row that width stops at 0 instead of turning negative.
    const double capLeft = width() - padding - capSize.width();
    cap.paint(painter, QPointF(capLeft, (height() - capSize.height()) / 2), schemeFor(this));
    const double left = padding + facetAddIcon + facetAddSpacing;
    const QRectF text(left, 0, std::max(0.0, capLeft - facetAddSpacing - left), height());
    painter.setFont(facetAddFont());
    painter.setPen(colour);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(facetAddFont()).elidedText(text_, Qt::ElideRight, text.width()));
  }

private:
  QString text_;
};

// "Show N more" / "Show fewer".
class FacetMoreButton final : public VtoControl {
public:
  explicit FacetMoreButton(QWidget *parent) : VtoControl(parent) {
    setFixedHeight(int(FacetList::moreHeight));
    setCursor(Qt::PointingHandCursor);
    hide();
  }
  // The width follows the text, so the clickable area ends where the words do. An advance of 74.2
  // is rounded up to 75 and gives a width of 77.
  void setText(const QString &text) {
    text_ = text;
    setAccessibleName(text_);
    setFixedWidth(int(std::ceil(QFontMetricsF(font12()).horizontalAdvance(text_))) + 2);
    update();
  }
  QString text() const { return text_; }

protected:
  static QFont font12() { return VtoType::inter(12, QFont::Medium); }
  void controlStateChanged() override { update(); }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setFont(font12());
    painter.setPen(resolved(isHovered() ? Palette::textSecondary : Palette::textMuted, this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
  }

private:
  QString text_;
};

// Qt asks this factory about other objects too, so it answers null for whatever is not a rows
// view. The cast is dynamic_cast because FacetRowsView has no Q_OBJECT, which qobject_cast needs.
QAccessibleInterface *facetRowsAccessible(const QString &, QObject *object) {
  auto *view = dynamic_cast<FacetRowsView *>(object);
  if (view == nullptr) {
    return nullptr;
  }
  // The interface asks for the rows again through this weak pointer, and reads an empty list once
  // the view is gone.
  const QPointer<FacetRowsView> held(view);
  return new PaintedRowsAccessible(
      view, QAccessible::List, QStringLiteral("Values"), QAccessible::CheckBox,
      [held] { return held ? held->paintedRows() : QList<PaintedRow>{}; });
}

} // namespace

// The fields of rows_ are set first, because showsSearch and refreshRows below read them.
// hasLoader is taken from load_, as the parameter `load` has already been moved from.
FacetList::FacetList(const QList<QString> &values, OnChange onChange, Loader load,
                     const LeadWords::Table &options, bool allowCustom,
                     const std::optional<QString> &placeholder, LabelFormat format,
                     qsizetype initial, Clock &clock, QWidget *parent)
    : QWidget(parent), onChange_(std::move(onChange)), load_(std::move(load)),
      format_(std::move(format)), clock_(clock) {
  rows_.values = values;
  rows_.options = options;
  rows_.hasLoader = bool(load_);
  rows_.allowCustom = allowCustom;
  rows_.initial = initial;

  // A static initialiser runs once in the process, so many lists install one factory between them.
  static const bool accessible = [] {
    QAccessible::installFactory(facetRowsAccessible);
    return true;
  }();
  Q_UNUSED(accessible);
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(int(spacing));
  // Decided once: what showsSearch reads doesn't change after construction. Without a box search_
  // stays null, and submit checks for that.
  if (rows_.showsSearch()) {
    search_ = new VtoTextField(placeholder.value_or(QStringLiteral("Search\u2026")), {},
                               Icons::search.toString(), searchHeight, false, true, this);
    search_->setAccessibleName(placeholder.value_or(QStringLiteral("Search")));
    connect(search_, &VtoTextField::textChanged, this, &FacetList::queryEdited);
    connect(search_, &VtoTextField::submitted, this, &FacetList::submit);
    stack->addWidget(search_);
  }

  // Rows, skeleton and add row share a block without spacing, so they meet edge to edge; the outer
  // stack's spacing separates just the box, this block and the switch.
  auto *block = new QWidget(this);
  auto *blockStack = new QVBoxLayout(block);
  blockStack->setContentsMargins(0, 0, 0, 0);
  blockStack->setSpacing(0);
  rowsView_ = new FacetRowsView(
      this, [this](const QString &value) { toggle(value); }, block);
  blockStack->addWidget(rowsView_);
  if (load_) {
    skeleton_ = new QWidget(block);
    auto *lines = new QVBoxLayout(skeleton_);
    lines->setContentsMargins(int(TickRow::padding), 0, int(TickRow::padding), 0);
    lines->setSpacing(0);
    for (int i = 0; i < skeletonRows; ++i) {
      auto *frame = new QWidget(skeleton_);
      // Each placeholder is as high as a real row, so three of them take the room of three rows.
      frame->setFixedHeight(int(TickRow::rowHeight));
      auto *inFrame = new QVBoxLayout(frame);
      inFrame->setContentsMargins(0, 0, 0, 0);
      inFrame->addWidget(new SkeletonLine(facetSkeletonFraction, facetSkeletonHeight, frame), 0,
                         Qt::AlignVCenter);
      lines->addWidget(frame);
    }
    blockStack->addWidget(skeleton_);
  }
  // Held as a plain VtoControl and cast back without a check in refreshRows, as are the rows view
  // and the switch; the types made here and the casts there must change together.
  addRow_ = new FacetAddRow(block);
  connect(addRow_, &QAbstractButton::clicked, this, &FacetList::submit);
  blockStack->addWidget(addRow_);
  stack->addWidget(block);

  more_ = new FacetMoreButton(this);
  // Only the flag flips here. The number of rows and the switch's new text both follow from it in
  // refreshRows.
  connect(more_, &QAbstractButton::clicked, this, [this] {
    rows_.expanded = !rows_.expanded;
    refreshRows();
  });
  stack->addWidget(more_, 0, Qt::AlignLeft);

  if (!load_) {
    // Fixed lists have their rows at once; they never load.
    for (const LeadWords::Option &option : options) {
      rows_.items.append({option.key, option.label, 0});
    }
    loaded_ = true;
  }
  refreshRows();
}

FacetList::~FacetList() = default;

QString FacetList::shownLabel(const FacetPage::Item &row) const {
  return format_ ? format_(row.label) : row.label;
}

// Equal values return early, so an owner that hands back the same list causes no repaint.
void FacetList::setValues(const QList<QString> &values) {
  if (values == rows_.values) {
    return;
  }
  rows_.values = values;
  refreshRows();
}

// The order matters: the rows view reads visible_ while it paints, and the add row and the switch
// are worked out from all_ and visible_, so both lists are set before anything else.
void FacetList::refreshRows() {
  all_ = rows_.allRows();
  visible_ = rows_.visibleRows(all_);
  // Chosen values lead the rows, so their number is the number of ticks, capped by the rows on
  // show: 70 chosen but 60 visible gives 60.
  static_cast<FacetRowsView *>(rowsView_)->setRows(visible_.size(),
                                                   std::min(rows_.values.size(), visible_.size()));
  if (skeleton_) {
    // The skeleton stands in only until the first load has answered or a search has brought items.
    // Later loads leave the present rows up while they wait.
    skeleton_->setVisible(!loaded_ && rows_.items.isEmpty());
  }
  const std::optional<QString> add = rows_.addRow(visible_);
  if (add) {
    static_cast<FacetAddRow *>(addRow_)->setQuery(*add);
  }
  addRow_->setVisible(add.has_value());
  const std::optional<QString> more = rows_.moreText(all_.size(), visible_.size());
  if (more) {
    static_cast<FacetMoreButton *>(more_)->setText(*more);
  }
  more_->setVisible(more.has_value());
}

// Leaves rows_.values as it is, so the tick changes when the owner calls setValues, not before.
// Without onChange_ a click does nothing.
void FacetList::toggle(const QString &value) {
  if (onChange_) {
    // A copy: the owner's write comes back through setValues before this returns.
    const OnChange change = onChange_;
    // `value` may be a reference into visible_. ChoiceList::toggle reads it before the call
    // begins, and so before the owner's write can replace those rows.
    change(ChoiceList::toggle(rows_.values, value));
  }
}

// The outcome is worked out before the change is handed on, since that call can alter the values.
// It may also delete the list, so `self` is checked before any member is touched again.
void FacetList::submit() {
  const FacetRows::Submit outcome = rows_.submit();
  const QPointer<FacetList> self(this);
  if (outcome.change && onChange_) {
    const OnChange change = onChange_;
    change(*outcome.change);
  }
  if (!self || !outcome.clearsQuery || !search_) {
    return;
  }
  // The box reports no change for its own setText: the search without a query runs here.
  search_->setText(QString());
  queryEdited(QString());
}

// The rows follow the text at once. With a loader these are still the old items, as the local
// filter is off; the answer for the new text comes from the load, which waits 0.25 s first.
void FacetList::queryEdited(const QString &text) {
  rows_.query = text;
  refreshRows();
  if (load_) {
    startLoad(FacetRows::trimmed(text), false, searchWaitSeconds);
  }
}

// Starts at once, without the typing pause. It is not a first load, so it doesn't set loaded_.
void FacetList::reload() {
  if (load_) {
    startLoad(FacetRows::trimmed(rows_.query), false, std::nullopt);
  }
}

void FacetList::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  firstLoad();
}

void FacetList::firstLoad() {
  if (load_) {
    startLoad(QString(), true, std::nullopt);
  }
}

// An empty query and none are the same request. First loads and searches have separate handles, so
// a search doesn't take the place of the load that sets loaded_; both draw numbers from
// generation_.
void FacetList::startLoad(std::optional<QString> query, bool first, std::optional<double> wait) {
  if (query && query->isEmpty()) {
    query.reset();
  }
  // The coroutine can outlast the list, so it holds the list weakly and has its own copy of the
  // loader. The clock is held by reference and has to outlive the waiting loads.
  const QPointer<FacetList> self(this);
  const Loader load = load_;
  Clock &clock = clock_;
  auto body = [self, load, query, first, wait, &clock](CancelToken cancel) -> QCoro::Task<> {
    if (wait) {
      const auto pause =
          std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(*wait));
      // A load that ends during its pause has not taken a number yet, so it doesn't make a request
      // already running look old.
      if (!co_await clock.sleep(pause, cancel) || !self) {
        co_return;
      }
    }
    // Counted when the request starts: the newest request is the one whose answer shows.
    const qint64 generation = ++self->generation_;
    auto loading = load(query, cancel);
    const QList<FacetPage::Item> items = co_await loading;
    // The list may have been deleted while the answer was on its way, so this check comes before
    // any use of `self`.
    if (!self || cancel.isCancelled()) {
      co_return;
    }
    // Set even when the answer is out of date: the first load is over either way, and the skeleton
    // must not wait for it any longer.
    if (first) {
      self->loaded_ = true;
    }
    // If the first load took number 1 and a search then took 2, an answer to 1 that arrives last
    // finds generation_ at 2 and its items are dropped. The rows are still refreshed, as loaded_
    // may have just changed.
    if (generation == self->generation_) {
      self->setItems(items);
    } else {
      self->refreshRows();
    }
  };
  (first ? firstLoadTask_ : searchTask_) = TaskHandle::start(std::move(body));
}

void FacetList::setItems(const QList<FacetPage::Item> &items) {
  rows_.items = items;
  refreshRows();
}

} // namespace vto
