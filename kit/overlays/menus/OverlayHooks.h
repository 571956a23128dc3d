#pragma once

class QWidget;

namespace vto {

class OverlayHost;

// Fills the controls' hooks that the overlays serve, once when the app starts (before the
// first control is made): `ControlHooks::showMenu` opens a select's menu under it in the
// menu layer, and `ControlHooks::tooltip` gives a control its hover tooltip (`vtoTooltip`).
// It also lets assistive technology read the rows menus and the command palette paint.
// The hooks hold no window: each finds the host of its control's own window when it acts, so
// a window made anew finds its own.
void installOverlayHooks();
// Empties the hooks again.
void removeOverlayHooks();

// The overlay host of the window `widget` lies in: the one around it, else the window's own.
// Anchors measured in it agree with the menu and tooltip layers whatever sits above the host
// in the window (its menu bar).
OverlayHost *hostOf(const QWidget *widget);

} // namespace vto
