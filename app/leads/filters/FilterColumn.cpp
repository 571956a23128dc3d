/*
 * Builds the filter column: a fixed header over a scrolling body with the databases, the keywords
 * and the filter groups. Clicks go to the store or to the clearAll callback and don't touch the
 * widgets directly. The store's signals then lead to refresh, which reads the current search and
 * totals and brings the badge, "Clear all", the database options and the group slots into line.
 * Showing the column runs appear, which loads the keywords and may open groups. The column also
 * works without a store, but then stays unfilled.
 */
#include "leads/filters/FilterColumn.h"

#include "leads/filters/DatabaseOption.h"
#include "leads/filters/FilterGroupView.h"
#include "leads/filters/KeywordBlock.h"
#include "leads/filters/KeywordCommits.h"
#include "leads/filters/saved/SavedSearchesMenu.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/leads/LeadSearch.h"
#include "models/leads/LeadWords.h"
#include "overlays/widgets/FadeOver.h"
#include "tables/layouts/ScrollIndicatorOverlay.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr double filterColumnBadgeHeight = 18;
constexpr double filterColumnBadgePadding = 6;
constexpr double filterColumnBadgeStartScale = 0.6;
constexpr double filterColumnHeaderSpacing = 8;

QFont filterColumnBadgeFont() {
  return VtoType::inter(11, QFont::DemiBold);
}

// The header row's own painting: the hairline along its bottom edge.
class FilterColumnHeader final : public QWidget {
public:
  explicit FilterColumnHeader(QWidget *parent) : QWidget(parent) {
    setFixedHeight(int(FilterColumn::headerHeight));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    hairline(painter, rect(), resolved(Palette::borderSubtle, this), Edge::bottom);
  }
};

// The number of active filters on a soft brand capsule; it grows in from 0.6 of its size.
class FilterColumnBadge final : public QWidget {
public:
  explicit FilterColumnBadge(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(int(filterColumnBadgeHeight));
    appear_.setOwner(this);
    hide();
  }

  // A count below 1 is an empty text, which hides the badge. The same text returns early, so a
  // refresh that leaves the count alone doesn't disturb a running animation.
  void setCount(qint64 count) {
    const QString text = count >= 1 ? Format::num(count) : QString();
    if (text == text_) {
      return;
    }
    // Only the step from no text to some text grows in; going from 2 to 3 just changes the number.
    const bool entering = text_.isEmpty() && !text.isEmpty();
    text_ = text;
    setAccessibleName(text_);
    setVisible(!text_.isEmpty());
    setFixedWidth(sizeHint().width());
    if (entering) {
      appear_.jumpTo(0);
      appear_.animateTo(1, Motion::resolved(Motion::glide(Motion::glideDuration), reduceMotion()));
    }
    updateGeometry();
    update();
  }
  QString text() const { return text_; }

  // At least as wide as it is high, so a single digit sits in a circle.
  QSize sizeHint() const override {
    const double width =
        std::max(filterColumnBadgeHeight,
                 2 * filterColumnBadgePadding +
                     QFontMetricsF(filterColumnBadgeFont()).horizontalAdvance(text_));
    return QSize(int(std::ceil(width)), int(filterColumnBadgeHeight));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = appear_.value();
    // Runs from 0.6 at t = 0 to 1 at t = 1; halfway it is 0.8. The opacity is t itself.
    const double scale = filterColumnBadgeStartScale + (1 - filterColumnBadgeStartScale) * t;
    painter.setOpacity(t);
    const QPointF centre = QRectF(rect()).center();
    // Moving the centre to the origin and back makes the badge grow from its middle and not from
    // its top left corner.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    QPainterPath capsule;
    capsule.addRoundedRect(rect(), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, resolved(Palette::brandSoft, this));
    painter.setFont(filterColumnBadgeFont());
    painter.setPen(resolved(Palette::brandText, this));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
  }

private:
  QString text_;
  AnimatedValue appear_;
};

} // namespace

FilterColumn::FilterColumn(LeadsStore *store, KeywordCommits *commits,
                           std::function<void()> clearAll, QWidget *parent)
    : QWidget(parent), store_(store), commits_(commits), clearAll_(std::move(clearAll)) {
  setFixedWidth(int(columnWidth));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setupHeader();
  setupBody();
  column->addWidget(header_);
  column->addWidget(scroll_, 1);
  if (store_) {
    connect(&store_->results(), &LeadResults::searchChanged, this, &FilterColumn::refresh);
    connect(store_, &LeadsStore::totalsChanged, this, &FilterColumn::refresh);
  }
  // The signals report later changes only, so the present state is read once by hand. The header
  // and body must exist by now.
  refresh();
}

void FilterColumn::setupHeader() {
  header_ = new FilterColumnHeader(this);
  auto *row = new QHBoxLayout(header_);
  row->setContentsMargins(int(inset), 0, int(inset), 0);
  row->setSpacing(int(filterColumnHeaderSpacing));
  row->addWidget(new TextBlock(QStringLiteral("Filters"),
                               vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary), false,
                               Qt::AlignLeft | Qt::AlignVCenter, header_));
  badge_ = new FilterColumnBadge(header_);
  row->addWidget(badge_, 0, Qt::AlignVCenter);
  row->addStretch(1);
  savedMenu_ = new SavedSearchesMenu(store_, header_);
  row->addWidget(savedMenu_);
  clear_ = new VtoButton(QStringLiteral("Clear all"), std::nullopt, ButtonVariant::ghost,
                         ButtonSize::sm, false, false, header_);
  row->addWidget(clear_);
  collapse_ = new VtoIconButton(QStringLiteral("Collapse filters"), Icons::panelClose.toString(),
                                ButtonVariant::ghost, ButtonSize::sm, false,
                                TooltipPlacement::bottom, header_);
  row->addWidget(collapse_);
  // Clearing is left to the callback; the column changes nothing itself and follows when the
  // search does.
  connect(clear_, &QAbstractButton::clicked, this, [this] {
    if (clearAll_) {
      clearAll_();
    }
  });
  connect(collapse_, &QAbstractButton::clicked, this, [this] {
    if (store_) {
      store_->setRailed(true);
    }
  });
}

void FilterColumn::setupBody() {
  scroll_ = new QScrollArea(this);
  scroll_->setAccessibleName(QStringLiteral("Filters"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Makes the body follow the viewport's width. With the horizontal bar off, a wider body could
  // not be scrolled to.
  scroll_->setWidgetResizable(true);
  // The thin indicator lies over the body's right padding: a bar of the platform's would take
  // that strip and more, and the widest groups would run under it.
  indicator_ = new ScrollIndicatorOverlay(scroll_);
  scroll_->viewport()->setAutoFillBackground(false);
  auto *body = new QWidget(scroll_);
  body->setAutoFillBackground(false);
  auto *stack = new QVBoxLayout(body);
  stack->setContentsMargins(int(inset), int(inset), int(inset), int(inset));
  stack->setSpacing(int(sectionSpacing));

  auto *databases = new QVBoxLayout;
  databases->setSpacing(int(rowSpacing));
  for (const LeadWords::Option &database : LeadWords::databases()) {
    auto *option = new DatabaseOption(database.key, database.label, body);
    databases->addWidget(option);
    databases_.append(option);
    // The click comes long after this loop has ended, so the lambda keeps its own copy of the key.
    const QString key = database.key;
    connect(option, &QAbstractButton::clicked, this, [this, key] {
      if (store_) {
        store_->pick(key);
      }
    });
  }
  stack->addLayout(databases);

  keywords_ = new KeywordBlock(store_, commits_, body);
  stack->addWidget(keywords_);

  // Left empty here: refresh fills it, since the groups depend on the database of the search.
  groups_ = new QVBoxLayout;
  groups_->setSpacing(0);
  stack->addLayout(groups_);
  stack->addStretch(1);
  scroll_->setWidget(body);
  // The scroll area paints its content's ground; the card shows through instead.
  body->setAutoFillBackground(false);
}

// Runs on each change of the search or the totals, so each part is set from the store's present
// state and not from what changed.
void FilterColumn::refresh() {
  if (!store_) {
    return;
  }
  const LeadSearch &search = store_->results().search();
  static_cast<FilterColumnBadge *>(badge_)->setCount(search.filterCount());
  // isHidden() is the button's own flag, whether or not the column is on screen. Equal values mean
  // that it is hidden though there are filters, or shown though there are none.
  if (clear_->isHidden() == search.hasFilters()) {
    // "Clear all" comes and goes with a fade: the header as it was fades over the new one.
    FadeOver::start(header_, this);
    // Comes after the fade has started, which has to begin while the header still looks as it was.
    clear_->setVisible(search.hasFilters());
  }
  const QString database = search.database();
  const std::optional<LeadTotals> &totals = store_->totals();
  for (DatabaseOption *option : databases_) {
    option->setOn(option->database() == database);
    // Until the totals are there, the options get no size text.
    option->setSizeText(totals ? std::optional(Format::value(totals->size(option->database())))
                               : std::nullopt);
  }
  // The slots are rebuilt only when the groups or their order differ. Other changes of the search
  // keep the slot widgets that are there.
  if (FilterGroups::visible(database) != slotGroups_) {
    rebuildGroups();
  }
}

// Old slots are hidden at once, so they don't show beside the new ones, but deleted later, as this
// can run inside a signal that one of them set off.
void FilterColumn::rebuildGroups() {
  for (FilterGroupView *slot : slotWidgets_) {
    slot->hide();
    slot->deleteLater();
  }
  slotWidgets_.clear();
  slotGroups_ = FilterGroups::visible(store_->results().search().database());
  for (FilterGroupKey group : slotGroups_) {
    auto *slot = new FilterGroupView(store_, group);
    // Adding the slot to the layout also gives it the body as its parent, which then owns it.
    groups_->addWidget(slot);
    slotWidgets_.append(slot);
  }
}

void FilterColumn::appear() {
  if (!store_) {
    return;
  }
  keywords_->load();
  // Groups are opened here only while none is open, so a choice the user has made stays. Those
  // with at least one value open; if all are closed, the next show does this again.
  if (store_->openGroups().isEmpty()) {
    QSet<QString> open;
    for (FilterGroupKey group : FilterGroups::all()) {
      if (FilterGroups::count(group, store_->results().search()) >= 1) {
        open.insert(FilterGroups::raw(group));
      }
    }
    store_->setOpenGroups(open);
  }
}

void FilterColumn::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous shows come from the window system, for example when a minimised window is
  // restored; the column was not newly opened then.
  if (!event->spontaneous()) {
    appear();
  }
}

// slotGroups_ and slotWidgets_ run in parallel, as rebuildGroups fills both in one order, so an
// index in one serves for the other. A group that the database doesn't show gives null.
FilterGroupView *FilterColumn::groupSlot(FilterGroupKey group) const {
  const qsizetype at = slotGroups_.indexOf(group);
  return at < 0 ? nullptr : slotWidgets_[at];
}

} // namespace vto
