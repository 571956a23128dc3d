#pragma once

#include <QDBusConnection>
#include <QPointF>
#include <QWidget>

#include <functional>

class QWindow;

namespace vto {

// An invisible area that stands in for the title bar of a window drawn without one: pressing
// and dragging it moves the window (through the window system, once per press), and a double
// click does what the desktop's title-bar setting asks: "minimize" minimises, "none" does
// nothing, and anything else, or no setting at all, maximises the window or restores it. The
// setting is read from the desktop portal at each double click.
class TitleBarZone final : public QWidget {
  Q_OBJECT

public:
  explicit TitleBarZone(QWidget *parent = nullptr);

  // Where the setting is read: the desktop portal's Settings on the session bus unless told
  // otherwise.
  void setPortal(QDBusConnection bus, const QString &service);
  // How a move is asked of the window system; the window's own system move by default.
  void setMoveRequest(std::function<void(QWindow *)> request);

  // A press that may still start a move.
  bool hasPress() const { return press_; }

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  // The top-level window the zone sits in, once it exists on screen.
  QWidget *hostWindow() const;
  void runDoubleClickAction();

  QDBusConnection bus_;
  QString service_;
  std::function<void(QWindow *)> moveRequest_;
  bool press_ = false;
  QPointF pressAt_;
};

} // namespace vto
