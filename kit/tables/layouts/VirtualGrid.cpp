/*
 * Keeps real card widgets only for the blocks of a long grid that lie near the visible band. Band
 * reports, width changes and item changes all end in rebuild(), which compares the blocks it holds
 * with the ones the geometry places, then retires, builds or resizes. Hover events become an item
 * index for the typed half, which calls hoverChanged() when its hovered item differs. A glide
 * needs two calls around a change: placesBefore() reads where cards stand, and glideFrom()
 * afterwards puts them back there, from where the shared frame clock moves them home.
 */
#include "tables/layouts/VirtualGrid.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/widgets/FadeOver.h"
#include "tables/layouts/LayoutMath.h"
#include "tables/layouts/PlacedStack.h"

#include <QHoverEvent>
#include <QResizeEvent>
#include <QTimer>

#include <cmath>

namespace vto {

VirtualGridView::VirtualGridView(double minWidth, double rowHeight, double spacing, QWidget *parent)
    : QWidget(parent), minWidth_(minWidth), rowHeight_(rowHeight), spacing_(spacing) {
  // Hover events reach the grid also while the pointer is over a card.
  setAttribute(Qt::WA_Hover);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  slid_.setOwner(this);
  connect(&FrameClock::shared(), &FrameClock::frame, this, [this] {
    if (!slides_.isEmpty()) {
      moveSliding();
    }
  });
}

VirtualGridView::~VirtualGridView() {
  // The reporter calls back into the typed half, which is gone by now.
  delete reporter_;
}

void VirtualGridView::startReporting() {
  // No margin: one block above and below the visible part, widened to whole blocks.
  delete reporter_;
  reporter_ = onVisibleBand(this, geometryAt(0).blockHeight(), std::nullopt,
                            [this](VisibleBand band) { onBand(band); });
}

GridGeometry VirtualGridView::geometryAt(double width) const {
  return GridGeometry(count_, width, minWidth_, rowHeight_, spacing_, maxWidth_);
}

void VirtualGridView::setMaxCardWidth(double width) {
  if (maxWidth_ != width) {
    maxWidth_ = width;
    rebuild();
  }
}

void VirtualGridView::setRowHeight(double height) {
  if (rowHeight_ == height) {
    return;
  }
  // Must be read before the height changes and the blocks go, since the places come from the
  // containers and card frames built so far.
  const Places before = placesBefore([](qsizetype, const QString &) { return true; });
  rowHeight_ = height;
  // Every card takes another place and height: the blocks are built again, and the band is
  // cut into blocks of the new height.
  for (auto &[id, block] : blocks_) {
    retire(block.container);
  }
  blocks_.clear();
  startReporting();
  updateGeometry();
  rebuild();
  glideFrom(before);
}

bool VirtualGridView::glides() const {
  return glide_ && !reduceMotion();
}

// Taken from the placed frame, not from the card's own position, which is off while the card
// glides.
QPointF VirtualGridView::home(const Block &block, QWidget *card) const {
  const PlacedFrame frame = placedFrameOf(card);
  return QPointF(block.container->pos()) + QPointF(frame.x, frame.y);
}

QPointF VirtualGridView::standing(const Block &block, QWidget *card) const {
  QPointF at = home(block, card);
  for (const Slide &slide : slides_) {
    if (slide.card == card) {
      at += slide.away * (1 - slid_.value());
    }
  }
  return at;
}

// Runs while the typed half still holds the old items, as keyOf() and `stays` get the old indexes.
// If two built cards share a key, the place of the later one is kept.
VirtualGridView::Places
VirtualGridView::placesBefore(const std::function<bool(qsizetype, const QString &)> &stays) {
  Places places;
  if (!glides()) {
    return places;
  }
  for (const auto &[id, block] : blocks_) {
    for (qsizetype o = 0; o < block.cards.size(); ++o) {
      const std::optional<QString> key = keyOf(block.placed.first + o);
      if (!key) {
        return {};
      }
      QWidget *card = block.cards.at(o);
      places.insert(*key, standing(block, card));
      if (!stays(block.placed.first + o, *key)) {
        FadeOver::start(card, this, *glide_);
      }
    }
  }
  return places;
}

void VirtualGridView::glideFrom(const Places &before) {
  if (before.isEmpty()) {
    return;
  }
  QList<Slide> slides;
  for (const auto &[id, block] : blocks_) {
    for (qsizetype o = 0; o < block.cards.size(); ++o) {
      // The key can be dereferenced because `before` has entries only when the grid has a key
      // function. An item that had no card before the change is not found and simply appears in
      // its new place.
      const auto was = before.constFind(*keyOf(block.placed.first + o));
      if (was == before.cend()) {
        continue;
      }
      QWidget *card = block.cards.at(o);
      // Old place minus new home: a card that stood at y 300 and now belongs at 100 gets 200, so
      // it starts 200 below home and moves up. Less than half a pixel on both axes is not worth a
      // slide.
      const QPointF away = *was - home(block, card);
      if (std::abs(away.x()) >= 0.5 || std::abs(away.y()) >= 0.5) {
        slides.append({card, away});
      }
    }
  }
  slides_ = std::move(slides);
  if (slides_.isEmpty()) {
    return;
  }
  // Blocks just built lay their cards out now, not later over the glide's first frame.
  for (const auto &[id, block] : blocks_) {
    if (QLayout *stack = block.container->layout()) {
      stack->activate();
    }
  }
  // Back to 0 first, so that moveSliding() below puts the cards at their old places at once
  // instead of showing them at home until the next frame.
  slid_.jumpTo(0);
  slid_.animateTo(1, glide_);
  moveSliding();
}

// Works in the container's coordinates; `away` is a difference, so it fits there unchanged. With a
// frame y of 112, 200 away and slid_ at 0.75, the card goes to 162.
void VirtualGridView::moveSliding() {
  const double left = 1 - slid_.value();
  for (const Slide &slide : slides_) {
    // Null once the card has been deleted, as when its block left the band during the glide.
    if (slide.card) {
      const PlacedFrame frame = placedFrameOf(slide.card);
      slide.card->move(int(std::round(frame.x + slide.away.x() * left)),
                       int(std::round(frame.y + slide.away.y() * left)));
    }
  }
  if (left <= 0) {
    slides_.clear();
  }
}

QList<qsizetype> VirtualGridView::builtBlocks() const {
  QList<qsizetype> ids;
  for (const auto &[id, block] : blocks_) {
    ids.append(id);
  }
  return ids;
}

QList<QWidget *> VirtualGridView::cards(qsizetype block) const {
  const auto found = blocks_.find(block);
  return found != blocks_.end() ? found->second.cards : QList<QWidget *>();
}

qsizetype VirtualGridView::firstCard(qsizetype block) const {
  const auto found = blocks_.find(block);
  return found != blocks_.end() ? found->second.placed.first : 0;
}

QWidget *VirtualGridView::cardFor(qsizetype index) const {
  for (const auto &[id, block] : blocks_) {
    const qsizetype position = index - block.placed.first;
    if (position >= 0 && position < block.cards.size()) {
      return block.cards.at(position);
    }
  }
  return nullptr;
}

int VirtualGridView::heightForWidth(int width) const {
  return int(std::ceil(std::min(geometryAt(width).totalHeight(), double(QWIDGETSIZE_MAX))));
}

// The height belongs to the width the grid has now, not to the minimum width returned beside it.
QSize VirtualGridView::sizeHint() const {
  const double width = LayoutMath::finiteOr(minWidth_, 0);
  return QSize(std::max(0, LayoutMath::pixel(width)),
               int(std::ceil(std::min(gridGeometry().totalHeight(), double(QWIDGETSIZE_MAX)))));
}

// The typed half must have stored the new items already, because rebuild() makes cards from them.
void VirtualGridView::itemsChanged(qsizetype count) {
  count_ = count;
  updateGeometry();
  rebuild();
  hoverChanged(); // an item that stayed built may have moved under the hovered one
}

void VirtualGridView::onBand(VisibleBand band) {
  band_ = band;
  // A scroll moves cards under a resting pointer, so the old hover no longer holds. Cleared first,
  // so that arriving cards are built without it.
  clearHover();
  rebuild();
}

void VirtualGridView::retire(QWidget *widget) {
  // Later: the pointer event that led here may be on its way through this widget.
  widget->hide();
  // Deleting a container takes its cards along, as they are its children.
  widget->deleteLater();
}

void VirtualGridView::rebuild() {
  const GridGeometry geometry = gridGeometry();
  const QList<GridGeometry::PlacedBlock> placed = geometry.place(band_);

  // Blocks that left the band, or that changed place, go.
  for (auto it = blocks_.begin(); it != blocks_.end();) {
    const auto stays = std::find_if(placed.cbegin(), placed.cend(),
                                    [&](const auto &p) { return p.id == it->first; });
    const Block &block = it->second;
    // The column count is compared too: four items in block 0 start at the same place either way,
    // but take two rows with 3 columns and one with 4.
    const bool same =
        stays != placed.cend() && *stays == block.placed && block.columns == geometry.columns();
    if (same) {
      ++it;
      continue;
    }
    retire(block.container);
    it = blocks_.erase(it);
  }

  // Blocks that arrive are built; those that stay keep their cards, resized to the width.
  for (const GridGeometry::PlacedBlock &p : placed) {
    auto [it, arrived] = blocks_.try_emplace(p.id);
    Block &block = it->second;
    // Set before build(), which reads the first index and the count from it.
    block.placed = p;
    if (arrived) {
      build(block, geometry);
    } else if (block.cardWidth != geometry.cardWidth() || block.inset != geometry.rowInset()) {
      block.cardWidth = geometry.cardWidth();
      block.inset = geometry.rowInset();
      for (qsizetype o = 0; o < block.cards.size(); ++o) {
        setPlacedFrame(block.cards.at(o),
                       PlacedFrame{geometry.cardFrame(o).x(), geometry.cardFrame(o).y(),
                                   geometry.cardWidth(), rowHeight_});
      }
    }
    const double inner = geometry.blockInnerHeight(p);
    const int top = LayoutMath::pixel(p.y);
    // Done for blocks that stay as well, since the grid's width may have changed. The height is
    // the difference of two converted edges, so the bottom lands where its own position says.
    block.container->setGeometry(0, top, width(), LayoutMath::pixel(p.y + inner) - top);
  }
}

void VirtualGridView::build(Block &block, const GridGeometry &geometry) {
  block.container = new QWidget(this);
  block.columns = geometry.columns();
  block.cardWidth = geometry.cardWidth();
  block.inset = geometry.rowInset();
  auto *stack = new PlacedStack(geometry.blockInnerHeight(block.placed), block.container);
  for (qsizetype o = 0; o < block.placed.count; ++o) {
    const qsizetype index = block.placed.first + o;
    const bool hovered = isHovered(index);
    QWidget *card = makeCard(index, hovered);
    const QRectF frame = geometry.cardFrame(o);
    setPlacedFrame(card, PlacedFrame{frame.x(), frame.y(), frame.width(), frame.height()});
    stack->addWidget(card);
    block.cards.append(card);
    block.flags.append(hovered);
  }
  // A child added to a parent that is already visible stays hidden until it is shown.
  block.container->show();
}

void VirtualGridView::hoverChanged() {
  for (auto &[id, block] : blocks_) {
    for (qsizetype o = 0; o < block.cards.size(); ++o) {
      const qsizetype index = block.placed.first + o;
      const bool hovered = isHovered(index);
      if (hovered == block.flags.at(o)) {
        continue;
      }
      // Stored before the card is told, because rebuildCard() reads the flag from here.
      block.flags[o] = hovered;
      if (!tellHovered(block.cards.at(o), index, hovered)) {
        // Built again with the new flag, in the same place.
        rebuildCard(block, o);
      }
    }
  }
}

void VirtualGridView::rebuildCard(Block &block, qsizetype offset) {
  QWidget *old = block.cards.at(offset);
  QWidget *card = makeCard(block.placed.first + offset, block.flags.at(offset));
  // The frame carries over from the old card, so the new one's later position in the layout's list
  // does not matter.
  setPlacedFrame(card, placedFrameOf(old));
  QLayout *stack = block.container->layout();
  stack->removeWidget(old);
  stack->addWidget(card);
  card->show();
  retire(old);
  block.cards[offset] = card;
}

void VirtualGridView::replaceCard(qsizetype index, QWidget *card) {
  for (auto &[id, block] : blocks_) {
    const qsizetype offset = index - block.placed.first;
    // The pointer check skips a card that was already made again from the new items, by rebuild()
    // or by a hover change, after the caller noted it.
    if (offset >= 0 && offset < block.cards.size() && block.cards.at(offset) == card) {
      rebuildCard(block, offset);
      return;
    }
  }
}

bool VirtualGridView::event(QEvent *event) {
  switch (event->type()) {
  case QEvent::HoverEnter:
  case QEvent::HoverMove: {
    const auto *hover = static_cast<QHoverEvent *>(event);
    // Mapped from the global position, and a point outside the grid counts as no item.
    const QPointF at = mapFromGlobal(hover->globalPosition());
    pointerAt(rect().contains(at.toPoint()) ? gridGeometry().indexAt(at) : std::nullopt);
    break;
  }
  case QEvent::HoverLeave:
    clearHover();
    break;
  case QEvent::Hide:
    // A hidden grid is under no pointer. Not now: it may be hiding on its way out, while its
    // parent walks its children.
    QTimer::singleShot(0, this, [this] {
      if (!isVisible()) {
        clearHover();
      }
    });
    break;
  default:
    break;
  }
  return QWidget::event(event);
}

void VirtualGridView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Columns and card width depend on the width alone, so a change of height needs no rebuild.
  if (event->size().width() != event->oldSize().width()) {
    width_ = event->size().width();
    rebuild();
  }
}

} // namespace vto
