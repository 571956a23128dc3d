#pragma once

#include <QLayout>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace vto {

// Children side by side in their order from the left, each at its own size, `spacing` apart;
// a child that would end past the right edge starts a new line `spacing` below, unless it is
// the first of its line. Lines are left-aligned and as tall as their tallest child, whose
// tops they share. For rows of chips and small tiles that wrap.
class FlowRow final : public QLayout {
  Q_OBJECT

public:
  // The size of children of these sizes in a row `width` wide (none: unbounded, all on one
  // line); without a finite width the row is as wide as its children and a spacing after
  // each of them.
  static QSizeF measure(const QList<QSizeF> &sizes, std::optional<double> width, double spacing);
  // Where each child goes within `bounds`.
  static QList<QRectF> place(const QList<QSizeF> &sizes, const QRectF &bounds, double spacing);

  explicit FlowRow(double spacing, QWidget *parent = nullptr);
  ~FlowRow() override;

  double rowSpacing() const { return spacing_; }

  void addItem(QLayoutItem *item) override;
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  int count() const override { return int(items_.size()); }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect &rect) override;

private:
  // The shown children and their own sizes.
  QList<QLayoutItem *> shownItems() const;
  static QList<QSizeF> sizesOf(const QList<QLayoutItem *> &items);

  QList<QLayoutItem *> items_;
  double spacing_;
};

} // namespace vto
