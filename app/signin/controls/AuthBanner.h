#pragma once

#include <QWidget>

namespace vto {

// The red notice above a step's fields that shows the sign-in error: an alert icon and the
// message, wrapped onto as many lines as it needs and never cut short. The message is plain
// text, shown as it is given.
class AuthBanner final : public QWidget {
  Q_OBJECT

public:
  explicit AuthBanner(const QString &message = {}, QWidget *parent = nullptr);

  QString message() const { return message_; }
  void setMessage(const QString &message);

  // Where the icon and the text are drawn, for a banner of `width`.
  QRectF iconFrame(double width) const;
  QRectF textFrame(double width) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString message_;
};

} // namespace vto
