#pragma once

#include <QWidget>

namespace vto {

// The round mark at either end of the flow: an icon in a small circle, with a tooltip below.
class FlowMark final : public QWidget {
  Q_OBJECT

public:
  FlowMark(const QString &icon, const QString &tip, QWidget *parent = nullptr);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  QString icon_;
  bool hover_ = false;
};

} // namespace vto
