#pragma once

#include <QWidget>

#include <functional>

namespace vto {

// The face of a card's menu button: the ellipsis in a 28-point box, brighter while the menu is
// open, on a faint square while the menu is open or `cardHovered` says the card is under the
// pointer. It takes no pointer events; the button around it does. The card repaints it when its
// hover changes; the button's `openChanged` goes to `setOpen`.
class CardMenuFace final : public QWidget {
  Q_OBJECT

public:
  static constexpr int box = 28;

  explicit CardMenuFace(std::function<bool()> cardHovered, QWidget *parent = nullptr);

  bool isOpen() const { return open_; }
  void setOpen(bool open);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  std::function<bool()> cardHovered_;
  bool open_ = false;
};

} // namespace vto
