#pragma once

#include "design/controls/VtoControl.h"

namespace vto {

// The drafts review's round icon button: a 16-point icon on a card-coloured circle with a
// 1-point border, the whole circle clickable. Its label is its tooltip, below it, and its
// accessible name. Disabled, it is drawn at `disabledOpacity` and ignores clicks.
class CircleIcon final : public VtoControl {
  Q_OBJECT

public:
  CircleIcon(const QString &icon, double diameter, const QString &label, QWidget *parent = nullptr);

  QString iconKey() const { return icon_; }
  QString label() const { return label_; }
  void setDisabledOpacity(double opacity);
  // What the face is drawn at now.
  double faceOpacity() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString icon_;
  double diameter_;
  QString label_;
  double disabledOpacity_ = 0.5;
};

} // namespace vto
