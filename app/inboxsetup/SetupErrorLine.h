#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QWidget>

#include <optional>

namespace vto {

// The message under a setup field, in the caption style and the danger colour, wrapping onto
// as many lines as it needs. A new message fades in while it rises 3 points into place; with
// no message the line takes no room. Its text is the accessible name, so assistive tools read
// the failure next to the field.
class SetupErrorLine final : public QWidget {
  Q_OBJECT

public:
  explicit SetupErrorLine(bool animated = true, QWidget *parent = nullptr);

  const std::optional<QString> &message() const { return message_; }
  void setMessage(std::optional<QString> message);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool animated_;
  std::optional<QString> message_;
  AnimatedValue shown_;
};

} // namespace vto
