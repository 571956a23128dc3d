#pragma once

#include "core/UpdaterState.h"

#include "design/controls/VtoControl.h"

#include <QColor>

namespace vto {

class LoadingRing;

// The sidebar's card for a new app version: a light card with dark ink in both schemes that
// says whether an update can be fetched, waits for a restart, or is being installed, and runs
// the updater's primary action on a click (`clicked()`; disabled while installing). In the rail
// it shrinks to a 44-point circle with its glyph only, and says the rest in a tooltip.
class UpdateBox final : public VtoControl {
  Q_OBJECT

public:
  static constexpr double railSide = 44;

  UpdateBox(UpdaterState state, bool collapsed, QColor ink, QWidget *parent = nullptr);

  const UpdaterState &state() const { return state_; }
  void setState(UpdaterState state);
  bool isCollapsed() const { return collapsed_; }
  void setCollapsed(bool collapsed);

  // The texts of a state: "Update available" over "Click to get version 2.1", and so on.
  static QString title(const UpdaterState &state);
  static QString detail(const UpdaterState &state);
  // The card's fill now: white, or a light grey in the dark scheme while not hovered.
  QColor fill() const;
  // The height the card takes at a width.
  int heightFor(bool collapsed) const;
  LoadingRing *spinner() const { return spinner_; }
  // How far the card has come in (0 gone, 1 shown); it is drawn at that opacity.
  double presence() const { return presence_; }
  void setPresence(double presence);

  QSize sizeHint() const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void follow();
  QRectF glyphBox() const;

  UpdaterState state_;
  bool collapsed_;
  QColor ink_;
  LoadingRing *spinner_;
  double presence_ = 1;
};

} // namespace vto
