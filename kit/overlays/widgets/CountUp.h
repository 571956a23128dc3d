#pragma once

#include "design/foundation/Tokens.h"
#include "overlays/widgets/Tween.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

// One whole number shown through the caller's format. The first time the number comes on
// screen it rolls in from 0: the digits that change roll upward to the target (downward for a
// negative one) in one 0.6 s move, with no numbers in between; under reduce motion, or for a
// target of 0, it simply shows. Later changes show at once. Without a value it shows "-" in
// the hint colour. The text stays on one line, shrinking to 60 % of its size to fit before it
// is cut. The number is kept and formatted as the exact integer, never through a floating
// value, so numbers at either end of the 64-bit range show as themselves.
class CountUp final : public QWidget {
  Q_OBJECT

public:
  using Formatter = std::function<QString(qint64)>;

  CountUp(std::optional<qint64> value, const QFont &font, const ThemedColor &color,
          Formatter format, QWidget *parent = nullptr);

  std::optional<qint64> value() const { return value_; }
  void setValue(std::optional<qint64> value);
  void setColor(const ThemedColor &color);

  // The text at rest: the formatted target, or "-" without a value.
  QString text() const;
  // The count-up has run (or was skipped) since the number last came on screen.
  bool hasRun() const { return ran_; }
  // How far the roll has come, 0 to 1; 1 when no roll is under way.
  double rollProgress() const;
  // The factor the text is drawn at to fit the width, 0.6 to 1.
  double fitScale() const;

  // The height the number is laid out at, known without measuring its text: a card places
  // the number by it before the number is drawn.
  int lineHeight() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void countUp();
  void updateAccessibleName();
  // The shown text's width in the font, measured once per text: the card asks for the hint at
  // every layout pass.
  double textWidth() const;

  std::optional<qint64> value_;
  QFont font_;
  ThemedColor color_;
  Formatter format_;
  int lineHeight_ = 0;
  mutable QString measuredText_;
  mutable std::optional<double> textWidth_;
  bool ran_ = false;
  // The text the roll leaves; the roll runs from it to the target's text.
  QString rollFrom_;
  bool rollUp_ = true;
  Tween roll_;
};

} // namespace vto
