#pragma once

#include "leads/card/LeadCard.h"

#include <QList>
#include <QWidget>

namespace vto {

class SelectableText;

// Many label and value rows, painted: the record's extra fields, which may run to thousands.
// They look as the card's field rows do (the label 110 wide and muted, the value of up to
// three lines); pressing on a value puts a real selectable text over it, so it can be
// selected and copied like the others.
class PaintedFieldRows final : public QWidget {
  Q_OBJECT

public:
  explicit PaintedFieldRows(QList<LeadCard::Field> fields, QWidget *parent = nullptr);
  const QList<LeadCard::Field> &fields() const { return fields_; }
  // Where row `index`'s value is drawn at the current width.
  QRect valueRect(qsizetype index) const;
  // The selectable text over a pressed value; none before a press.
  SelectableText *selector() const { return selector_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // Sends a pointer event on to the selectable text, in its coordinates.
  void forward(QMouseEvent *event);
  // Row tops and heights at `width`, kept for the last width asked.
  struct Layout {
    int width = -1;
    QList<double> tops;
    QList<double> heights;
    double height = 0;
  };
  const Layout &layoutFor(int width) const;
  qsizetype rowAt(double y) const;

  QList<LeadCard::Field> fields_;
  // Each value's advance on one line (infinite for one with a line break), measured once.
  mutable QList<double> advances_;
  mutable Layout layout_;
  SelectableText *selector_ = nullptr;
  qsizetype selected_ = -1;
};

} // namespace vto
