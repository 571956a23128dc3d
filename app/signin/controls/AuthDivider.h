#pragma once

#include <QWidget>

namespace vto {

// The "or" line above the Google button: two faint lines sharing the width the word leaves.
class AuthDivider final : public QWidget {
  Q_OBJECT

public:
  explicit AuthDivider(QWidget *parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;
};

} // namespace vto
