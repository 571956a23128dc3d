#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class SetupInputBox;

// The message under a setup field, in the caption style and the danger colour, wrapping onto
// as many lines as it needs. A new message fades in while it rises 3 points into place; with
// no message the line takes no room. The box of its field shows the danger border meanwhile. Its
// text is the accessible name, so assistive tools read the failure next to the field.
class SetupErrorLine final : public QWidget {
  Q_OBJECT

public:
  // `box`, when given, shows the danger border for as long as a message shows.
  explicit SetupErrorLine(bool animated = true, SetupInputBox *box = nullptr,
                          QWidget *parent = nullptr);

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
  QPointer<SetupInputBox> box_;
  std::optional<QString> message_;
  AnimatedValue shown_;
};

} // namespace vto
