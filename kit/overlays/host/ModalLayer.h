#pragma once

#include "overlays/host/Snapshot.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <vector>

namespace vto {

class AnimatedValue;
class ModalBox;
class Overlays;

// The entrance and exit of a modal panel: from 96 % scale, transparent and 16 below, to in
// place.
struct PopIn {
  static SnapshotLook look(bool active);
};

// Draws the model's modal over the page: a dimming backdrop and the panel, centred. A click
// on the backdrop, Escape anywhere in the panel and the panel's close button are its close
// action (`Overlays::close`); Return presses the panel's default button. While a panel shows
// it holds the keyboard: it takes focus, Tab stays inside it, and focus goes back where it
// was once the last panel has gone.
//
// A panel pops in over 0.3 s and out over 0.17 s; Qt cannot scale a live widget, so the
// layer draws a grab of the panel while it moves and shows the live panel once it is in
// place. With reduce motion on, panels come and go at once. A form a confirmation stands over
// leaves like any panel but stays alive, hidden, and pops back in when the model shows it
// again. Covers its parent; when nothing shows it is hidden and takes no clicks.
class ModalLayer final : public QWidget {
  Q_OBJECT

public:
  explicit ModalLayer(Overlays &overlays, QWidget *parent = nullptr);
  ~ModalLayer() override;

  // The panel of the modal on screen (also while it comes in), else none.
  ModalBox *panel() const;
  // The panel of that modal, shown, moving or kept hidden.
  ModalBox *panelFor(const QUuid &id) const;
  // No panel and no backdrop is moving.
  bool isSettled() const;
  double backdropOpacity() const;
  // Gives the keyboard to the panel on screen: to the field it had, else its first field,
  // else the panel itself.
  void focusPanel();

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct Panel;

  void follow();
  void followHeading();
  void place(Panel &panel);
  void settle();
  Panel *find(const QUuid &id) const;
  Panel *shown() const;
  void takeKeys(bool take);
  bool handleKey(QKeyEvent *event);
  void returnFocus();

  QPointer<Overlays> overlays_;
  std::vector<std::unique_ptr<Panel>> panels_;
  std::unique_ptr<AnimatedValue> backdrop_;
  QPointer<QWidget> returnFocus_;
  bool pressedOnBackdrop_ = false;
  bool keysTaken_ = false;
};

} // namespace vto
