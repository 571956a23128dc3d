#pragma once

#include "design/controls/StatePanel.h"

namespace vto {

// What a screen shows when a list has nothing in it: an icon on a soft brand disc, a title,
// an explanation that wraps as far as it needs, and an optional action (a `VtoButton`, say)
// with 8 more above it; in a centred column at most 420 wide.
class VtoEmptyState final : public StatePanel {
  Q_OBJECT

public:
  // The state takes ownership of `action`.
  VtoEmptyState(const QString &icon, const QString &title, const QString &text,
                QWidget *action = nullptr, QWidget *parent = nullptr);

  QWidget *action() const { return action_; }

private:
  QWidget *action_;
};

} // namespace vto
