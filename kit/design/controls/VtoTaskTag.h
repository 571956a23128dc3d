#pragma once

#include "design/foundation/TextLine.h"

#include <QWidget>

namespace vto {

class RepeatingAnimation;

// A compact status line: a 14-pixel marker (an empty ring when idle, the loading ring while
// live, a check disc when done) and an upper-case label that looks the same in every state.
class VtoTaskTag final : public QWidget {
  Q_OBJECT

public:
  enum class State { idle, live, done };

  explicit VtoTaskTag(const QString &text, State state = State::idle, QWidget *parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString &text);
  State state() const { return state_; }
  void setState(State state);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
  State state_;
  RepeatingAnimation *spin_;
  // The label keeps its shaping from paint to paint.
  TextLine label_;
};

} // namespace vto
