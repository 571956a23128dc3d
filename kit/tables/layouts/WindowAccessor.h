#pragma once

#include <QWidget>

#include <functional>

namespace vto {

// An empty widget that hands the top-level window it sits in to `configure`, so that a view
// can adjust its window. The call comes on the next turn of the event loop after the widget
// is shown or moved to another parent, and after each `setConfigure`, once the widget is in
// its window; by then a widget that is gone, or in no window, calls nothing. `configure` may
// run many times for the same window and must be safe to repeat.
class WindowAccessor final : public QWidget {
  Q_OBJECT

public:
  explicit WindowAccessor(std::function<void(QWidget *window)> configure,
                          QWidget *parent = nullptr);

  // A new configuration; it runs like the first.
  void setConfigure(std::function<void(QWidget *window)> configure);

protected:
  bool event(QEvent *event) override;

private:
  void scheduleConfigure();

  std::function<void(QWidget *)> configure_;
};

} // namespace vto
