#pragma once

#include <QAbstractButton>

namespace vto {

class TextBlock;

// One kind of inboxes in the new-project modal: an icon, a title over a wrapping explanation,
// and a check while chosen. Chosen, it is filled brand-soft and ringed in the brand colour;
// hovered, faintly tinted. The whole card is the click target.
class ModeOption final : public QAbstractButton {
  Q_OBJECT

public:
  ModeOption(const QString &title, const QString &text, const QString &icon,
             QWidget *parent = nullptr);

  bool isOn() const { return on_; }
  void setOn(bool on);
  bool isHovered() const { return hovered_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  QRect textArea(int width) const;

  QString icon_;
  TextBlock *title_;
  TextBlock *text_;
  bool on_ = false;
  bool hovered_ = false;
};

} // namespace vto
