#pragma once

#include "design/foundation/Tokens.h"

#include <QString>
#include <QWidget>

namespace vto {

// One line icon of the set in a themed colour, `size` square.
class CardIcon final : public QWidget {
  Q_OBJECT

public:
  // The line width of the card's icons, which its copy button draws with too.
  static constexpr double stroke = 2;

  CardIcon(QString key, double size, ThemedColor color, QWidget *parent = nullptr);
  void set(QString key, ThemedColor color);
  QString key() const { return key_; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString key_;
  double size_;
  ThemedColor color_;
};

} // namespace vto
