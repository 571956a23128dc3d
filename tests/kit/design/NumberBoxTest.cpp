/*
 * Drives a number box through its inner line editor, by whole inserts and by single key clicks,
 * and checks the text it settles on. Going through box->field()->editor() puts the input through
 * the same filtering as a user's edits, and the outcome is read back from box->text(). Other
 * checks cover the textChanged signal, the placeholder, the caret and the dimming of a disabled
 * row. Each box is a child of a window on the stack, which deletes it when the scope ends.
 */
#include "ControlTestSupport.h"

#include "design/controls/NumberBox.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoTextField.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace vto;

namespace numberboxtest {

using NumberBoxTest = test::ControlTest;

struct Case {
  const char *name;
  QString typed;
  qint64 max;
  QString text;
};

// Each case is pasted into an empty box, as one edit. Whatever goes, nothing says why: the
// only words the box shows are its unit.
TEST_F(NumberBoxTest, KeepsTheFirstFiveNumeralsReadAsAsciiDigitsUpToItsMaximum) {
  // Stray characters go before the maximum applies: "1 200" becomes 1200, then 500. A numeral that
  // is not an ASCII digit does not simply drop out: with one half after 12 the whole entry is
  // expected to read 0.
  const Case cases[] = {
      {"a number", QStringLiteral("12"), 2000, QStringLiteral("12")},
      {"a decimal point", QStringLiteral("3.5"), 2000, QStringLiteral("35")},
      {"a minus sign", QStringLiteral("-3"), 2000, QStringLiteral("3")},
      {"an exponent", QStringLiteral("1e3"), 2000, QStringLiteral("13")},
      {"letters", QStringLiteral("12a3"), 2000, QStringLiteral("123")},
      {"leading zeros", QStringLiteral("007"), 2000, QStringLiteral("7")},
      {"six digits read as five", QStringLiteral("123456"), 99999, QStringLiteral("12345")},
      {"above the maximum", QStringLiteral("750"), 500, QStringLiteral("500")},
      {"a space inside", QStringLiteral("1 200"), 500, QStringLiteral("500")},
      {"one half", QStringLiteral("\u00bd"), 500, QStringLiteral("0")},
      {"one half after digits", QStringLiteral("12\u00bd"), 500, QStringLiteral("0")},
      {"an Arabic-Indic three", QStringLiteral("\u0663"), 2000, QStringLiteral("0")},
      {"a superscript two", QStringLiteral("\u00b2"), 2000, QStringLiteral("0")},
      {"nothing", QString(), 2000, QString()},
  };
  for (const Case &c : cases) {
    QWidget window;
    auto *box = new NumberBox(QString(), std::nullopt, QStringLiteral("per day"), c.max, &window);
    window.show();
    QSignalSpy changed(box, &NumberBox::textChanged);
    box->field()->editor()->setFocus();
    // Inserting an empty string would change nothing and so send no signal; the empty case
    // therefore enters 5 and deletes it, which ends in a real change to empty text.
    box->field()->editor()->insert(c.typed.isEmpty() ? QStringLiteral("5") : c.typed);
    if (c.typed.isEmpty()) {
      QTest::keyClick(box->field()->editor(), Qt::Key_Backspace);
    }
    EXPECT_EQ(box->text(), c.text) << c.name;
    ASSERT_FALSE(changed.isEmpty()) << c.name;
    // A correction may send more than one signal, so only the last has to carry the settled text.
    EXPECT_EQ(changed.constLast().at(0).toString(), c.text) << c.name;
    QStringList words;
    for (const TextBlock *block : box->findChildren<TextBlock *>()) {
      if (block->isVisible()) {
        words << block->text();
      }
    }
    EXPECT_EQ(words, QStringList{QStringLiteral("per day")}) << c.name;
  }
}

TEST_F(NumberBoxTest, TypedKeyByKeyTheCaretStaysWhereTheUserTypes) {
  QWidget window;
  auto *box = new NumberBox(QString(), std::nullopt, std::nullopt, 1440, &window);
  window.show();
  box->field()->editor()->setFocus();
  QTest::keyClicks(box->field()->editor(), QStringLiteral("1e3"));
  EXPECT_EQ(box->text(), QStringLiteral("13"));
  box->field()->editor()->home(false);
  QTest::keyClicks(box->field()->editor(), QStringLiteral("-4"));
  EXPECT_EQ(box->text(), QStringLiteral("413"));
  // The minus is dropped and the 4 lands before 13, so the caret belongs at 1, just after the 4,
  // and not at the end of the text.
  EXPECT_EQ(box->field()->editor()->cursorPosition(), 1);
  box->setText(QStringLiteral("20")); // the owner refills it
  EXPECT_EQ(box->text(), QStringLiteral("20"));
}

TEST_F(NumberBoxTest, EmptiedItShowsThePlaceholderNotZero) {
  QWidget window;
  auto *box = new NumberBox(QStringLiteral("25"), std::nullopt, std::nullopt, 2000, &window);
  window.show();
  box->field()->editor()->setFocus();
  box->field()->editor()->end(false);
  QTest::keyClick(box->field()->editor(), Qt::Key_Backspace);
  QTest::keyClick(box->field()->editor(), Qt::Key_Backspace);
  EXPECT_EQ(box->text(), QString());
  EXPECT_EQ(box->field()->placeholder(), QStringLiteral("0"));
}

TEST_F(NumberBoxTest, DisabledItTakesNoInputAndDimsItsRow) {
  QWidget window;
  auto *box = new NumberBox(QStringLiteral("5"), QStringLiteral("up to"), QStringLiteral("a day"),
                            50, &window);
  window.show();
  box->setEnabled(false);
  QTest::keyClicks(box->field()->editor(), QStringLiteral("9"));
  EXPECT_EQ(box->text(), QStringLiteral("5"));
  auto *dim =
      qobject_cast<QGraphicsOpacityEffect *>(box->field()->parentWidget()->graphicsEffect());
  ASSERT_NE(dim, nullptr);
  EXPECT_DOUBLE_EQ(dim->opacity(), 0.6);
  box->setEnabled(true);
  // The effect must be gone, not just at full opacity. QWidget deletes an effect it gives up, so
  // dim is not to be used from here on.
  EXPECT_EQ(box->field()->parentWidget()->graphicsEffect(), nullptr);
}

} // namespace numberboxtest
