#pragma once

#include "design/foundation/AnimatedValue.h"
#include "tables/layouts/GridGeometry.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace vto {

// The untyped half of `VirtualGrid`: the geometry, the band, the blocks of real cards and the
// pointer. The typed half says which item a card shows and builds it.
class VirtualGridView : public QWidget {
  Q_OBJECT

public:
  ~VirtualGridView() override;

  // The grid at its width now; the width is 0 until the grid has been given one.
  GridGeometry gridGeometry() const { return geometryAt(width_); }
  std::optional<VisibleBand> band() const { return band_; }
  // The blocks built now, by block number, and the cards of one, in order.
  QList<qsizetype> builtBlocks() const;
  QList<QWidget *> cards(qsizetype block) const;
  // The index of the first item a built block shows.
  qsizetype firstCard(qsizetype block) const;
  // The card showing item `index`, when its block is built.
  QWidget *cardFor(qsizetype index) const;

  // Cards no wider than `width`, the row of them in the middle of the grid; none by default.
  void setMaxCardWidth(double width);
  // Another row height; with a glide, the built cards glide to their new places.
  void setRowHeight(double height);
  double rowHeight() const { return rowHeight_; }

  // When the items or the row height change, a card that stays glides from where it was
  // with `animation`, and one that goes fades out where it was; none (the default, or reduce
  // motion) places them at once. Items are told apart by the grid's key.
  void setGlide(std::optional<Animation> animation) { glide_ = animation; }
  // Whether cards are on their way now.
  bool isGliding() const { return !slides_.isEmpty(); }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

protected:
  VirtualGridView(double minWidth, double rowHeight, double spacing, QWidget *parent);

  // Starts following the band; the typed half calls it once it is built.
  void startReporting();
  // The items changed; blocks that change place are built again.
  void itemsChanged(qsizetype count);
  // Builds the card of item `index` again in its place, when `card` still shows it.
  void replaceCard(qsizetype index, QWidget *card);

  // Where the built cards stand now, by key, taken before a change that may move them; the
  // cards whose items `stays` says go fade out. Nothing without a glide.
  using Places = QHash<QString, QPointF>;
  Places placesBefore(const std::function<bool(qsizetype index, const QString &key)> &stays);
  // After the change: the built cards whose key stood elsewhere glide from there.
  void glideFrom(const Places &before);
  // The key of item `index`; none when the grid has no key.
  virtual std::optional<QString> keyOf(qsizetype index) const = 0;
  // The card under the pointer changed: the cards whose flag changed are told.
  void hoverChanged();

  virtual QWidget *makeCard(qsizetype index, bool hovered) = 0;
  // Tells a card its flag; false when the card has to be built again instead.
  virtual bool tellHovered(QWidget *card, qsizetype index, bool hovered) = 0;
  virtual bool isHovered(qsizetype index) const = 0;
  virtual void pointerAt(std::optional<qsizetype> index) = 0;
  virtual void clearHover() = 0;

  bool event(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  struct Block {
    QWidget *container = nullptr;
    GridGeometry::PlacedBlock placed;
    QList<QWidget *> cards;
    QList<bool> flags;
    qsizetype columns = 0;
    double cardWidth = 0;
    double inset = 0;
  };

  GridGeometry geometryAt(double width) const;
  void onBand(VisibleBand band);
  void rebuild();
  void build(Block &block, const GridGeometry &geometry);
  void rebuildCard(Block &block, qsizetype offset);
  bool glides() const;
  // Where a card of a block stands in the grid now, its glide included.
  QPointF standing(const Block &block, QWidget *card) const;
  QPointF home(const Block &block, QWidget *card) const;
  void moveSliding();
  static void retire(QWidget *widget);

  double minWidth_;
  double rowHeight_;
  double spacing_;
  double maxWidth_ = std::numeric_limits<double>::infinity();
  qsizetype count_ = 0;
  double width_ = 0;
  std::optional<VisibleBand> band_;
  std::map<qsizetype, Block> blocks_;
  VisibleBandReporter *reporter_ = nullptr;
  std::optional<Animation> glide_;
  // The cards on their way: how far from home each started.
  struct Slide {
    QPointer<QWidget> card;
    QPointF away;
  };
  QList<Slide> slides_;
  AnimatedValue slid_;
};

// How the cards of a `VirtualGrid` are made: `make` builds the card of an item, told whether
// it is under the pointer; `setHovered`, when given, tells a built card that its flag
// changed, else the card is built again with the new flag.
template <typename Item> struct GridCards {
  std::function<QWidget *(const Item &, bool hovered)> make;
  std::function<void(QWidget *card, bool hovered)> setHovered;
  // What tells items apart when they move, for the glide.
  std::function<QString(const Item &)> key;
};

// A long, evenly spaced grid of fixed-height cards inside a vertical scroll area: as many
// columns of at least `minWidth` as fit, the cards stretched to fill the row (up to a maximum
// width, when one is set). Real card
// widgets exist only for the blocks of five rows near the visible part, kept by block number
// while the block stays; one hover handler finds the card under the pointer by arithmetic and
// tells the cards whether they are hovered. Cards handle their own clicks.
template <typename Item> class VirtualGrid final : public VirtualGridView {
public:
  VirtualGrid(double minWidth, double rowHeight, double spacing, GridCards<Item> cards,
              QWidget *parent = nullptr)
      : VirtualGridView(minWidth, rowHeight, spacing, parent), cards_(std::move(cards)) {
    startReporting();
  }

  const QList<Item> &items() const { return items_; }
  void setItems(QList<Item> items) {
    std::optional<QSet<QString>> kept;
    const Places before = placesBefore([&](qsizetype index, const QString &key) {
      if (index < items.size() && cards_.key(items.at(index)) == key) {
        return true;
      }
      if (!kept) {
        kept.emplace();
        for (const Item &item : items) {
          kept->insert(cards_.key(item));
        }
      }
      return kept->contains(key);
    });
    // A card whose item changed is built again, alone; the others stay. Blocks that change
    // place are built again as a whole by the layout.
    QList<std::pair<qsizetype, QWidget *>> changed;
    for (qsizetype block : builtBlocks()) {
      const QList<QWidget *> built = cards(block);
      const qsizetype first = firstCard(block);
      for (qsizetype i = first; i < first + built.size(); ++i) {
        if (i < items.size() && !(items.at(i) == items_.at(i))) {
          changed.append({i, built.at(i - first)});
        }
      }
    }
    items_ = std::move(items);
    if (hovered_ && !items_.contains(*hovered_)) {
      hovered_.reset();
    }
    itemsChanged(items_.size());
    for (const auto &[index, card] : changed) {
      replaceCard(index, card);
    }
    glideFrom(before);
  }

  // The item under the pointer.
  const std::optional<Item> &hovered() const { return hovered_; }

protected:
  QWidget *makeCard(qsizetype index, bool hovered) override {
    return cards_.make ? cards_.make(items_.at(index), hovered) : new QWidget;
  }
  bool tellHovered(QWidget *card, qsizetype, bool hovered) override {
    if (!cards_.setHovered) {
      return false;
    }
    cards_.setHovered(card, hovered);
    return true;
  }
  std::optional<QString> keyOf(qsizetype index) const override {
    if (!cards_.key) {
      return std::nullopt;
    }
    return cards_.key(items_.at(index));
  }
  bool isHovered(qsizetype index) const override {
    return hovered_ && items_.at(index) == *hovered_;
  }
  void pointerAt(std::optional<qsizetype> index) override {
    std::optional<Item> under = index ? std::optional<Item>(items_.at(*index)) : std::nullopt;
    if (under == hovered_) {
      return;
    }
    hovered_ = std::move(under);
    hoverChanged();
  }
  void clearHover() override {
    if (hovered_) {
      hovered_.reset();
      hoverChanged();
    }
  }

private:
  GridCards<Item> cards_;
  QList<Item> items_;
  std::optional<Item> hovered_;
};

} // namespace vto
