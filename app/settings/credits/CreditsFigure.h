#pragma once

#include "design/foundation/Tokens.h"

#include <QFont>
#include <QWidget>

namespace vto {

// A number on one line with equal-width digits, so that figures keep their width as they
// change.
class CreditsFigure final : public QWidget {
public:
  CreditsFigure(QFont font, ThemedColor color, QWidget *parent = nullptr);
  const QString &text() const { return text_; }
  void setText(const QString &text);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QFont font_;
  ThemedColor color_;
  QString text_;
};

} // namespace vto
