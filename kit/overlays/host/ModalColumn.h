#pragma once

#include <QLayout>
#include <QList>

namespace vto {

// The column of a modal panel: the header, the body and the optional footer, top to bottom,
// `spacing` apart. The header and the footer always keep their own heights; the body (the
// second item) gets its own height when the whole column fits under `maxHeight`, what is left
// otherwise, and never less than 80. Without a width to go by it measures at 520. The body's
// scroll view reaches 4 beyond its slot on every side, so that what its content draws at its
// edges (a focus ring) is not cut.
class ModalColumn final : public QLayout {
  Q_OBJECT

public:
  static constexpr int minimumBody = 80;
  static constexpr int bodyOutset = 4;
  static constexpr int openWidth = 520;

  ModalColumn(double maxHeight, double spacing, QWidget *parent = nullptr);
  ~ModalColumn() override;

  double maxHeight() const { return maxHeight_; }
  void setMaxHeight(double maxHeight);
  double columnSpacing() const { return spacing_; }

  // The height of each item in a column `width` wide (the layout's margins excluded).
  QList<int> heights(int width) const;

  void addItem(QLayoutItem *item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect &rect) override;

private:
  QList<QLayoutItem *> items_;
  double maxHeight_;
  double spacing_;
};

} // namespace vto
