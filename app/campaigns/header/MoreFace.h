#pragma once

#include <QWidget>

namespace vto {

// A painted piece of an open campaign's header.
namespace campaignview {

// The More menu's face: an ellipsis in a square that darkens while the menu is open.
class MoreFace final : public QWidget {
public:
  explicit MoreFace(QWidget *parent = nullptr);

  void setOpen(bool open);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool open_ = false;
};

} // namespace campaignview
} // namespace vto
