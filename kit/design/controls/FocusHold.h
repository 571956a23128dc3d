#pragma once

class QWidget;

namespace vto {

// Qt hands the keyboard focus of a widget that is disabled or hidden to the next control of
// the window's chain, which may lie anywhere in the window (a switcher, another row, a copy
// button). Callers that are about to disable or hide a widget move the focus to a holder of
// their own first, where the user was working.

// Moves the focus to `holder` when it lies in `going` (the widget or one of its children).
// The move keeps a control's mark of focus that came from the keyboard, so the focus ring
// shows again when the focus is given back. True when the focus moved.
bool takeFocusFrom(const QWidget *going, QWidget *holder);

} // namespace vto
