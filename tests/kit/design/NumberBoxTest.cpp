#include "ControlTestSupport.h"

#include "design/controls/NumberBox.h"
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
  bool message;
};

// Each case is pasted into an empty box, as one edit.
TEST_F(NumberBoxTest, KeepsTheFirstFiveDigitsUpToItsMaximum) {
  const Case cases[] = {
      {"letters dropped", QStringLiteral("12a3"), 2000, QStringLiteral("123"), true},
      {"leading zeros", QStringLiteral("007"), 2000, QStringLiteral("7"), false},
      {"six digits read as five", QStringLiteral("123456"), 99999, QStringLiteral("12345"), false},
      {"above the maximum", QStringLiteral("750"), 500, QStringLiteral("500"), false},
      {"a space inside", QStringLiteral("1 200"), 500, QStringLiteral("500"), true},
      {"one half", QStringLiteral("\u00bd"), 500, QString(), true},
      {"one half after a digit", QStringLiteral("4\u00bd"), 500, QStringLiteral("4"), true},
      {"Arabic-Indic digits", QStringLiteral("\u0663\u0665"), 2000, QStringLiteral("35"), false},
      {"a minus sign", QStringLiteral("-3"), 2000, QStringLiteral("3"), true},
      {"nothing", QString(), 2000, QString(), false},
  };
  for (const Case &c : cases) {
    QWidget window;
    auto *box = new NumberBox(QString(), std::nullopt, QStringLiteral("per day"), c.max, &window);
    window.show();
    QSignalSpy changed(box, &NumberBox::textChanged);
    box->field()->editor()->setFocus();
    box->field()->editor()->insert(c.typed.isEmpty() ? QStringLiteral("5") : c.typed);
    if (c.typed.isEmpty()) {
      QTest::keyClick(box->field()->editor(), Qt::Key_Backspace);
    }
    EXPECT_EQ(box->text(), c.text) << c.name;
    ASSERT_FALSE(changed.isEmpty()) << c.name;
    EXPECT_EQ(changed.constLast().at(0).toString(), c.text) << c.name;
    EXPECT_EQ(box->showsMessage(), c.message) << c.name;
  }
}

TEST_F(NumberBoxTest, TheMessageStaysUntilTheNextEdit) {
  QWidget window;
  auto *box = new NumberBox(QString(), std::nullopt, std::nullopt, 1440, &window);
  window.show();
  box->field()->editor()->setFocus();
  QTest::keyClicks(box->field()->editor(), QStringLiteral("1e"));
  EXPECT_EQ(box->text(), QStringLiteral("1"));
  EXPECT_TRUE(box->showsMessage());
  QTest::keyClicks(box->field()->editor(), QStringLiteral("3"));
  EXPECT_EQ(box->text(), QStringLiteral("13"));
  EXPECT_FALSE(box->showsMessage());

  QTest::keyClicks(box->field()->editor(), QStringLiteral("x"));
  EXPECT_TRUE(box->showsMessage());
  box->setText(QStringLiteral("20")); // the owner refills it
  EXPECT_FALSE(box->showsMessage());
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
  EXPECT_EQ(box->field()->parentWidget()->graphicsEffect(), nullptr);
}

} // namespace numberboxtest
