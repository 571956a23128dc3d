/*
 * Builds the rail's buttons once and then keeps them in step with the store. The constructor lays
 * out the fixed parts through setupButtons(), and refresh() rewrites labels, badges and on states
 * after each search or totals change. Group buttons depend on the database, so refresh() remakes
 * them when the list of visible groups differs; groups_ and shownGroups_ run in parallel, index
 * for index. A click does not restyle its button: it changes the store or calls the panel's
 * callback, and the look follows when the store signals back.
 */
#include "leads/filters/FilterRail.h"

#include "leads/filters/RailButton.h"
#include "leads/filters/SourceMarks.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/leads/LeadSearch.h"
#include "models/leads/LeadWords.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vto {

namespace {

// A section of the rail: its buttons stacked and centred, with a hairline across its top.
class FilterRailSection final : public QWidget {
public:
  explicit FilterRailSection(QWidget *parent) : QWidget(parent) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, int(FilterRail::sectionPadding), 0,
                               int(FilterRail::sectionPadding));
    stack_->setSpacing(int(FilterRail::buttonSpacing));
  }

  QVBoxLayout *stack() const { return stack_; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    hairline(painter, rect(), resolved(Palette::borderSubtle, this), Edge::top);
  }

private:
  QVBoxLayout *stack_;
};

// Makes the mark that a RailButton paints. The icon string is captured by value because the
// closure outlives the caller's temporary; frame and colour arrive with each paint.
RailButton::Mark filterRailIcon(const QString &icon) {
  return [icon](QPainter &painter, const QRectF &frame, const QColor &color) {
    ControlPaint::icon(painter, frame, icon, color, 2);
  };
}

} // namespace

// The order matters: setupButtons() must run before the first refresh(), which uses keyword_ and
// clear_ without checking them. With a null store nothing is connected, refresh() returns at once
// and the buttons keep the labels they were built with.
FilterRail::FilterRail(LeadsStore *store, std::function<void()> clearAll, QWidget *parent)
    : QWidget(parent), store_(store), clearAll_(std::move(clearAll)) {
  // With the width fixed, only the height from sizeHint() is left for the surrounding layout to
  // weigh.
  setFixedWidth(int(railWidth));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Stretches the body to the viewport, so the buttons centre across the full rail and the stretch
  // at the end of the stack has spare height to take up.
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  body_ = new QWidget(scroll_);
  body_->setAutoFillBackground(false);
  setupButtons(body_);
  scroll_->setWidget(body_);
  // The scroll area paints its content's ground; the card shows through instead.
  body_->setAutoFillBackground(false);
  // The rail is as tall as its buttons: when they change (a database switch rebuilds the group
  // buttons, shown only later) the card must ask again, which the scroll area never passes on.
  body_->installEventFilter(this);
  outer->addWidget(scroll_);
  if (store_) {
    connect(&store_->results(), &LeadResults::searchChanged, this, &FilterRail::refresh);
    connect(store_, &LeadsStore::totalsChanged, this, &FilterRail::refresh);
  }
  refresh();
}

void FilterRail::setupButtons(QWidget *body) {
  auto *stack = new QVBoxLayout(body);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);

  expand_ =
      new VtoIconButton(QStringLiteral("Expand filters"), Icons::panelOpen.toString(),
                        ButtonVariant::ghost, ButtonSize::sm, false, TooltipPlacement::right, body);
  stack->addSpacing(int(sectionPadding));
  stack->addWidget(expand_, 0, Qt::AlignHCenter);
  stack->addSpacing(int(sectionPadding));
  connect(expand_, &QAbstractButton::clicked, this, &FilterRail::expand);

  auto *databases = new FilterRailSection(body);
  for (const LeadWords::Option &database : LeadWords::databases()) {
    // Copied out of the loop's reference, as both closures below run long after the loop has
    // ended.
    const QString key = database.key;
    auto *button = new RailButton(
        database.label,
        [key](QPainter &painter, const QRectF &frame, const QColor &color) {
          DatabaseMark::paint(painter, frame, key, color);
        },
        databases);
    // refresh() reads the key back from the object name to find the label, the total and the on
    // state, so the name must stay equal to the database key.
    button->setObjectName(key);
    databases->stack()->addWidget(button, 0, Qt::AlignHCenter);
    databases_.append(button);
    connect(button, &QAbstractButton::clicked, this, [this, key] {
      if (store_) {
        store_->pick(key);
      }
    });
  }
  stack->addWidget(databases);

  auto *filters = new FilterRailSection(body);
  keyword_ =
      new RailButton(QStringLiteral("Keywords"), filterRailIcon(Icons::search.toString()), filters);
  keyword_->setObjectName(QStringLiteral("keywords"));
  filters->stack()->addWidget(keyword_, 0, Qt::AlignHCenter);
  connect(keyword_, &QAbstractButton::clicked, this, &FilterRail::expand);
  // The group buttons get a layout of their own inside the section, so rebuildGroups() can replace
  // them without touching the keyword button above.
  groupStack_ = new QVBoxLayout;
  groupStack_->setSpacing(int(buttonSpacing));
  filters->stack()->addLayout(groupStack_);
  stack->addWidget(filters);

  clear_ =
      new VtoIconButton(QStringLiteral("Clear all filters"), Icons::funnelX.toString(),
                        ButtonVariant::ghost, ButtonSize::sm, false, TooltipPlacement::right, body);
  stack->addWidget(clear_, 0, Qt::AlignHCenter);
  stack->addSpacing(int(sectionPadding));
  connect(clear_, &QAbstractButton::clicked, this, [this] {
    if (clearAll_) {
      clearAll_();
    }
  });
  // Takes the height left over when the viewport is taller than the buttons, which keeps them
  // packed at the top.
  stack->addStretch(1);
}

// Only marks the rail's own size hint as stale. The event goes on to the base class, so the body's
// layout still handles it.
bool FilterRail::eventFilter(QObject *watched, QEvent *event) {
  if (watched == body_ && event->type() == QEvent::LayoutRequest) {
    updateGeometry();
  }
  return QWidget::eventFilter(watched, event);
}

// Asks the body and not the scroll area, because a scroll area caps its own hint and a long rail
// would then be given too little height.
QSize FilterRail::sizeHint() const {
  return QSize(int(railWidth), body_->sizeHint().height());
}

// Finds the button through the shared index of shownGroups_ and groups_. The result is null for a
// group not shown under the current database, and a pointer from here must not be kept across a
// database switch.
RailButton *FilterRail::groupButton(FilterGroupKey group) const {
  const qsizetype at = shownGroups_.indexOf(group);
  return at < 0 ? nullptr : groups_[at];
}

// Replaces the group buttons with those of the current database. It reads store_ unchecked,
// relying on refresh() to have tested it, and leaves the new buttons without label or badge for
// refresh() to fill in straight after.
void FilterRail::rebuildGroups() {
  for (RailButton *button : groups_) {
    // deleteLater() waits for the event loop, so the old buttons are hidden first; otherwise they
    // would take up room beside the new ones until then.
    button->hide();
    button->deleteLater();
  }
  groups_.clear();
  shownGroups_ = FilterGroups::visible(store_->results().search().database());
  for (FilterGroupKey group : shownGroups_) {
    auto *button = new RailButton(QString(), filterRailIcon(FilterGroups::icon(group)),
                                  keyword_->parentWidget());
    button->setObjectName(FilterGroups::raw(group));
    groupStack_->addWidget(button, 0, Qt::AlignHCenter);
    groups_.append(button);
    connect(button, &QAbstractButton::clicked, this, [this, group] { openAt(group); });
  }
}

void FilterRail::refresh() {
  if (!store_) {
    return;
  }
  const LeadSearch &search = store_->results().search();
  const QString database = search.database();
  const std::optional<LeadTotals> &totals = store_->totals();
  for (RailButton *button : databases_) {
    const QString key = button->objectName();
    const QString label = LeadWords::label(LeadWords::databases(), key);
    // Until the totals arrive the label is the plain database name; the totalsChanged connection
    // brings the count in later.
    button->setLabel(totals ? label + QStringLiteral(" · ") + Format::value(totals->size(key))
                            : label);
    button->setOn(key == database);
  }
  const std::optional<QString> q = search[QStringLiteral("q")];
  keyword_->setLabel(q ? QStringLiteral("Keywords: ") + *q : QStringLiteral("Keywords"));
  keyword_->setBadge(q ? 1 : 0);

  // Comparing the lists keeps the existing buttons through ordinary search edits. shownGroups_
  // starts empty, so the first call builds them. This has to come before the loop below, which
  // indexes groups_ by position in shownGroups_.
  if (FilterGroups::visible(database) != shownGroups_) {
    rebuildGroups();
  }
  for (qsizetype i = 0; i < shownGroups_.size(); ++i) {
    const qint64 count = FilterGroups::count(shownGroups_[i], search);
    QString label = FilterGroups::title(shownGroups_[i], database);
    // A group with 2 values gets its title followed by " · 2 on" and a badge of 2; with none it
    // keeps the bare title and a badge count of 0.
    if (count >= 1) {
      label += QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" on");
    }
    groups_[i]->setLabel(label);
    groups_[i]->setBadge(count);
  }

  clear_->setVisible(search.hasFilters());
  clear_->setLabel(QStringLiteral("Clear all ") + QString::number(search.filterCount()) +
                   QStringLiteral(" filters"));
  updateGeometry();
}

// Only clears the railed flag in the store; the rail does not hide itself here. The Expand and
// Keywords buttons both end up here.
void FilterRail::expand() {
  if (store_) {
    store_->setRailed(false);
  }
}

// Adds the group to a copy of the open set, so groups already open stay open and adding one twice
// changes nothing. The set is stored before the rail is unfolded, so the group already counts as
// open when the column returns.
void FilterRail::openAt(FilterGroupKey group) {
  if (!store_) {
    return;
  }
  QSet<QString> open = store_->openGroups();
  open.insert(FilterGroups::raw(group));
  store_->setOpenGroups(open);
  store_->setRailed(false);
}

} // namespace vto
