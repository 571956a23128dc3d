#pragma once

#include "overlays/host/Snapshot.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <vector>

namespace vto {

class Toasts;
class ToastPill;

// A toast coming in: from transparent, 97 %, 14 below and blurred by 2, to in place.
struct ToastIn {
  static SnapshotLook look(bool active);
};

// A toast leaving: to transparent, 98 % and 24 to the right.
struct ToastOut {
  static SnapshotLook look(bool active);
};

// Draws the toast queue in the bottom-right corner of its parent, newest at the bottom, 8
// apart, 20 from the edges, at most 480 wide. Changes of the list move the pills over 0.38 s;
// a new pill comes in with `ToastIn`, a removed one leaves with `ToastOut` (drawn from a grab,
// and taking no clicks from the moment it leaves). With reduce motion on, pills appear and
// go at once.
//
// The stack covers its parent and takes no clicks itself: the pills are live widgets beside
// it, so a click beside them reaches the page. It draws their shadows and their pictures
// while they move; `raiseAll()` keeps them above it.
class ToastStack final : public QWidget {
  Q_OBJECT

public:
  static constexpr double padding = 20;
  static constexpr double spacing = 8;
  static constexpr double widest = 480;

  // `parent` holds the pills too.
  ToastStack(Toasts &center, QWidget *parent);
  ~ToastStack() override;

  // Raises the stack, then its pills above it.
  void raiseAll();

  // The live pills, oldest first.
  QList<ToastPill *> pills() const;
  ToastPill *pillFor(const QUuid &id) const;
  // Nothing moves.
  bool isSettled() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  struct Entry;

  void follow();
  void layOut();
  void settle();
  QRectF frameOf(const Entry &entry) const;

  QPointer<Toasts> center_;
  std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace vto
