#include "overlays/host/TextEditing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace vto {

namespace {

// The editor that has the focus; a pointer that clears itself when the editor goes.
QPointer<QWidget> &editor() {
  static QPointer<QWidget> widget;
  return widget;
}

} // namespace

bool isEditableText(const QWidget *widget) {
  if (widget == nullptr || !widget->isEnabled()) {
    return false;
  }
  if (const auto *line = qobject_cast<const QLineEdit *>(widget)) {
    return !line->isReadOnly();
  }
  if (const auto *text = qobject_cast<const QTextEdit *>(widget)) {
    return !text->isReadOnly();
  }
  if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget)) {
    return !plain->isReadOnly();
  }
  if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget)) {
    return !spin->isReadOnly();
  }
  if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
    return combo->isEditable();
  }
  // Widgets of our own that take text ask for the input method, as Qt's editors do.
  return widget->testAttribute(Qt::WA_InputMethodEnabled) &&
         widget->inputMethodQuery(Qt::ImEnabled).toBool();
}

bool textEditingActive() {
  const QPointer<QWidget> &widget = editor();
  // Read afresh: an editor made read-only while focused no longer counts.
  return widget && isEditableText(widget);
}

void watchTextEditing() {
  static bool hooked = false;
  if (hooked || qApp == nullptr) {
    return;
  }
  hooked = true;
  editor() = QApplication::focusWidget();
  QObject::connect(qApp, &QApplication::focusChanged, qApp,
                   [](QWidget *, QWidget *now) { editor() = now; });
}

bool capsLockOn(const QKeyEvent &event) {
  // X11's LockMask in the core protocol's key state.
  constexpr quint32 xcbLockMask = 1U << 1;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    return false;
  }
  return (event.nativeModifiers() & xcbLockMask) != 0;
}

const QKeyEvent *firstKeyPress(const QObject *watched, const QEvent *event, const QWidget *window) {
  if (event->type() != QEvent::KeyPress || window == nullptr || !watched->isWidgetType()) {
    return nullptr;
  }
  const auto *widget = static_cast<const QWidget *>(watched);
  if (widget->window() != window) {
    return nullptr;
  }
  const QWidget *first =
      QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window;
  return widget == first ? static_cast<const QKeyEvent *>(event) : nullptr;
}

} // namespace vto
