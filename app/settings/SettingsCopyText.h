#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/Tokens.h"

#include <QString>

class QPainter;

namespace vto {

// A one-line value that copies itself to the clipboard on a click, cut in the middle when it
// is too wide, and its resting look that table rows paint. The settings tabs' own until the
// kit has a shared one.
class SettingsCopyText final : public VtoControl {
  Q_OBJECT

public:
  static constexpr int height = 26;
  // The room kept after the text for the copy mark.
  static constexpr double markRoom = 16;

  explicit SettingsCopyText(QWidget *parent = nullptr);

  const QString &text() const { return text_; }
  void setText(const QString &text);

  // The resting look in `bounds`: the text cut in the middle, `markRoom` kept after it.
  static void paintShell(QPainter &painter, const QRectF &bounds, const QString &text,
                         ColorScheme scheme);
  // The width the resting look asks for.
  static double shellWidth(const QString &text);

protected:
  void controlStateChanged() override { update(); }
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
};

} // namespace vto
