#pragma once

#include "tables/layouts/SectionsGeometry.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace vto {

// The untyped half of `VirtualSections`: the geometry, the band, the placed blocks, pointer
// and click handling, painting and the one hovered-row widget. The typed half says which
// item a row holds and how it looks.
class VirtualSectionsView : public QWidget {
  Q_OBJECT

public:
  ~VirtualSectionsView() override;

  const SectionsGeometry &sectionsGeometry() const { return geometry_; }
  // The band last reported; none before the first report.
  std::optional<VisibleBand> band() const { return band_; }
  // The sections and blocks of the last pass; the blocks in slot order.
  const SectionsGeometry::Placement &placement() const { return placement_; }
  // The real widget standing for the row under the pointer, and that row; none while no row
  // in the band is hovered.
  QWidget *hoveredRowWidget() const { return hoveredWidget_; }
  std::optional<SectionRow> hoveredRowPosition() const { return widgetRow_; }
  // The row at height `y`, by arithmetic over every section.
  std::optional<SectionRow> positionAt(double y) const { return geometry_.rowAt(y); }
  // Where a row is drawn.
  QRectF rowRect(const SectionsGeometry::PlacedBlock &block, qsizetype k) const;

  QSize sizeHint() const override;

signals:
  // The row under the pointer changed (also to none), or its widget was made again: what
  // follows a hover, such as a fill fading out of the row left, starts here.
  void hoveredRowChanged();

protected:
  VirtualSectionsView(double rowHeight, double gap, QWidget *parent);

  // Starts following the band; the typed half calls it once it is built.
  void startReporting();
  // New rows: places the blocks again and rebuilds the hovered row's widget.
  void setRowCounts(QList<qsizetype> counts);
  // The hovered row changed: its widget is rebuilt and both rows repaint.
  void hoverChanged();

  virtual void paintBackdrop(QPainter &painter, const QRectF &rect) = 0;
  virtual void paintRow(QPainter &painter, SectionRow row, const QRectF &rect) = 0;
  virtual QWidget *makeHoveredRow(SectionRow row) = 0;
  virtual bool isHovered(SectionRow row) const = 0;
  // The pointer is over `row` (none: over no row); the typed half compares identities.
  virtual void pointerAt(std::optional<SectionRow> row) = 0;
  // The pointer left, or the band changed: the hover clears without a callback.
  virtual void clearHover() = 0;
  virtual void tapped(SectionRow row, double x) = 0;

  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void onBand(VisibleBand band);
  void replace();

  SectionsGeometry geometry_;
  BlockSlots<SectionBlock> recycled_;
  std::optional<VisibleBand> band_;
  SectionsGeometry::Placement placement_;
  VisibleBandReporter *reporter_ = nullptr;
  QPointer<QWidget> hoveredWidget_;
  std::optional<SectionRow> widgetRow_;
  bool pressed_ = false;
};

// How the rows of a `VirtualSections` look: the painter of each row not under the pointer,
// the widget built for the row under it (over the row, with its buttons), and the painter of
// a section's backdrop, drawn behind its rows.
template <typename Item> struct SectionRowsLook {
  std::function<void(QPainter &, const Item &, const QRectF &)> paintRow;
  std::function<QWidget *(const Item &)> hoveredRow;
  std::function<void(QPainter &, const QRectF &)> paintBackdrop;
};

// A long list of fixed-height rows in sections, inside a vertical scroll area. Only the rows
// of the blocks of three near the visible part are drawn, each section on its backdrop, the
// sections `gap` apart. One hover and one click handler for the whole list find the row under
// the pointer by arithmetic; `onHover` hears of each new row under the pointer and `onTap` of
// a click on a row with its x. Rows are identified by their item's `id`.
template <typename Item> class VirtualSections final : public VirtualSectionsView {
public:
  using Id = std::remove_cvref_t<decltype(std::declval<const Item &>().id)>;

  VirtualSections(double rowHeight, double gap, SectionRowsLook<Item> look,
                  QWidget *parent = nullptr)
      : VirtualSectionsView(rowHeight, gap, parent), look_(std::move(look)) {
    startReporting();
  }

  const QList<QList<Item>> &sections() const { return sections_; }
  void setSections(QList<QList<Item>> sections) {
    sections_ = std::move(sections);
    QList<qsizetype> counts;
    counts.reserve(sections_.size());
    for (const QList<Item> &section : std::as_const(sections_)) {
      counts.append(section.size());
    }
    setRowCounts(std::move(counts));
  }

  // New items in the same sections of the same sizes (a poll): only the rows whose item
  // changed repaint, and the hovered row's widget is rebuilt only when its item changed. Any
  // other change of shape is `setSections`.
  void updateSections(QList<QList<Item>> sections) {
    bool sameShape = sections.size() == sections_.size();
    for (qsizetype i = 0; sameShape && i < sections.size(); ++i) {
      sameShape = sections.at(i).size() == sections_.at(i).size();
    }
    if (!sameShape) {
      setSections(std::move(sections));
      return;
    }
    const QList<QList<Item>> old = std::exchange(sections_, std::move(sections));
    bool hoveredChanged = false;
    for (const SectionsGeometry::PlacedBlock &block : placement().blocks) {
      for (qsizetype k = 0; k < block.count; ++k) {
        const SectionRow row{block.block.section, block.first + k};
        const Item &before = old.at(row.section).at(row.row);
        if (before == item(row)) {
          continue;
        }
        update(rowRect(block, k).toAlignedRect());
        hoveredChanged =
            hoveredChanged || (hovered_ && (before.id == *hovered_ || item(row).id == *hovered_));
      }
    }
    if (hoveredChanged) {
      hoverChanged();
    }
  }

  void setOnHover(std::function<void(const Item &)> onHover) { onHover_ = std::move(onHover); }
  void setOnTap(std::function<void(const Item &, double x)> onTap) { onTap_ = std::move(onTap); }

  // The identifier of the row under the pointer.
  const std::optional<Id> &hovered() const { return hovered_; }
  // The row at height `y`.
  std::optional<Item> rowAt(double y) const {
    const std::optional<SectionRow> position = positionAt(y);
    return position ? std::optional<Item>(item(*position)) : std::nullopt;
  }

protected:
  void paintBackdrop(QPainter &painter, const QRectF &rect) override {
    if (look_.paintBackdrop) {
      look_.paintBackdrop(painter, rect);
    }
  }
  void paintRow(QPainter &painter, SectionRow row, const QRectF &rect) override {
    if (look_.paintRow) {
      look_.paintRow(painter, item(row), rect);
    }
  }
  QWidget *makeHoveredRow(SectionRow row) override {
    return look_.hoveredRow ? look_.hoveredRow(item(row)) : nullptr;
  }
  bool isHovered(SectionRow row) const override { return hovered_ && item(row).id == *hovered_; }
  void pointerAt(std::optional<SectionRow> row) override {
    std::optional<Item> under = row ? std::optional<Item>(item(*row)) : std::nullopt;
    std::optional<Id> id = under ? std::optional<Id>(under->id) : std::nullopt;
    if (id == hovered_) {
      return;
    }
    hovered_ = std::move(id);
    hoverChanged();
    if (under && onHover_) {
      onHover_(*under);
    }
  }
  void clearHover() override {
    if (hovered_) {
      hovered_.reset();
      hoverChanged();
    }
  }
  void tapped(SectionRow row, double x) override {
    if (onTap_) {
      const Item under = item(row);
      onTap_(under, x);
    }
  }

private:
  const Item &item(SectionRow row) const { return sections_.at(row.section).at(row.row); }

  SectionRowsLook<Item> look_;
  QList<QList<Item>> sections_;
  std::function<void(const Item &)> onHover_;
  std::function<void(const Item &, double)> onTap_;
  std::optional<Id> hovered_;
};

} // namespace vto
