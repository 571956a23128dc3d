/*
 * Builds the page from top to bottom and then keeps it in step with the store through signals, so
 * no widget is polled. The constructor lays out the widgets first, connects the store next, and
 * finally calls showFilter, showRoles and showBar once by hand, because the signals report later
 * changes only. A click on a phase goes to the store as a filter; the store's filterChanged then
 * redraws the counts and, on a visible page, empties the selection, which in turn sends the bar
 * away through showBar. Showing and hiding the page installs and removes the selection keys.
 */
#include "rampup/RampupPage.h"

#include "rampup/templates/ArchivedTemplatesModal.h"
#include "rampup/templates/NewTemplateModal.h"
#include "rampup/templates/TemplatesRow.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "rampup/RampupFilter.h"
#include "rampup/RampupSelection.h"
#include "rampup/RampupSelectionBar.h"
#include "rampup/RampupSelectionKeys.h"
#include "rampup/RampupStore.h"
#include "rampup/RampupStrip.h"
#include "rampup/RampupTable.h"
#include "rampup/roadmaps/RoadmapDetail.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vto {

namespace {

constexpr int rampupPageSpacing = 16;
constexpr int rampupFilterSpacing = 12;
constexpr double rampupBarRise = 6;

// The filter of a segment's id; every row for an id of no phase.
RampupFilter rampupPageFilterOf(const QVariant &id) {
  for (const RampupWords::Phase &phase : RampupWords::Phase::allCases()) {
    if (phase.id() == id.toString()) {
      return RampupFilter::of(phase);
    }
  }
  return RampupFilter::all();
}

} // namespace

RampupPage::RampupPage(RampupStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  // This column must exist before the setup methods run: they add to it through layout(), and the
  // order of their calls is the order on screen.
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(rampupPageSpacing);
  setupHeader();
  setupFilter();
  setupTable();
  keys_ = new RampupSelectionKeys(store_, model_, this);
  connectStore();
  showFilter();
  showRoles();
  // The first call settles the bar without an animation, whatever the selection already holds.
  showBar(store_ && !store_->selection()->selected().isEmpty());
}

RampupPage::~RampupPage() {
  // Never framed (a test's page, say): the header's actions are still ours.
  if (actions_ && actions_->parent() == nullptr) {
    delete actions_.data();
  }
}

bool RampupPage::canEdit() const {
  return store_ && store_->isMember();
}

void RampupPage::setupHeader() {
  // Made without a parent, so this page owns the widget until a frame takes it. The QPointer turns
  // null if the new owner deletes it first, which the destructor and showRoles rely on.
  actions_ = new QWidget;
  actions_->setObjectName(QStringLiteral("rampupHeaderActions"));
  auto *row = new QHBoxLayout(actions_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  archive_ =
      new VtoIconButton(QStringLiteral("Archived templates"), QString(Icons::archive),
                        ButtonVariant::secondary, ButtonSize::md, false, TooltipPlacement::bottom);
  newTemplate_ = new VtoButton(QStringLiteral("New template"), QString(Icons::plus),
                               ButtonVariant::primary, ButtonSize::md);
  row->addWidget(archive_, 0, Qt::AlignVCenter);
  row->addWidget(newTemplate_, 0, Qt::AlignVCenter);
  connect(archive_, &QAbstractButton::clicked, this, [this] {
    if (store_ && model_) {
      ArchivedTemplatesModal::present(store_, model_);
    }
  });
  connect(newTemplate_, &QAbstractButton::clicked, this, [this] {
    if (model_) {
      NewTemplateModal::present(store_, model_);
    }
  });
  strip_ = new RampupStrip(store_);
  layout()->addWidget(strip_);
  templates_ = new TemplatesRow(store_, model_, this);
  layout()->addWidget(templates_);
}

void RampupPage::setupFilter() {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(rampupFilterSpacing);
  // The control starts without segments; showFilter fills it at the end of the constructor. The id
  // "all" belongs to no phase, so rampupPageFilterOf falls through to the filter for every row.
  filter_ = new VtoSegmented({}, QVariant(QStringLiteral("all")), false);
  filter_->setAccessibleName(QStringLiteral("Phase"));
  row->addWidget(filter_, 0, Qt::AlignVCenter);
  row->addStretch(1);
  // The cast holds because the constructor made this layout a QVBoxLayout; QLayout itself has no
  // addLayout with this use, nor an addWidget that takes a stretch.
  static_cast<QVBoxLayout *>(layout())->addLayout(row);
  connect(filter_, &ChoiceControl::selectionChanged, this, [this](const QVariant &id) {
    if (store_) {
      store_->setFilter(rampupPageFilterOf(id));
    }
  });
}

void RampupPage::setupTable() {
  bar_ = new RampupSelectionBar(store_, model_);
  bar_->hide();
  layout()->addWidget(bar_);
  table_ = new RampupTable(store_, model_);
  table_->setOnOpen([this](const RampupItem &item) {
    if (store_ && model_) {
      RoadmapDetail::present(store_, item, model_);
    }
  });
  // The table alone has a stretch factor, so it takes the height the rows above leave over.
  static_cast<QVBoxLayout *>(layout())->addWidget(table_, 1);
}

void RampupPage::connectStore() {
  if (store_.isNull()) {
    return;
  }
  connect(&store_->list(), &ResourceBase::stateChanged, this, [this] { showFilter(); });
  connect(store_, &RampupStore::filterChanged, this, [this] {
    showFilter();
    // The rows change with the filter; no hidden row stays ticked.
    if (isVisible() && store_) {
      store_->selection()->setSelected({});
    }
  });
  connect(store_, &RampupStore::sessionChanged, this, [this] { showRoles(); });
  connect(store_->selection(), &RampupSelection::selectedChanged, this,
          [this] { showBar(store_ && !store_->selection()->selected().isEmpty()); });
  if (model_) {
    connect(model_, &AppModel::changed, this, [this] { showRoles(); });
  }
}

void RampupPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The keys are installed here and not in the constructor, since window() names the real
  // top-level window only once the page sits inside it.
  keys_->install(window());
  // A page hidden and shown again while its load still runs keeps that load instead of replacing
  // the handle.
  if (store_ && !load_.isRunning()) {
    load_ = store_->startLoadOnce();
  }
}

void RampupPage::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  keys_->uninstall();
}

void RampupPage::showFilter() {
  if (store_.isNull()) {
    return;
  }
  // The filters, labels and counts run in parallel: index 0 is "All" and 1 to 4 are the phases in
  // the order below. A phase added here gets its label and count at the same index.
  QList<RampupFilter> filters{RampupFilter::all()};
  QStringList labels{QStringLiteral("All")};
  for (const RampupWords::Phase::Case phase :
       {RampupWords::Phase::warmup, RampupWords::Phase::rampup, RampupWords::Phase::live,
        RampupWords::Phase::pending}) {
    filters.append(RampupFilter::of(phase));
    labels.append(RampupWords::Phase(phase).label());
  }
  // Until the list has a value the counts stay empty and the segments carry no number, rather than
  // a misleading 0.
  const QList<qint64> counts =
      store_->list().value() != nullptr ? store_->counts(filters) : QList<qint64>{};
  QList<SegmentItem> items;
  for (qsizetype i = 0; i < filters.size(); ++i) {
    SegmentItem item(filters[i].id(), labels[i]);
    if (!counts.isEmpty()) {
      item.count = counts[i];
    }
    items.append(std::move(item));
  }
  filter_->setItems(items);
  // The selection is set after the items, as the new segments must be there for the store's filter
  // to match one of them.
  filter_->setSelection(store_->filter().id());
}

void RampupPage::showRoles() {
  if (actions_.isNull()) {
    return;
  }
  // Shown only once framed: a widget without a parent shown would be a window of its own.
  if (!canEdit()) {
    actions_->hide();
  } else if (actions_->parentWidget() != nullptr) {
    actions_->show();
  }
}

void RampupPage::showBar(bool shown) {
  // An empty optional equals neither true nor false, so the first call gets past this check even
  // when it asks for a hidden bar.
  if (barShown_ == shown) {
    return;
  }
  const bool first = !barShown_.has_value();
  barShown_ = shown;
  bar_->showAll();
  if (first || reduceMotion() || !isVisible()) {
    bar_->setGraphicsEffect(nullptr);
    bar_->setShift(0);
    bar_->setVisible(shown);
    return;
  }
  // The bar fades in from 6 points above its place, and back out the same way.
  auto *fade = new QGraphicsOpacityEffect(bar_);
  // Installing an effect makes Qt delete the one before it. An animation still running from an
  // earlier call may therefore lose its effect, which is why the callback below holds a QPointer
  // and tests it.
  bar_->setGraphicsEffect(fade);
  bar_->setVisible(true);
  auto *motion = new QVariantAnimation(bar_);
  const Animation glide = Motion::glide(Motion::glideDuration);
  // The glide's duration is scaled by 1000 because Qt animations count in milliseconds.
  motion->setDuration(int(glide.duration * 1000));
  motion->setEasingCurve(glide.easing());
  motion->setStartValue(shown ? 0.0 : 1.0);
  motion->setEndValue(shown ? 1.0 : 0.0);
  QPointer<QGraphicsOpacityEffect> effect(fade);
  connect(motion, &QVariantAnimation::valueChanged, bar_, [this, effect](const QVariant &value) {
    const double amount = value.toDouble();
    if (effect) {
      effect->setOpacity(amount);
    }
    // The shift follows the opacity: at 0 the bar stands at -6, at 0.25 at -4.5, and at 1 it is in
    // place with shift 0.
    bar_->setShift(-rampupBarRise * (1 - amount));
  });
  connect(motion, &QVariantAnimation::finished, bar_, [this, shown] {
    bar_->setGraphicsEffect(nullptr);
    bar_->setShift(0);
    // A fade-in that ends after the selection has been emptied again must not leave the bar
    // showing, so the current state is read as well as the captured one.
    bar_->setVisible(shown && barShown_ == true);
  });
  motion->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vto
