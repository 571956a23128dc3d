/*
 * Renders the switch, the toggle row and the checkbox into images, sends them mouse and key
 * events, and compares pixels, state and geometry with expected values. Each test builds its own
 * controls on the stack, and advance() moves their animations on between two checks. Reduce motion
 * is set on the shared ThemeEnvironment rather than on a control, so it has to be set before the
 * change it should affect.
 */
#include "ControlTestSupport.h"

#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoSwitch.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/Palette.h"

#include <QSignalSpy>
#include <QTest>

using namespace vto;

namespace toggletest {

class ToggleTest : public test::ControlTest {};

TEST_F(ToggleTest, SwitchOnShowsTheKnobTrailingOnTheActionTrack) {
  VtoSwitch on(true);
  EXPECT_EQ(on.size(), QSize(36, 20));
  const QImage image = test::render(&on);
  EXPECT_COLOR_NEAR(image.pixelColor(8, 10), Palette::action.resolved(false)); // track, leading
  EXPECT_COLOR_NEAR(image.pixelColor(26, 10), QColor(Qt::white));              // knob, trailing
  EXPECT_COLOR_NEAR(image.pixelColor(18, 0), Palette::action.resolved(false)); // no border

  VtoSwitch off(false);
  const QImage offImage = test::render(&off);
  // Off mirrors the on picture: the knob now covers x = 10 and bare track shows at x = 28. The top
  // edge takes a border colour of its own here, while the on state runs the track colour right to
  // the edge.
  EXPECT_COLOR_NEAR(offImage.pixelColor(10, 10), QColor(Qt::white));
  EXPECT_COLOR_NEAR(offImage.pixelColor(28, 10), Palette::toggleOffTrack.resolved(false));
  EXPECT_COLOR_NEAR(offImage.pixelColor(18, 0), Palette::toggleOffBorder.resolved(false));
}

TEST_F(ToggleTest, ClickingTheRowFlipsTheValueAndReportsIt) {
  VtoToggle toggle(QStringLiteral("Track opens"), QStringLiteral("Adds a pixel."), false);
  // The height follows from the width because the description wraps, and no layout sizes the row
  // here, so it is resized by hand before a click position means anything.
  toggle.resize(400, toggle.heightForWidth(400));
  QSignalSpy clicked(&toggle, &QAbstractButton::clicked);
  QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(10, 10)); // on the label
  EXPECT_TRUE(toggle.isOn());
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_TRUE(clicked.first().first().toBool());
  QTest::keyClick(&toggle, Qt::Key_Space);
  EXPECT_FALSE(toggle.isOn());

  toggle.setOn(true); // from the model
  // Still two, one from the mouse and one from the space bar: setOn() changes the value without
  // emitting clicked, so a model update can't come back as a user edit.
  EXPECT_EQ(clicked.count(), 2);
  EXPECT_TRUE(toggle.isCheckable());
  EXPECT_EQ(toggle.accessibleDescription(), QStringLiteral("On"));
}

TEST_F(ToggleTest, DisabledRowsKeepTheirValueAndTheArrow) {
  VtoToggle toggle(QStringLiteral("Track opens"), std::nullopt, false, true);
  VtoCheckbox box(QStringLiteral("Stop on reply"), std::nullopt, true, true);
  // The toggle starts off and the box starts on, so a stray flip in either direction would show.
  for (QAbstractButton *control : std::initializer_list<QAbstractButton *>{&toggle, &box}) {
    control->resize(control->sizeHint());
    const bool before = control->isChecked();
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(control, Qt::Key_Space);
    EXPECT_EQ(control->isChecked(), before);
    EXPECT_EQ(control->cursor().shape(), Qt::ArrowCursor);
  }
}

TEST_F(ToggleTest, ModelChangesAnimateTheKnobAlongTheGlide) {
  VtoToggle toggle(QStringLiteral("Track opens"), std::nullopt, false);
  toggle.setOn(true);
  advance(0.22);
  EXPECT_GT(toggle.knobPosition(), 0.5);
  EXPECT_LT(toggle.knobPosition(), 1);
  // The steps add up to 0.45, by which time the knob must rest at exactly 1, not merely close to
  // it.
  advance(0.23);
  EXPECT_DOUBLE_EQ(toggle.knobPosition(), 1);

  ThemeEnvironment::shared().setReduceMotion(true);
  toggle.setOn(false);
  // Read with no advance() in between, so the knob has to reach 0 within setOn() itself.
  EXPECT_DOUBLE_EQ(toggle.knobPosition(), 0); // jumps
}

TEST_F(ToggleTest, CheckboxFadesEvenUnderReduceMotion) {
  ThemeEnvironment::shared().setReduceMotion(true);
  VtoCheckbox box(QStringLiteral("Stop on reply"), QStringLiteral("recommended"), false);
  box.setOn(true);
  advance(0.08);
  // Half checked after 0.08 and complete by 0.18, although the toggle's knob would have jumped
  // under the same setting.
  EXPECT_NEAR(box.checkAmount(), 0.5, 0.01);
  advance(0.1);
  EXPECT_DOUBLE_EQ(box.checkAmount(), 1);
}

TEST_F(ToggleTest, LongDescriptionWrapsWithTheSwitchAtTheTopRight) {
  // 36 characters repeated 8 times give 288, far too many for one line at a width of 360.
  const QString description = QStringLiteral("A long explanation of this setting. ").repeated(8);
  VtoToggle toggle(QStringLiteral("Track opens"), description, false);
  VtoToggle shortOne(QStringLiteral("Track opens"), QStringLiteral("Short."), false);
  EXPECT_GT(toggle.heightForWidth(360), shortOne.heightForWidth(360) + 30);
  toggle.resize(360, toggle.heightForWidth(360));
  // 360 - 36 = 324 puts the switch flush right, and y = 1 keeps it beside the label however tall
  // the description grows.
  EXPECT_EQ(toggle.switchRect(), QRectF(324, 1, 36, 20));
}

TEST_F(ToggleTest, CheckboxKeepsLabelAndHintOnOneLineEach) {
  VtoCheckbox longOne(QStringLiteral("A label that goes on and on and on"),
                      QStringLiteral("a hint"), false);
  VtoCheckbox shortOne(QStringLiteral("Ok"), std::nullopt, false);
  // Equal heights show that neither the long label nor the added hint starts a second line.
  EXPECT_EQ(longOne.sizeHint().height(), shortOne.sizeHint().height());
  longOne.resize(120, longOne.sizeHint().height());
  EXPECT_EQ(longOne.boxRect().size(), QSizeF(16, 16));
  const QImage image = test::render(&longOne);
  // The expected fill is mixed from the background of the same image, read in its last column (119
  // of 120), so the check doesn't depend on a fixed background colour.
  EXPECT_COLOR_NEAR(image.pixelColor(8, longOne.height() / 2 - 6),
                    test::over(Palette::textPrimary.withOpacity(0.025).resolved(false),
                               image.pixelColor(119, 0)));
}

} // namespace toggletest
