/*
 * Drives the text controls with key presses, clicks, focus changes and hover, then compares what
 * they report, show and draw. Signal spies tell the user's edits, which are announced, from text
 * set in code, which is not. Checks of a finished fade first call `advance` with more seconds than
 * the fade takes. Where events are pending after a focus or layout change, they are processed
 * before the result is read. Placement is read from widget geometry or from rendered pixels,
 * through `inkOver` and `firstShown`.
 */
#include "ControlTestSupport.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextArea.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Palette.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace vto;

namespace fieldtest {

using FieldTest = test::ControlTest;

// The bounding box of the pixels where `image` differs from `blank`.
QRect inkOver(const QImage &image, const QImage &blank) {
  // The box starts as a null rectangle, and uniting that with a pixel gives just the pixel, so two
  // identical images return an empty box. Pixels at (3, 5) and (7, 6) give left 3, top 5, right 7,
  // bottom 6. The loops run over the size of `image`, so `blank` must be at least as large.
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != blank.pixel(x, y)) {
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  return box;
}

TEST_F(FieldTest, ClearButtonShowsWithTextAndEmptiesItWithoutMovingFocus) {
  QWidget window;
  auto *field = new VtoTextField(QStringLiteral("Search"), QString(), QStringLiteral("search"), 36,
                                 false, true, &window);
  field->resize(240, 36);
  window.show();
  // The spy is attached before any input, so its count covers the whole test: one signal for the
  // typed letter, a second for the click that clears it.
  QSignalSpy changed(field, &VtoTextField::textChanged);
  ASSERT_NE(field->clearButton(), nullptr);
  EXPECT_FALSE(field->clearButton()->isVisible());

  field->editor()->setFocus();
  QTest::keyClicks(field->editor(), QStringLiteral("a"));
  EXPECT_TRUE(field->clearButton()->isVisible());
  EXPECT_EQ(changed.count(), 1);

  QTest::mouseClick(field->clearButton(), Qt::LeftButton);
  EXPECT_EQ(field->text(), QString());
  EXPECT_FALSE(field->clearButton()->isVisible());
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(changed.last().first().toString(), QString());
  // With this policy a click cannot pull the keyboard focus away from the editor, so the user can
  // go on typing after clearing.
  EXPECT_EQ(field->clearButton()->focusPolicy(), Qt::NoFocus);
}

TEST_F(FieldTest, ModelTextIsNotReportedBackAndReturnOnlySubmits) {
  VtoTextField field(QStringLiteral("Name"));
  QSignalSpy changed(&field, &VtoTextField::textChanged);
  QSignalSpy submitted(&field, &VtoTextField::submitted);
  // Set while the spy is already listening, so a count of 0 means the setter stayed silent, not
  // that the signal was missed.
  field.setText(QStringLiteral("Acme"));
  EXPECT_EQ(changed.count(), 0);
  QTest::keyClick(field.editor(), Qt::Key_Return);
  EXPECT_EQ(submitted.count(), 1);
  EXPECT_EQ(field.text(), QStringLiteral("Acme"));
}

// The position of the first character the editor shows at its left edge, as it draws now.
int firstShown(VtoTextField *field) {
  // Rendering comes first because QLineEdit settles its horizontal scroll when it paints; asked
  // without a paint, it could answer for an earlier scroll position. The probe sits one pixel in
  // from the left at half height, and 0 means the text shows from its start.
  test::render(field->window());
  return field->editor()->cursorPositionAt(QPoint(1, field->editor()->height() / 2));
}

TEST_F(FieldTest, ATextWiderThanTheFieldShowsFromItsStartUnlessTheUserIsTypingInIt) {
  const QString text = QStringLiteral("Book a call anytime, we answer within the hour");
  QWidget window;
  auto *field = new VtoTextField(QStringLiteral("Optional"), QString(), std::nullopt, 36, false,
                                 true, &window);
  field->setGeometry(0, 0, 160, 36);
  auto *other = new QLineEdit(&window);
  other->setGeometry(0, 40, 160, 24);
  window.resize(160, 64);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Gives the focus to another widget, so the text set next arrives while nobody is editing the
  // field.
  other->setFocus(Qt::OtherFocusReason);

  field->setText(text);
  EXPECT_EQ(firstShown(field), 0) << "given by the model";

  // Emptied first so that the typed keys alone make up the text; the later comparisons with `text`
  // depend on it.
  field->setText(QString());
  field->editor()->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(field->editor(), text);
  // Kept as the reference for the menu check below: the exact scroll position must survive, not
  // merely some position above 0.
  const int typing = firstShown(field);
  EXPECT_GT(typing, 0) << "the caret at the end of what is typed shows";

  // A menu over the field leaves the editing where it was.
  QMenu menu;
  menu.addAction(QStringLiteral("Paste"));
  menu.popup(field->mapToGlobal(QPoint(0, 36)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  EXPECT_EQ(firstShown(field), typing);
  menu.close();
  // Lets the closing of the menu finish before the focus moves on, so that the next step is an
  // ordinary departure by Tab.
  QCoreApplication::processEvents();

  other->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(field->editor()->hasFocus());
  EXPECT_EQ(firstShown(field), 0) << "after the user left it";
  EXPECT_EQ(field->text(), text);

  // The focus reason matters: QLineEdit selects its whole text when focus arrives by Tab, and the
  // "!" would then replace the text instead of extending it.
  field->editor()->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(field->editor(), QStringLiteral("!"));
  EXPECT_EQ(field->text(), text + QStringLiteral("!"))
      << "back in the field, a key goes at the end";
}

TEST_F(FieldTest, BorderStrengthensOnHoverAndMoreOnFocus) {
  QWidget window;
  auto *field =
      new VtoTextField(QStringLiteral("Name"), QString(), std::nullopt, 36, false, false, &window);
  auto *other = new QLineEdit(&window);
  other->move(0, 50);
  window.show();
  window.activateWindow();
  EXPECT_DOUBLE_EQ(field->borderOpacity(), 0.09);

  test::hover(field, true);
  // Longer than the 0.16 s fade, so the opacity has arrived and can be compared exactly.
  advance(0.2);
  EXPECT_DOUBLE_EQ(field->borderOpacity(), 0.14);

  field->editor()->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(field->isFocused());
  advance(0.2);
  EXPECT_DOUBLE_EQ(field->borderOpacity(), 0.22);
  test::hover(field, false);
  advance(0.2);
  EXPECT_DOUBLE_EQ(field->borderOpacity(), 0.22); // focus wins over hover

  other->setFocus();
  QCoreApplication::processEvents();
  // Half of the 0.16 s fade, so the border must still be above its resting 0.09. The 0.1 s added
  // below makes 0.18 s in total, past the end.
  advance(0.08);
  EXPECT_GT(field->borderOpacity(), 0.09); // fading back over 0.16 s
  advance(0.1);
  EXPECT_DOUBLE_EQ(field->borderOpacity(), 0.09);
}

TEST_F(FieldTest, HeightIsTheGivenOneWithTheSameSidePadding) {
  for (const double height : {36.0, 32.0}) {
    VtoTextField field(QStringLiteral("Filter"), QString(), QStringLiteral("search"), height);
    field.resize(200, int(height));
    field.show();
    EXPECT_EQ(field.height(), int(height));
    // The terms add up to 36 at both heights, so the editor's left edge does not depend on how
    // tall the field is.
    EXPECT_EQ(field.editor()->x(), 12 + 16 + 8);
    const QRect editor = field.editor()->geometry();
    // The tolerance of one pixel allows for integer rounding, as QRect::center() rounds when a
    // height is even.
    EXPECT_NEAR(editor.center().y(), field.rect().center().y(), 1);
  }
}

TEST_F(FieldTest, AutofocusTakesFocusFiftyMillisecondsAfterAppearing) {
  // Collects the deferred work instead of running it, so the test can read the requested delay and
  // then run the work by hand. It is declared before the window and so outlives the widgets, which
  // matters because the hook holds it by reference.
  std::vector<std::pair<int, std::function<void()>>> deferred;
  ControlHooks::defer = [&](QObject *, int ms, std::function<void()> work) {
    deferred.emplace_back(ms, std::move(work));
  };
  QWidget window;
  auto *field =
      new VtoTextField(QStringLiteral("Name"), QString(), std::nullopt, 36, true, false, &window);
  auto *plain =
      new VtoTextField(QStringLiteral("Other"), QString(), std::nullopt, 36, false, false, &window);
  plain->move(0, 50);
  window.show();
  window.activateWindow();
  // Must stop the test on failure, because the next lines read element 0.
  ASSERT_EQ(deferred.size(), 1u); // only the autofocus field asks
  EXPECT_EQ(deferred[0].first, 50);
  deferred[0].second();
  QCoreApplication::processEvents();
  EXPECT_TRUE(field->editor()->hasFocus());
}

TEST_F(FieldTest, FocusBorderAppliesAtOnceUnderReduceMotion) {
  // Switched on before the field exists, so no fade can be under way when the focus changes; no
  // `advance` follows below.
  ThemeEnvironment::shared().setReduceMotion(true);
  QWidget window;
  auto *field = new VtoTextField(QStringLiteral("Search"), QString(), QStringLiteral("search"), 36,
                                 false, false, &window);
  field->resize(200, 36);
  window.show();
  window.activateWindow();
  EXPECT_DOUBLE_EQ(field->borderOpacity(), 0.09);
  field->editor()->setFocus();
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(field->borderOpacity(), 0.22); // reduce motion: at once
}

TEST_F(FieldTest, TextAreaShowsThePlaceholderOnlyForAnEmptyText) {
  VtoTextArea area(QStringLiteral("Signature"), QString(), 96);
  EXPECT_TRUE(area.showsPlaceholder());
  area.setText(QStringLiteral("   "));
  EXPECT_FALSE(area.showsPlaceholder()); // blank is not empty
  area.setText(QString());
  EXPECT_TRUE(area.showsPlaceholder());
}

TEST_F(FieldTest, TextAreaPlaceholderSitsExactlyWhereTypedTextStarts) {
  // The same words as the placeholder of one area and as the typed text of another: their ink
  // starts at the same column and spans the same rows, the colour aside.
  const QString words = QStringLiteral("Hello Ada");
  // Both areas get the same size, so their renders can be compared pixel by pixel in their own
  // coordinates although they sit at different heights in the window.
  QWidget window;
  auto *prompted = new VtoTextArea(words, QString(), 96, &window);
  auto *typed = new VtoTextArea(QString(), QString(), 96, &window);
  prompted->setGeometry(0, 0, 260, 96);
  typed->setGeometry(0, 100, 260, 96);
  window.resize(260, 200);
  window.show();
  QCoreApplication::processEvents(); // the window takes focus as it activates
  if (QWidget *focused = QApplication::focusWidget()) {
    focused->clearFocus(); // no caret, and both borders at rest
  }
  advance(1);
  // Taken while `typed` has neither text nor placeholder, so it holds just the box. It serves as
  // the backdrop for both comparisons, which works because the two boxes look alike at rest.
  const QImage blank = test::render(typed);
  const QImage placeholder = test::render(prompted);
  typed->setText(words);
  const QImage text = test::render(typed);
  // The height is 196: the second picture starts at 100 and is 96 tall, which leaves a gap of 4
  // rows below the first.
  QImage both(260, 2 * 96 + 4, QImage::Format_ARGB32);
  both.fill(Qt::white);
  QPainter(&both).drawImage(0, 0, placeholder);
  QPainter(&both).drawImage(0, 100, text);
  test::savePng(both, QStringLiteral("text-area-placeholder.png"), 2);

  const QRect prompt = inkOver(placeholder, blank);
  const QRect ink = inkOver(text, blank);
  // Two empty boxes have equal edges and would pass the comparisons between them, so ink must be
  // found in each first.
  ASSERT_FALSE(prompt.isEmpty());
  ASSERT_FALSE(ink.isEmpty());
  // The placeholder's paler edges may fade into the fill a pixel sooner.
  EXPECT_NEAR(prompt.left(), ink.left(), 1);
  EXPECT_NEAR(prompt.top(), ink.top(), 1);
  EXPECT_NEAR(prompt.bottom(), ink.bottom(), 1);
  // Both 17 in from the box's left edge, give or take the first letter's side bearing.
  EXPECT_NEAR(ink.left(), 17, 2);
}

TEST_F(FieldTest, TextAreaIsNeverShorterThanItsMinimumAndReportsUserEditsOnly) {
  VtoTextArea area(QStringLiteral("Signature"), QString(), 96);
  EXPECT_EQ(area.minimumSizeHint().height(), 96);
  EXPECT_EQ(area.minimumHeight(), 96);
  QSignalSpy changed(&area, &VtoTextArea::textChanged);
  area.setText(QStringLiteral("Best"));
  EXPECT_EQ(changed.count(), 0);
  // Puts the caret behind "Best", so that the typed comma yields "Best," wherever the caret stood
  // after `setText`.
  area.editor()->moveCursor(QTextCursor::End);
  QTest::keyClicks(area.editor(), QStringLiteral(","));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.first().first().toString(), QStringLiteral("Best,"));
}

TEST_F(FieldTest, LabelledFieldShowsTheErrorOverTheHelper) {
  VtoField both(QStringLiteral("Domain"), QStringLiteral("Your sending domain"),
                QStringLiteral("Enter a domain"), new VtoTextField(QStringLiteral("acme.com")));
  // Guards the dereferences that follow, since a field with neither helper nor error has no
  // message line at all, as `neither` shows below.
  ASSERT_NE(both.messageLine(), nullptr);
  EXPECT_EQ(both.messageLine()->text(), QStringLiteral("Enter a domain"));
  EXPECT_EQ(both.messageLine()->style().color, std::optional<ThemedColor>(Palette::danger));

  VtoField neither(QStringLiteral("Domain"), std::nullopt, std::nullopt,
                   new VtoTextField(QStringLiteral("acme.com")));
  EXPECT_EQ(neither.messageLine(), nullptr);

  // The message line appears on demand, so the pointer has to be fetched again after this call;
  // the earlier one was null.
  neither.setHelper(QStringLiteral("Your sending domain"));
  ASSERT_NE(neither.messageLine(), nullptr);
  EXPECT_EQ(neither.messageLine()->style().color, std::optional<ThemedColor>(Palette::textMuted));
}

// A field without a label starts with its control, level with a button beside it.
TEST_F(FieldTest, AnEmptyLabelTakesNoLine) {
  auto *control = new VtoTextField(QStringLiteral("$"));
  VtoField field(QString(), std::nullopt, std::nullopt, control);
  field.resize(240, field.sizeHint().height());
  field.show();
  EXPECT_EQ(control->y(), 0);
  EXPECT_EQ(field.sizeHint().height(), control->sizeHint().height());
  field.setLabel(QStringLiteral("Value"));
  // The label adds a line to the size hint, so the field is resized to the new hint, and the
  // events are processed to let the layout move the control down.
  field.resize(240, field.sizeHint().height());
  QCoreApplication::processEvents();
  EXPECT_GT(control->y(), 0);
}

TEST_F(FieldTest, LabelledFieldMessageWrapsAndGrows) {
  // Sixty repeats of a five-character word make 300 characters, far too many for one line at a
  // width of 200.
  VtoField field(QStringLiteral("Domain"), QStringLiteral("word ").repeated(60), std::nullopt,
                 new VtoTextField(QStringLiteral("acme.com")));
  field.resize(200, field.heightForWidth(200));
  field.show();
  // More than 54 pixels tall, which shows that the message was given room for its wrapped lines
  // and was not cut to one.
  EXPECT_GT(field.messageLine()->height(), 3 * 18);
}

} // namespace fieldtest
