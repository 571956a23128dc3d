/*
 * Draws a row of cards from the store and redraws it when the template list, the account list, the
 * session or the app model reports a change. These signals all end in showAll(), which picks
 * placeholders, cards or nothing and remembers the choice in shown_. Before it replaces cards it
 * compares what they would show with the snapshot in drawn_. clear() has to run before a new body
 * is built, because cards_ and grid_ point into the old one.
 */
#include "rampup/templates/TemplatesRow.h"

#include "rampup/RampupStore.h"
#include "rampup/templates/TemplateCard.h"

#include "core/AppModel.h"

#include "design/controls/CardSurface.h"
#include "design/controls/Skeleton.h"
#include "design/foundation/Palette.h"
#include "overlays/widgets/TileGrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int templatesPlaceholders = 3;
constexpr int templatesPlaceholderPadding = 16;

// Built without a parent; showAll() puts it into the layout of a body, which gives it one.
QWidget *templatesPlaceholder() {
  auto *card = new QWidget;
  vtoCardSurface(
      card, CardSurface{TemplateCard::radius, Palette::surfaceCard, Palette::borderSubtle, true});
  auto *column = new QVBoxLayout(card);
  column->setContentsMargins(templatesPlaceholderPadding, templatesPlaceholderPadding,
                             templatesPlaceholderPadding, templatesPlaceholderPadding);
  column->setSpacing(8);
  column->addWidget(new SkeletonLine(0.5, 14));
  column->addWidget(new SkeletonLine(0.8, 12));
  return card;
}

} // namespace

TemplatesRow::TemplatesRow(RampupStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  setObjectName(QStringLiteral("templatesRow"));
  setAccessibleName(QStringLiteral("Roadmap templates"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (store_) {
    const auto refresh = [this] { showAll(); };
    connect(&store_->templates(), &ResourceBase::stateChanged, this, refresh);
    // The cards count the accounts on each template and show the menu to members.
    connect(&store_->list(), &ResourceBase::stateChanged, this, refresh);
    connect(store_, &RampupStore::sessionChanged, this, refresh);
  }
  if (model_) {
    connect(model_, &AppModel::changed, this, [this] { showAll(); });
  }
  showAll();
}

// The pointers into the body are dropped together with it, so cards() never hands out a card that
// is waiting for deletion. deleteLater() leaves the deletion to the event loop, so a card whose
// own handler led here can finish first; hide() takes it off the screen meanwhile.
void TemplatesRow::clear() {
  drawn_ = {};
  cards_.clear();
  grid_ = nullptr;
  if (body_ != nullptr) {
    body_->hide();
    body_->deleteLater();
    body_ = nullptr;
  }
}

void TemplatesRow::showRow(bool shown) {
  // A row without a parent shown would be a window of its own.
  if (!shown) {
    hide();
  } else if (parentWidget() != nullptr) {
    show();
  }
}

void TemplatesRow::showAll() {
  if (store_.isNull()) {
    return;
  }
  const Resource<TemplatePage> &templates = store_->templates();
  const TemplatePage *page = templates.value();
  // Placeholders are for a load with no page held. A reload with a page falls through, and its
  // cards stay up while it runs.
  if (page == nullptr && templates.isLoading()) {
    if (shown_ == Shown::placeholders && body_ != nullptr) {
      return;
    }
    clear();
    body_ = new QWidget;
    auto *row = new QHBoxLayout(body_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(spacing));
    for (int i = 0; i < templatesPlaceholders; ++i) {
      row->addWidget(templatesPlaceholder(), 1, Qt::AlignVCenter);
    }
    layout()->addWidget(body_);
    shown_ = Shown::placeholders;
    showRow(true);
    return;
  }
  // A load that failed without a page ends here too, not just an empty page.
  if (page == nullptr || page->items.isEmpty()) {
    clear();
    shown_ = Shown::nothing;
    showRow(false);
    return;
  }
  // A reload that changes nothing a card shows keeps the cards, with an open menu and hover.
  Drawn drawn{page->items, {}, store_->isMember()};
  // The counts follow the order of the templates, so comparing the two lists in order compares
  // card by card.
  for (const RoadmapTemplate &item : page->items) {
    drawn.accounts.append(store_->items(item.id).size());
  }
  if (shown_ == Shown::cards && drawn_ == drawn) {
    return;
  }
  clear();
  drawn_ = std::move(drawn);
  body_ = new QWidget;
  grid_ = new TileGrid(maxColumns, minColumnWidth, spacing, false, body_);
  grid_->setContentsMargins(0, 0, 0, 0);
  for (const RoadmapTemplate &item : page->items) {
    auto *card = new TemplateCard(store_, item, model_);
    cards_.append(card);
    grid_->addWidget(card);
  }
  layout()->addWidget(body_);
  shown_ = Shown::cards;
  showRow(true);
}

} // namespace vto
