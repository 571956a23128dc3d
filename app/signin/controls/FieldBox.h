#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QWidget>

class QLineEdit;

namespace vto {

// The box of an entry of the sign-in card: a line editor without a frame inside a shape of
// translucent white whose fill and border brighten while the editor has the keyboard focus.
// The fields built on it choose the editor's font, hints and text handling.
class FieldBox : public QWidget {
public:
  QLineEdit *editor() const { return editor_; }
  // Holds the keyboard focus.
  bool isFocused() const { return focused_; }
  // The focused look now: 0 at rest, 1 focused.
  double focusLook() const { return focus_.value(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  // `height` points tall with corners of `radius`; the placeholder at `placeholderOpacity`.
  FieldBox(double height, double radius, double placeholderOpacity, QWidget *parent);

  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  QLineEdit *editor_;
  double height_;
  double radius_;
  bool focused_ = false;
  AnimatedValue focus_;
};

} // namespace vto
