#pragma once

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace vto {

// True while an editable text widget of the app holds the keyboard focus (a field, a search
// box, a text editor): single-key commands stand aside then. It follows the application's
// focus from the first `watchTextEditing()` on, so it is already true when the first key
// reaches a field, and false once the field loses the focus or goes away.
bool textEditingActive();
// Hooks the flag to the application's focus changes, once per process; later calls do nothing.
void watchTextEditing();
// Whether `widget` takes typed text now.
bool isEditableText(const QWidget *widget);
// Whether Caps Lock was on for this key event. Qt's modifiers carry no Caps Lock, so it is
// read from the native modifiers where the platform gives them (the lock bit under xcb);
// elsewhere it counts as off.
bool capsLockOn(const QKeyEvent &event);
// For an application-wide key filter: `event` as a key press when it is one, goes to `window`
// and `watched` is its first stop, the focused widget (or the window when nothing has focus).
// A key travels up from there to the parents, so it is a command only once. Null otherwise.
const QKeyEvent *firstKeyPress(const QObject *watched, const QEvent *event, const QWidget *window);

} // namespace vto
