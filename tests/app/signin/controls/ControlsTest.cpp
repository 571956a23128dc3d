/*
 * Drives the real sign-in widgets with synthetic keys, clicks and hovers, then reads back their
 * text, signals, frames and look values. Most tests call host() for a fresh window, place controls
 * in it and call showHost() before sending input. Looks that change over time are read by moving
 * `now`, which the shared FrameClock takes through the fixture, so nothing waits for an animation
 * to run. Two tests also save a picture beside the test program.
 */
#include "kit/design/ControlTestSupport.h"
#include "signin/Wordmark.h"
#include "signin/controls/AuthBanner.h"
#include "signin/controls/AuthButton.h"
#include "signin/controls/AuthDivider.h"
#include "signin/controls/AuthField.h"
#include "signin/controls/AuthLink.h"
#include "signin/controls/CodeField.h"
#include "signin/controls/GoogleButton.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/images/VantoroMarkShape.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vto::test {
namespace controlstest {

// The controls on a frame clock that moves only when the test moves it, with motion on.
class SignInControls : public ::testing::Test {
protected:
  // The time source captures the fixture, and FrameClock is shared by the whole process, so
  // TearDown() has to clear it before the fixture goes or the clock would read a dead `now`.
  // Motion is switched on explicitly because the focus test expects a value strictly between 0 and
  // 1 halfway through the change.
  void SetUp() override {
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setReduceMotion(false);
  }
  void TearDown() override { FrameClock::shared().setTimeSource(nullptr); }

  // A host window on a dark ground, where the controls are meant to be seen.
  QWidget *host(int width = 332) {
    // Assigning a new window deletes the one before with its children, so pointers from an earlier
    // call end here. The extra 48 leaves 24 on each side of a control placed at x = 24: the
    // default 332 gives a window 380 wide.
    window_ = std::make_unique<QWidget>();
    window_->resize(width + 48, 400);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(22, 22, 24));
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
    return window_.get();
  }

  // Returns void because ASSERT_TRUE needs it; a failure leaves this helper only, and the calling
  // test goes on. The window is activated after it is exposed, since a widget takes keyboard focus
  // only in the active window.
  void showHost() {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->activateWindow();
    QApplication::setActiveWindow(window_.get());
  }

  // In seconds. Tests only add to it, so time never runs backwards within a test.
  double now = 50;
  std::unique_ptr<QWidget> window_;
};

// Calls clean() without a widget. Numerals in Unicode's wide sense stay, so a half sign, a
// superscript two, Arabic-Indic digits and a Roman numeral pass unchanged, while letters, spaces
// and punctuation drop. The limit of six counts characters, not UTF-16 units: the row with two
// digits beyond 16 bits keeps those two and 1234, which is six characters in eight units.
TEST_F(SignInControls, CodeFieldKeepsTheFirstSixNumeralsAsTheyAre) {
  struct Row {
    const char *value;
    const char *cleaned;
  };
  const Row rows[] = {
      {"12", "12"},
      {"3.5", "35"},
      {"-3", "3"},
      {"1e3", "13"},
      {"\u00BD", "\u00BD"},
      {"12\u00BD", "12\u00BD"},
      {"\u0663", "\u0663"},
      {"\u00B2", "\u00B2"},
      {" 123-456", "123456"},
      {"12 34 56 78", "123456"},
      {"abc", ""},
      {"1a2b3", "123"},
      {"\u0661\u0662\u0663\u0664\u0665\u0666\u0667", "\u0661\u0662\u0663\u0664\u0665\u0666"},
      {"12\u00BD34\u2167", "12\u00BD34\u2167"},
      {"\U0001D7CE\U0001D7CF12345", "\U0001D7CE\U0001D7CF1234"}, // beyond 16 bits: one each
      {"", ""},
  };
  // The rows share one assertion, so the input is printed to tell which of them failed.
  for (const Row &row : rows) {
    EXPECT_EQ(CodeField::clean(QString::fromUtf8(row.value)), QString::fromUtf8(row.cleaned))
        << row.value;
  }
}

TEST_F(SignInControls, CodeFieldCleansWhatIsTypedAndSubmitsOnTheSixthDigit) {
  QWidget *window = host();
  // The field is on the stack with the host window as its parent. It is destroyed when the test
  // body ends and so leaves the window's children before the fixture deletes the window; the other
  // way round it would be deleted twice.
  CodeField field(window);
  field.setGeometry(24, 24, 332, 48);
  showHost();
  QStringList edits;
  QObject::connect(&field, &CodeField::edited, [&](const QString &code) { edits << code; });
  QSignalSpy submitted(&field, &CodeField::submitted);

  // Keys go to the inner editor one at a time. The letter, the space and the hyphen drop, which
  // leaves 1, 2, 3, 4 and 5, one short of a submit.
  QTest::keyClicks(field.editor(), QStringLiteral("12a 3-45"));
  EXPECT_EQ(field.code(), QStringLiteral("12345"));
  EXPECT_EQ(submitted.count(), 0) << "five digits submit nothing";
  QTest::keyClick(field.editor(), Qt::Key_6);
  EXPECT_EQ(submitted.count(), 1) << "the sixth digit submits once";
  EXPECT_EQ(edits.constLast(), QStringLiteral("123456"));

  // Cleaning cuts 1234567 back to the same six digits, yet the count rises to 2: an edit that ends
  // with six characters submits even if the code has not changed.
  QTest::keyClick(field.editor(), Qt::Key_7);
  EXPECT_EQ(field.code(), QStringLiteral("123456")) << "a seventh digit drops";
  EXPECT_EQ(submitted.count(), 2) << "and submits the six again";

  // The 9 goes in after 12 and makes 1293456, of which the first six are 129345. The caret has to
  // stay just behind the typed digit, at 3, although the text was rewritten; the Backspace below
  // relies on that to take out the 9.
  field.editor()->setCursorPosition(2);
  QTest::keyClick(field.editor(), Qt::Key_9);
  EXPECT_EQ(field.code(), QStringLiteral("129345")) << "a digit in the middle pushes the last out";
  EXPECT_EQ(field.editor()->cursorPosition(), 3);

  QTest::keyClick(field.editor(), Qt::Key_Backspace);
  EXPECT_EQ(field.code(), QStringLiteral("12345"));
  // Later counts are relative to this one, so they hold whatever the insertion and the Backspace
  // above submitted.
  const int before = int(submitted.count());
  QTest::keyClick(field.editor(), Qt::Key_Return);
  EXPECT_EQ(submitted.count(), before + 1) << "Return submits whatever it holds";

  // A value set from code takes the same route as typing: it is cleaned, reported through edited
  // and submitted at six. The count of before + 2 is the Return above plus this call.
  field.setCode(QStringLiteral("98 76 54"));
  EXPECT_EQ(field.code(), QStringLiteral("987654")) << "the owner's value is cleaned too";
  EXPECT_EQ(edits.constLast(), QStringLiteral("987654"));
  EXPECT_EQ(submitted.count(), before + 2);

  // Other scripts' digits stay as they are and count toward the six, one each.
  const QString arabic = QString::fromUtf8("\u0661\u0662\u0663\u0664\u0665\u0666");
  field.setCode(arabic);
  EXPECT_EQ(field.code(), arabic);
  EXPECT_EQ(submitted.count(), before + 3);
  // Each of these digits takes two UTF-16 units, so the string has size 10. A limit taken from
  // size() would submit here; the unchanged count shows that characters are counted.
  const QString wide = QString::fromUtf8("\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3");
  field.setCode(wide);
  EXPECT_EQ(submitted.count(), before + 3) << "five characters, though ten halves";
}

TEST_F(SignInControls, FieldsShowTheirFocusAndSwapSecureEntryKeepingTheText) {
  QWidget *window = host();
  AuthField email(QStringLiteral("Your email"), false, AuthField::ContentType::userName, window);
  AuthField password(QStringLiteral("Your password"), true, AuthField::ContentType::password,
                     window);
  email.setGeometry(24, 24, 332, 40);
  password.setGeometry(24, 80, 332, 40);
  showHost();
  EXPECT_EQ(email.height(), 40);
  EXPECT_EQ(email.focusLook(), 0.0);
  EXPECT_TRUE(password.editor()->inputMethodHints() & Qt::ImhSensitiveData);

  QStringList edits;
  QObject::connect(&email, &AuthField::edited, [&](const QString &text) { edits << text; });
  // The first 0.08 s is half of the 0.16 s change, so the look must be strictly between its ends.
  // The second step has to land on exactly 1.0, since EXPECT_EQ allows no tolerance.
  email.setFocus();
  now += 0.08;
  EXPECT_GT(email.focusLook(), 0.0);
  EXPECT_LT(email.focusLook(), 1.0) << "the look changes over 0.16 s";
  now += 0.08;
  EXPECT_EQ(email.focusLook(), 1.0);
  QTest::keyClicks(email.editor(), QStringLiteral("ada"));
  EXPECT_EQ(edits, (QStringList{"a", "ad", "ada"}));
  // An owner may send each edited value straight back. QLineEdit::setText() moves the caret to the
  // end, so without the check for an equal value, someone typing in the middle of a word would
  // lose their place.
  email.setText(QStringLiteral("ada"));
  email.editor()->setCursorPosition(1);
  email.setText(QStringLiteral("ada"));
  EXPECT_EQ(email.editor()->cursorPosition(), 1) << "an equal value leaves the caret";

  password.setText(QStringLiteral("secret"));
  password.setSecure(false);
  EXPECT_EQ(password.editor()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(password.text(), QStringLiteral("secret"));
  password.setSecure(true);
  EXPECT_EQ(password.editor()->echoMode(), QLineEdit::Password);
}

TEST_F(SignInControls, AuthButtonWhileLoadingKeepsItsSizeAndTakesNothing) {
  QWidget *window = host();
  AuthButton button(QStringLiteral("Continue"), window);
  button.setGeometry(24, 24, 332, 40);
  showHost();
  QSignalSpy clicked(&button, &AuthButton::clicked);

  // Loading and disabled are separate states. Loading swallows the mouse and Return but keeps the
  // pointing hand, the hover look and full opacity; setEnabled(false) further down takes the
  // cursor and the hover look away as well.
  button.setLoading(true);
  EXPECT_EQ(button.size(), QSize(332, 40));
  EXPECT_TRUE(button.isRingTurning());
  EXPECT_EQ(button.ringFrame().size(), QSizeF(16, 16));
  // The rectangle is converted to QRectF before its centre is taken: that gives (166, 20) for 332
  // by 40, while the integer QRect::center() would give (165, 19).
  EXPECT_EQ(button.ringFrame().center(), QRectF(button.rect()).center());
  QTest::mouseClick(&button, Qt::LeftButton);
  button.setFocus();
  QTest::keyClick(&button, Qt::Key_Return);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor) << "the pointer follows enabled";
  hover(&button, true);
  now += 0.2;
  EXPECT_EQ(button.hoverLook(), 1.0) << "hover follows enabled, loading or not";
  // The sample is 4 in from the left at mid-height, clear of the ring, which spans x 158 to 174,
  // so it reads the button's own fill.
  QImage loading = button.grab().toImage();
  EXPECT_GT(qAlpha(loading.pixel(4, 20)), 250) << "loading is not dimmed";

  button.setLoading(false);
  button.setEnabled(false);
  EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
  now += 0.2;
  EXPECT_EQ(button.hoverLook(), 0.0);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 0);

  // The spy has counted since the start, so a total of 1 also shows that the clicks made while
  // loading or disabled were not kept and delivered late.
  button.setEnabled(true);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);

  // setGeometry() is bounded by a widget's minimum and maximum size, so this would fail if an
  // empty title changed either bound away from 40.
  AuthButton empty(QString(), window);
  empty.setGeometry(24, 80, 332, 40);
  EXPECT_EQ(empty.height(), 40);
}

// Return acts on the focused control, so the card shows which one holds the keyboard.
TEST_F(SignInControls, TheFocusRingShowsForKeyboardFocusOnly) {
  const ControlKind kinds[] = {
      {"the primary button",
       [](QWidget *parent) -> QWidget * {
         return new AuthButton(QStringLiteral("Continue"), parent);
       }},
      {"the Google button", [](QWidget *parent) -> QWidget * { return new GoogleButton(parent); }},
      {"a link",
       [](QWidget *parent) -> QWidget * {
         return new AuthLink(QStringLiteral("Email me a code instead"), parent);
       }},
  };
  // Every kind gets a new window. Replacing the old one deletes the control made in the round
  // before, which its parent owned, so no focus carries over.
  for (const ControlKind &kind : kinds) {
    QWidget *window = host();
    QWidget *control = kind.make(window);
    // The buttons as wide as the card gives them, the link as its text.
    const QSize size = control->sizeHint();
    control->setGeometry(
        24, 24, control->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ? size.width() : 284,
        size.height());
    showHost();
    expectRingOnlyForKeyboardFocus(window, control, kind.name);
  }
}

TEST_F(SignInControls, LinksFadeWhenDisabledAndUnderlineUnderThePointer) {
  QWidget *window = host();
  AuthLink link(QStringLiteral("Resend code"), window);
  link.move(24, 24);
  link.resize(link.sizeHint());
  showHost();
  EXPECT_EQ(link.textOpacity(), 0.85);
  hover(&link, true);
  EXPECT_TRUE(link.isUnderlined());
  // The pointer has not left and the clock has not moved, so the underline has to go and the
  // opacity has to drop at once, with no fade.
  link.setEnabled(false);
  EXPECT_EQ(link.textOpacity(), 0.45);
  EXPECT_FALSE(link.isUnderlined());
  EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SignInControls, BannerWrapsLongMessagesWithTheIconOnTheFirstLine) {
  const QString shortText = QStringLiteral("That password isn\u2019t right.");
  const QString longText = QStringLiteral(
      "There\u2019s no Vantoro account with that email. Create one at https://app.vantoro.com, or "
      "check the spelling.");
  // Built without a parent, so that heights can be measured before there is a window; setParent()
  // moves both into the host later.
  AuthBanner one(shortText);
  AuthBanner many(longText);
  const int oneLine = one.heightForWidth(332);
  EXPECT_GT(many.heightForWidth(332), oneLine + 10) << "the long message takes more lines";
  EXPECT_EQ(many.iconFrame(332), one.iconFrame(332)) << "the icon stays on the first line";
  EXPECT_EQ(many.iconFrame(332).size(), QSizeF(16, 16));
  EXPECT_EQ(many.message(), longText);

  QWidget *window = host();
  // Everything is placed before showHost(), because a child added to a window that is already
  // visible stays hidden until it is shown itself.
  many.setParent(window);
  many.setGeometry(24, 24, 332, many.heightForWidth(332));
  one.setParent(window);
  one.setGeometry(24, 150, 332, oneLine);
  AuthDivider divider(window);
  divider.setGeometry(24, 220, 332, divider.sizeHint().height());
  GoogleButton google(window);
  google.setGeometry(24, 260, 332, 40);
  AuthButton disabled(QStringLiteral("Sign in"), window);
  disabled.setGeometry(24, 310, 332, 40);
  disabled.setEnabled(false);
  showHost();
  QImage image = window->grab().toImage();
  image.save(QDir(QCoreApplication::applicationDirPath()).filePath("signin-controls.png"));
  // The Google mark's blue arm stands in the button, left of the label's middle.
  bool blue = false;
  // Scans y = 280, the middle of the button that spans 260 to 300, from its left edge to its
  // centre at x = 190. One clearly blue pixel is enough, so the mark may shift a little. Image
  // pixels are taken as widget coordinates, which holds at a device pixel ratio of 1.
  for (int x = 24; x < 24 + 166; ++x) {
    const QColor c = image.pixelColor(x, 260 + 20);
    blue = blue || (c.blue() > c.red() + 80 && c.blue() > c.green() + 40);
  }
  EXPECT_TRUE(blue);
}

TEST_F(SignInControls, GoogleButtonDisabledIsDrawnAtHalfOpacity) {
  QWidget *window = host();
  GoogleButton google(window);
  google.setGeometry(24, 24, 332, 40);
  showHost();
  EXPECT_EQ(google.contentOpacity(), 1.0);
  google.setEnabled(false);
  EXPECT_EQ(google.contentOpacity(), 0.5);
  // The clock has to move after the hover: a fade that had only just begun would also read 0.0.
  hover(&google, true);
  now += 0.2;
  EXPECT_EQ(google.hoverLook(), 0.0) << "no hover look while disabled";
}

// The wordmark's mark is the product mark's outline in the box the landing logo flies to.
TEST_F(SignInControls, WordmarkCarriesTheProductMarkInItsBox) {
  // The expected outline comes from VantoroMarkShape at run time, so a change of that shape has to
  // be made in the wordmark too. Only bounding boxes are compared, which checks place and size but
  // not the curves.
  const QRectF box(Wordmark::markLeft, Wordmark::markTop, Wordmark::markSide, Wordmark::markSide);
  const QRectF expected = VantoroMarkShape::path(box).boundingRect();
  const QRectF mark = Wordmark::mark().boundingRect();
  EXPECT_NEAR(mark.left(), expected.left(), 0.01);
  EXPECT_NEAR(mark.top(), expected.top(), 0.01);
  EXPECT_NEAR(mark.right(), expected.right(), 0.01);
  EXPECT_NEAR(mark.bottom(), expected.bottom(), 0.01);
  const QRectF words = Wordmark::words().boundingRect();
  EXPECT_GE(words.left(), Wordmark::size.width() * 0.2454) << "the words in the trailing part";
  EXPECT_LE(words.right(), Wordmark::size.width() + 0.01);
  EXPECT_EQ(Wordmark::assetName(Wordmark::Variant::dark), QStringLiteral("WordmarkDark"));
  EXPECT_EQ(Wordmark::assetName(Wordmark::Variant::light), QStringLiteral("WordmarkLight"));

  QImage image(400, 140, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(22, 22, 24));
  QPainter painter(&image);
  // Heights follow from the wordmark's own proportions at a width of 163. The first ends at x =
  // 199, just short of the pale half that starts at 200, and the second ends at 381 of 400.
  Wordmark::paint(painter,
                  QRectF(36, 40, 163, 163 * Wordmark::size.height() / Wordmark::size.width()),
                  Wordmark::Variant::dark);
  painter.fillRect(QRectF(200, 0, 200, 140), QColor(236, 241, 249));
  Wordmark::paint(painter,
                  QRectF(218, 40, 163, 163 * Wordmark::size.height() / Wordmark::size.width()),
                  Wordmark::Variant::light);
  painter.end();
  image.save(QDir(QCoreApplication::applicationDirPath()).filePath("wordmarks.png"));
}

} // namespace controlstest
} // namespace vto::test
