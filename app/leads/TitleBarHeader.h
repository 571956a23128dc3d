#pragma once

#include <QWidget>

namespace vto {

class TitleBarZone;

// The 64-high header row of a leads screen, which doubles as the window's title bar: the
// window's drag area lies behind the row's controls.
class TitleBarHeader final : public QWidget {
  Q_OBJECT

public:
  static constexpr int headerHeight = 64;

  explicit TitleBarHeader(QWidget *parent = nullptr);

  TitleBarZone *zone() const { return zone_; }

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  TitleBarZone *zone_;
};

} // namespace vto
