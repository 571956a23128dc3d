#pragma once

#include <QLayout>
#include <QList>

#include <optional>
#include <utility>

namespace vto {

// Two children next to each other, top-aligned, when the width given is at least `minWidth`;
// one above the other when it is narrower. The columns are equal, or the second is `trailing`
// wide; `spacing` parts the columns, and the children when stacked. Each child keeps its own
// height: the shorter one is not stretched. Only the first two children take part in columns;
// later ones get no room.
class SideBySide final : public QLayout {
public:
  SideBySide(double minWidth, double spacing, std::optional<double> trailing = std::nullopt,
             QWidget *parent = nullptr);
  ~SideBySide() override;

  // The two column widths for `width`; none (no width, or narrower than `minWidth`): stacked.
  std::optional<std::pair<double, double>> columns(std::optional<double> width) const;

  void addItem(QLayoutItem *item) override;
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  int count() const override { return int(items_.size()); }

  // Without a width the children stack: the widest child's width, the heights and the gaps.
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  void setGeometry(const QRect &rect) override;

private:
  // The child's height when given `width`.
  static int heightAt(QLayoutItem *item, int width);

  double minWidth_;
  double spacing_;
  std::optional<double> trailing_;
  QList<QLayoutItem *> items_;
};

} // namespace vto
