#pragma once

#include "design/controls/VtoControl.h"

namespace vto {

// A capsule button of the drafts review holding one short text: the skip reasons and the
// teach banner's Undo. 28 high, 12 in at the sides, outlined by a 1-point border; the whole
// capsule is clickable. Its text is its accessible name.
class DraftChip final : public VtoControl {
  Q_OBJECT

public:
  explicit DraftChip(const QString &text, QWidget *parent = nullptr);

  QString text() const { return text_; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
};

} // namespace vto
