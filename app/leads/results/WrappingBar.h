#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

namespace vto {

// A bar of two groups: the leading children from the left edge and the trailing ones against
// the right edge, `spacing` apart and centred on their line. A bar too narrow for all of them
// wraps instead of pushing its right end out of sight: a leading child that would run past the
// edge starts a new line, and the trailing group goes to the end of the last line, or onto a
// line of its own. A child wider than the bar is given the bar's width.
class WrappingBar final : public QLayout {
  Q_OBJECT

public:
  WrappingBar(int spacing, int lineSpacing, QWidget *parent = nullptr);
  ~WrappingBar() override;

  // Every line at least this tall, its children centred on it.
  void setMinimumLineHeight(int height);
  void addLeading(QWidget *widget);
  void addTrailing(QWidget *widget);

  // Where each shown child goes within `bounds`, leading ones first; the lines' bottom is
  // `bottom` when asked for.
  QList<QRect> place(const QRect &bounds, int *bottom = nullptr) const;

  void addItem(QLayoutItem *item) override;
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  int count() const override { return int(leading_.size() + trailing_.size()); }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect &rect) override;

private:
  QList<QLayoutItem *> shown() const;

  QList<QLayoutItem *> leading_;
  QList<QLayoutItem *> trailing_;
  int spacing_;
  int lineSpacing_;
  int minimumLineHeight_ = 0;
};

} // namespace vto
