#include "overlays/host/SelectionKeys.h"

#include "overlays/host/TextEditing.h"

#include <QKeyEvent>

namespace vto {

namespace {

// The modifiers that tell keys apart here; the keypad flag is not one of them.
constexpr Qt::KeyboardModifiers selectionKeyModifiers = Qt::ShiftModifier | Qt::ControlModifier |
                                                        Qt::AltModifier | Qt::MetaModifier |
                                                        Qt::GroupSwitchModifier;

// Qt's key, or the Latin keysym the platform reports for it.
bool selectionKeyIsA(const QKeyEvent &event) {
  const quint32 native = event.nativeVirtualKey();
  return event.key() == Qt::Key_A || native == 'a' || native == 'A';
}

} // namespace

SelectionKey selectionKeyOf(const QKeyEvent &event) {
  const Qt::KeyboardModifiers held = event.modifiers() & selectionKeyModifiers;
  if (capsLockOn(event)) {
    return SelectionKey::none;
  }
  if (held == Qt::ControlModifier && selectionKeyIsA(event)) {
    return SelectionKey::selectAll;
  }
  if (held == Qt::NoModifier && event.key() == Qt::Key_Escape) {
    return SelectionKey::clear;
  }
  return SelectionKey::none;
}

} // namespace vto
