#pragma once

class QKeyEvent;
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

} // namespace vto
