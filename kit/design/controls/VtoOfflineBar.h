#pragma once

#include <QWidget>

namespace vto {

// The strip shown above cached data while the service cannot be reached: a "wifi-off" icon and
// "You’re offline. Showing saved data." centred on the warning tint, at least 36 high.
class VtoOfflineBar final : public QWidget {
  Q_OBJECT

public:
  explicit VtoOfflineBar(QWidget *parent = nullptr);

  static QString message();

  // Too narrow for one line, the message wraps and the bar grows; it is never cut.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  // The message's size when wrapped within `width` of the bar.
  QSizeF textSize(double width) const;
};

} // namespace vto
