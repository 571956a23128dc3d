/*
 * Checks two keyboard questions: whether a widget takes typed text at the moment, and whether Caps
 * Lock is on during a key press. The first runs over a table of standard Qt editors in their
 * editable, read-only and disabled states, plus a custom widget; the second compares two key
 * events that differ only in their native modifier bits.
 */
#include "overlays/host/TextEditing.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vto {
namespace texteditingtest {

// A widget of our own that takes typed text the way Qt's editors announce it.
class OwnEditor final : public QWidget {
public:
  // A custom widget has to announce itself: the attribute turns input methods on for it, and the
  // query below answers ImEnabled with true. Other queries go to the base class.
  OwnEditor() { setAttribute(Qt::WA_InputMethodEnabled); }
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    return query == Qt::ImEnabled ? QVariant(true) : QWidget::inputMethodQuery(query);
  }
};

TEST(TextEditing, TellsWhichWidgetsTakeTypedTextNow) {
  struct Case {
    const char *name;
    // A factory and not a widget, so each widget is created when its row runs.
    std::function<QWidget *()> make;
    bool editable;
  };
  const Case cases[] = {
      {"a line edit", [] { return new QLineEdit; }, true},
      {"a read-only line edit",
       [] {
         auto *line = new QLineEdit;
         line->setReadOnly(true);
         return line;
       },
       false},
      {"a disabled line edit",
       [] {
         auto *line = new QLineEdit;
         line->setEnabled(false);
         return line;
       },
       false},
      {"a text edit", [] { return new QTextEdit; }, true},
      {"a read-only text edit",
       [] {
         auto *text = new QTextEdit;
         text->setReadOnly(true);
         return text;
       },
       false},
      {"a plain text edit", [] { return new QPlainTextEdit; }, true},
      {"a spin box", [] { return new QSpinBox; }, true},
      {"an editable combo box",
       [] {
         auto *combo = new QComboBox;
         combo->setEditable(true);
         return combo;
       },
       true},
      {"a plain combo box", [] { return new QComboBox; }, false},
      {"a label", [] { return new QLabel(QStringLiteral("Text")); }, false},
      {"an editor of our own", [] { return new OwnEditor; }, true},
  };
  for (const Case &c : cases) {
    // Owns the widget for one pass of the loop, as it has no parent to delete it.
    const std::unique_ptr<QWidget> widget(c.make());
    EXPECT_EQ(isEditableText(widget.get()), c.editable) << c.name;
  }
  // Null is a valid argument and counts as not editable, as when no widget has the focus.
  EXPECT_FALSE(isEditableText(nullptr));
}

} // namespace texteditingtest
} // namespace vto

namespace vto {
namespace textediting_capslock {

TEST(TextEditing, CapsLockIsReadOnlyFromThePlatformThatGivesIt) {
  // The lock bit of X11's key state; other platforms carry no such bit.
  const QKeyEvent locked(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, 0, 0, 1U << 1,
                         QStringLiteral("a"));
  // Same key, modifiers and text as the event above, so the native bit is the only thing that can
  // change the answer.
  const QKeyEvent plain(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, 0, 0, 0,
                        QStringLiteral("a"));
  // The expectation follows the platform the tests run on: under xcb the bit must be recognised,
  // elsewhere the same event must read as not locked.
  const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
  EXPECT_EQ(capsLockOn(locked), xcb);
  EXPECT_FALSE(capsLockOn(plain));
}

} // namespace textediting_capslock
} // namespace vto
