#pragma once

#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Motion.h"
#include "models/migration/MigrationBody.h"

#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QVBoxLayout;

namespace vto {

class Clock;
class VtoButton;

// The rounded panel under the move-out flow's status line: the flow puts the wire of the pair
// in it, then either the confirmation step or what the preview says would move. It comes in
// fading and rising 4 points.
class MoveOutPanel final : public QWidget {
public:
  static constexpr Animation motion{0.16, Motion::easeInOut};

  explicit MoveOutPanel(QWidget *parent);

  QVBoxLayout *column() const { return column_; }
  // The preview the pieces show.
  std::optional<MigrationPreview> shown;

  // Removes every piece.
  void clear();
  void appear();
  // Adds what `preview` would move: the counts, sample addresses, the inboxes that cannot move
  // yet and why, a warning when the other side lacks room, and the move button (loading while
  // `asking`), which comes back; none when nothing can move.
  VtoButton *addDetails(const MigrationPreview &preview, Clock &clock, bool asking);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  // While it comes in, the pieces stand lower and the whole is see-through.
  void place();

  QVBoxLayout *column_;
  QGraphicsOpacityEffect *fade_;
  AnimatedValue shownness_;
};

} // namespace vto
