/*
 * Checks the text and icon buttons for size, input, colours, animation, focus ring and shadow, and
 * the helper that lets a window's Return key press a button. Some tests drive a real widget with
 * QTest events and sample its rendered pixels, others ask VtoButtonStyle for a colour directly.
 * Animated values move only as far as a test calls advance, unless reduce motion makes them jump
 * to their end. Tests that need hover, focus or sibling widgets put the button in a shown window
 * first.
 */
#include "ControlTestSupport.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/WindowDefaultButton.h"
#include "design/foundation/Palette.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace vto;

namespace buttontest {

class ButtonTest : public test::ControlTest {
protected:
  // The fill at the button's centre-left, where only the shape shows.
  static QColor fillOf(QWidget *button) {
    // Row 4 is below the top border and above the label, so the middle column shows plain fill
    // there.
    const QImage image = test::render(button);
    return image.pixelColor(image.width() / 2, 4);
  }
};

TEST_F(ButtonTest, SizesFollowTheSizeAndVariant) {
  struct Case {
    ButtonSize size;
    int height;
    int padding;
  };
  for (const Case c :
       {Case{ButtonSize::sm, 32, 12}, Case{ButtonSize::md, 36, 18}, Case{ButtonSize::lg, 44, 22}}) {
    VtoButton button(QStringLiteral("Save"), std::nullopt, ButtonVariant::primary, c.size);
    VtoButton link(QStringLiteral("Save"), std::nullopt, ButtonVariant::link, c.size);
    VtoIconButton square(QStringLiteral("More"), QStringLiteral("ellipsis"), ButtonVariant::ghost,
                         c.size);
    EXPECT_EQ(button.sizeHint().height(), c.height);
    // A link has no horizontal padding, so with the same label the text widths cancel out and just
    // the two paddings remain, for example 2 × 18 = 36 for md. No font measurement is needed.
    EXPECT_EQ(button.sizeHint().width() - link.sizeHint().width(), 2 * c.padding);
    EXPECT_LT(link.sizeHint().height(), c.height); // the link hugs its text
    // This reads the actual size, not the hint: the icon button takes its square by itself,
    // without a resize.
    EXPECT_EQ(square.size(), QSize(c.height, c.height));
  }
  VtoButton withIcon(QStringLiteral("Save"), QStringLiteral("check"));
  VtoButton without(QStringLiteral("Save"));
  EXPECT_EQ(withIcon.sizeHint().width() - without.sizeHint().width(), 24); // 16 icon + 8 gap
}

TEST_F(ButtonTest, ANarrowerButtonGivesUpItsPaddingBeforeItsLabel) {
  VtoButton button(QStringLiteral("100K+"), std::nullopt, ButtonVariant::ghost, ButtonSize::sm);
  const QSize natural = button.sizeHint();
  button.resize(natural);
  const QImage full = test::render(&button);
  // Four points off each side: the label stands where it stood, whole.
  button.resize(natural.width() - 8, natural.height());
  const QImage narrow = test::render(&button);
  const double ratio = full.devicePixelRatio();
  // The small size pads by 12 on each side. Losing 8 in width takes 4 from each side, so the label
  // that began at x = 12 now begins at x = 8. The label strip is the narrow width less 2 × 8,
  // which equals the natural width less 2 × 12. Everything is scaled by the pixel ratio because
  // images are copied in device pixels.
  const int inner = int((natural.width() - 8 - 2 * 8) * ratio);
  // The two strips must match pixel for pixel, so a label that was shortened, squeezed or shifted
  // fails here.
  EXPECT_EQ(narrow.copy(int(8 * ratio), 0, inner, narrow.height()),
            full.copy(int(12 * ratio), 0, inner, full.height()));
}

TEST_F(ButtonTest, ClicksWithMouseSpaceAndEnter) {
  VtoButton button(QStringLiteral("Send"), std::nullopt, ButtonVariant::primary);
  button.resize(button.sizeHint());
  QSignalSpy clicked(&button, &QAbstractButton::clicked);
  QTest::mouseClick(&button, Qt::LeftButton);
  QTest::keyClick(&button, Qt::Key_Space);
  QTest::keyClick(&button, Qt::Key_Return);
  QTest::keyClick(&button, Qt::Key_Enter);
  // One click for each of the four inputs. Key_Return is the main key and Key_Enter the one on the
  // keypad.
  EXPECT_EQ(clicked.count(), 4);
  // StrongFocus lets the button take focus by Tab as well as by a click.
  EXPECT_EQ(button.focusPolicy(), Qt::StrongFocus);
}

TEST_F(ButtonTest, LoadingButtonIgnoresInputKeepsItsSizeAndShowsHalfOpacity) {
  VtoButton button(QStringLiteral("Send"), std::nullopt, ButtonVariant::primary);
  const QSize before = button.sizeHint();
  button.resize(before);
  QSignalSpy clicked(&button, &QAbstractButton::clicked);

  button.setLoading(true);
  QTest::mouseClick(&button, Qt::LeftButton);
  QTest::keyClick(&button, Qt::Key_Space);
  QTest::keyClick(&button, Qt::Key_Return);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_FALSE(button.acceptsInput());
  // The hint must not change, or the layout around the button would shift whenever loading starts
  // or ends.
  EXPECT_EQ(button.sizeHint(), before);
  EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);

  // The label fades out along the menu curve over 0.22 s.
  advance(0.11);
  const double midway = button.look().loading;
  EXPECT_GT(midway, 0.5); // the curve is fast at first
  EXPECT_LT(midway, 1.0);
  // In total 0.31 s have now passed, more than the 0.22 s of the fade, so the value rests exactly
  // on 1 before the button is rendered.
  advance(0.2);
  EXPECT_DOUBLE_EQ(button.look().loading, 1.0);

  // Half opacity: the primary fill shows at half strength over the backdrop.
  const QImage image = test::render(&button);
  // The corner pixel lies outside the rounded shape and so shows what is behind the button.
  const QColor backdrop = image.pixelColor(0, 0);
  const QColor action = Palette::action.resolved(false);
  EXPECT_COLOR_NEAR(image.pixelColor(image.width() / 2, 4), test::mix(action, backdrop, 0.5));

  button.setLoading(false);
  // No time is advanced after loading ends, so input has to work again at once and must not wait
  // for the label to fade back in.
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(ButtonTest, ButtonInADisabledContainerLooksAndActsDisabled) {
  QWidget container;
  auto *button = new VtoButton(QStringLiteral("Send"), std::nullopt, ButtonVariant::primary,
                               ButtonSize::md, false, false, &container);
  button->resize(button->sizeHint());
  // The button is never disabled directly. Qt passes the disabled state down from the parent, and
  // the cursor has to follow that inherited state too.
  container.setEnabled(false);
  QSignalSpy clicked(button, &QAbstractButton::clicked);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ButtonTest, FillFollowsHoverAndPressPerVariant) {
  ThemeEnvironment::shared().setReduceMotion(true); // states apply at once
  struct Case {
    ButtonVariant variant;
    ThemedColor rest;
    ThemedColor hovered;
    ThemedColor pressed;
  };
  for (const Case &c :
       {Case{ButtonVariant::primary, Palette::action, Palette::actionHover, Palette::actionPressed},
        Case{ButtonVariant::secondary, Palette::surfaceCard, Palette::surfaceAlt,
             Palette::surfaceAlt},
        Case{ButtonVariant::danger, Palette::dangerAction, Palette::dangerActionHover,
             Palette::dangerActionHover}}) {
    QWidget window;
    auto *button = new VtoButton(QStringLiteral("Go"), std::nullopt, c.variant, ButtonSize::lg,
                                 false, false, &window);
    button->resize(120, 44);
    window.resize(140, 60);
    window.show();
    // Showing a window can queue enter events. Handling them now keeps them from changing the
    // hover state that is set next.
    QCoreApplication::processEvents();
    test::hover(button, false); // wherever the pointer was left
    EXPECT_COLOR_NEAR(fillOf(button), c.rest.resolved(false));
    test::hover(button, true);
    EXPECT_COLOR_NEAR(fillOf(button), c.hovered.resolved(false));
    QTest::mousePress(button, Qt::LeftButton);
    // Only red, green and blue are compared here, since rgb() leaves out the alpha value.
    EXPECT_COLOR_NEAR(fillOf(button).rgb(), c.pressed.resolved(false).rgb());
    QTest::mouseRelease(button, Qt::LeftButton);
  }
}

TEST_F(ButtonTest, PressingADangerOutlineButtonLeavesItsFill) {
  ThemeEnvironment::shared().setReduceMotion(true);
  VtoButton button(QStringLiteral("Delete"), std::nullopt, ButtonVariant::dangerOutline);
  button.resize(120, 36);
  button.setDown(true);
  const VtoButtonStyle style = button.style();
  // The first flag is hover and the second is press. Pressed alone, the fill stays fully
  // transparent, while hover alone brings the soft danger tone.
  EXPECT_EQ(style.fill(false, true, ColorScheme::light).alpha(), 0);
  EXPECT_EQ(style.fill(true, false, ColorScheme::light), Palette::dangerSoft.resolved(false));
}

TEST_F(ButtonTest, ActiveGhostAndSecondaryLookHovered) {
  for (const ButtonVariant variant : {ButtonVariant::ghost, ButtonVariant::secondary}) {
    VtoIconButton active(QStringLiteral("Bold"), QStringLiteral("bold"), variant, ButtonSize::md,
                         true);
    const QImage image = test::render(&active);
    // The square is 36 wide, so this is its middle column, above the icon. No hover is applied, so
    // the colour comes from the active flag.
    EXPECT_COLOR_NEAR(image.pixelColor(18, 3), Palette::surfaceAlt.resolved(false));
  }
  // A style can be made without a widget, which lets the colour rules be checked without
  // rendering.
  VtoButtonStyle ghost{ButtonVariant::ghost, ButtonSize::md, false, true, true};
  EXPECT_EQ(ghost.foreground(false, ColorScheme::light), Palette::textPrimary.resolved(false));
}

TEST_F(ButtonTest, LinkHasNoChromeAndDoesNotSink) {
  const VtoButtonStyle link{ButtonVariant::link, ButtonSize::md};
  EXPECT_EQ(link.horizontalPadding(), 0);
  // Both flags are set, the state in which a filled button differs most from rest, and the link
  // still draws nothing behind its text.
  EXPECT_EQ(link.fill(true, true, ColorScheme::light).alpha(), 0);
  EXPECT_EQ(link.border(true, true, ColorScheme::light).alpha(), 0);
  EXPECT_EQ(link.foreground(false, ColorScheme::light), Palette::textSecondary.resolved(false));
  EXPECT_EQ(link.foreground(true, ColorScheme::light), Palette::textPrimary.resolved(false));
}

TEST_F(ButtonTest, HoverFadesOverTheStandardDuration) {
  VtoButton button(QStringLiteral("Go"));
  test::hover(&button, true);
  // 0.08 s is half of a 0.16 s fade. The further 0.1 s below goes past the end, so the value
  // settles on exactly 1.
  advance(0.08);
  EXPECT_NEAR(button.look().hover, 0.5, 0.01); // ease-in-out is halfway at half time
  advance(0.1);
  EXPECT_DOUBLE_EQ(button.look().hover, 1);
}

TEST_F(ButtonTest, BlockButtonFillsItsContainer) {
  QWidget container;
  auto *layout = new QHBoxLayout(&container);
  // The layout's default margins would otherwise be taken off the 400 that the button should fill.
  layout->setContentsMargins(0, 0, 0, 0);
  auto *button = new VtoButton(QStringLiteral("Continue"), std::nullopt, ButtonVariant::primary,
                               ButtonSize::lg, false, true);
  layout->addWidget(button);
  container.resize(400, 60);
  container.show();
  EXPECT_EQ(button->width(), 400);
  // Only the width stretches: the container is 60 high, yet the button keeps the 44 of its large
  // size.
  EXPECT_EQ(button->height(), 44);
}

TEST_F(ButtonTest, TheFocusRingShowsForKeyboardFocusOnly) {
  // Builds a factory for each variant. The inner lambda copies the variant because it is called in
  // the loop below, after the outer call has returned.
  const auto button = [](ButtonVariant variant) {
    return [variant](QWidget *host) -> QWidget * {
      return new VtoButton(QStringLiteral("Save"), std::nullopt, variant, ButtonSize::md, false,
                           false, host);
    };
  };
  const test::ControlKind kinds[] = {
      {"a primary button", button(ButtonVariant::primary)},
      {"a secondary button", button(ButtonVariant::secondary)},
      {"a ghost button", button(ButtonVariant::ghost)},
      {"a link", button(ButtonVariant::link)},
      {"an icon button",
       [](QWidget *host) -> QWidget * {
         return new VtoIconButton(QStringLiteral("Archive"), QStringLiteral("archive"),
                                  ButtonVariant::ghost, ButtonSize::md, false,
                                  TooltipPlacement::bottom, host);
       }},
  };
  for (const test::ControlKind &kind : kinds) {
    QWidget host;
    host.resize(240, 120);
    QWidget *control = kind.make(&host);
    // Keeps the control clear of the host's edges, so that anything drawn just outside the control
    // still falls inside the host.
    control->move(40, 40);
    // A widget gets keyboard focus only in an active window, so the host is activated before the
    // focus checks.
    test::showActive(&host);
    test::expectRingOnlyForKeyboardFocus(&host, control, kind.name);
  }
}

TEST_F(ButtonTest, IconButtonAttachesItsLabelAsTooltip) {
  QString text;
  // Starts from a value other than the expected one, so that bottom can only have come through the
  // hook.
  TooltipPlacement placement = TooltipPlacement::top;
  // The hook has to be set before the button is built, since the label is passed to it during
  // construction.
  ControlHooks::tooltip = [&](QWidget *, const QString &t, TooltipPlacement p) {
    text = t;
    placement = p;
  };
  VtoIconButton button(QStringLiteral("Archive"), QStringLiteral("archive"), ButtonVariant::ghost,
                       ButtonSize::sm, false, TooltipPlacement::bottom);
  EXPECT_EQ(text, QStringLiteral("Archive"));
  EXPECT_EQ(placement, TooltipPlacement::bottom);
  EXPECT_EQ(button.accessibleName(), QStringLiteral("Archive"));
}

TEST_F(ButtonTest, ShadowDimsWithADisabledOrLoadingButton) {
  // The shadow is drawn at the button's own opacity: half as dark under a button that does not
  // act, whatever keeps it from acting.
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::dark); // the darker shadow
  ThemeEnvironment::shared().setReduceMotion(true);
  // With container the button's own enabled flag stays set and just its parent is disabled.
  enum class Held { none, disabled, loading, container };
  struct Case {
    const char *name;
    ButtonVariant variant;
    Held held;
  };
  // A picture to look at, with one column of 140 for each held state and one row of 60 for each
  // variant. The checks below read the single images and not this strip.
  QImage strip(4 * 140, 2 * 60, QImage::Format_ARGB32);
  QPainter stripPainter(&strip);
  int column = 0;
  for (const ButtonVariant variant : {ButtonVariant::primary, ButtonVariant::danger}) {
    // How much the shadow darkens the page just below the button's middle.
    double acting = 0;
    // The state none has to come first: it sets the reference darkening that the other three are
    // measured against.
    for (const Held held : {Held::none, Held::disabled, Held::loading, Held::container}) {
      QWidget window;
      // The page is painted pure white, which has a value of 1, so whatever is missing from 1
      // below the button is the shadow's doing.
      window.setAutoFillBackground(true);
      QPalette page = window.palette();
      page.setColor(QPalette::Window, Qt::white);
      window.setPalette(page);
      auto *container = new QWidget(&window);
      container->setGeometry(0, 0, 140, 60);
      auto *button = new VtoButton(QStringLiteral("Send"), std::nullopt, variant, ButtonSize::md,
                                   held == Held::loading, false, container);
      button->setGeometry(20, 12, 100, 36);
      if (held == Held::disabled) {
        button->setEnabled(false);
      } else if (held == Held::container) {
        container->setEnabled(false);
      }
      window.resize(140, 60);
      window.show();
      const QImage image = test::render(&window);
      stripPainter.drawImage(column * 140, variant == ButtonVariant::primary ? 0 : 60, image);
      // Wraps from 3 to 0, so the next variant starts again in the first column of its own row.
      column = (column + 1) % 4;
      // QRect::bottom() is the last row inside the rectangle, here 12 + 36 - 1 = 47, so y = 48 is
      // the first row beneath the button. x = 70 is its middle, 20 + 100 / 2.
      const QColor below = image.pixelColor(70, button->geometry().bottom() + 1);
      const double darkening = 1.0 - below.valueF();
      if (held == Held::none) {
        acting = darkening;
        EXPECT_GT(acting, 0.1); // a shadow to dim
      } else {
        // If the acting button darkens the page by 0.20, for example, a held one must darken it by
        // 0.08 to 0.12.
        EXPECT_NEAR(darkening, acting / 2, 0.02) << int(held);
      }
    }
  }
  // The painter has to finish with the image before the image is saved.
  stripPainter.end();
  test::savePng(strip, QStringLiteral("button-shadow-dims.png"), 3);
}

TEST_F(ButtonTest, PrimaryButtonCastsItsShadowBeneathItself) {
  QWidget window;
  auto *primary = new VtoButton(QStringLiteral("Go"), std::nullopt, ButtonVariant::primary,
                                ButtonSize::md, false, false, &window);
  auto *ghost = new VtoButton(QStringLiteral("Go"), std::nullopt, ButtonVariant::ghost,
                              ButtonSize::md, false, false, &window);
  window.show();
  int underlays = 0;
  // The shadow is a sibling of the button, because Qt clips a child to its parent's rectangle and
  // a shadow reaches beyond it. Any direct child that is neither button is therefore an underlay,
  // and the ghost button adds none.
  for (QWidget *child : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    if (child != primary && child != ghost) {
      ++underlays;
      EXPECT_TRUE(child->testAttribute(Qt::WA_TransparentForMouseEvents));
      // The underlay covers the button's whole rectangle, so without mouse transparency it could
      // take events meant for the widgets around it.
      EXPECT_TRUE(child->geometry().contains(primary->geometry()));
    }
  }
  EXPECT_EQ(underlays, 1);
  primary->setVariant(ButtonVariant::secondary);
  // Objects released with deleteLater go away only when their deferred delete events are handled,
  // so these are sent before the count. The two buttons must then be the only children left.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 2);
}

} // namespace buttontest

namespace buttontest {

TEST_F(ButtonTest, TheWindowsDefaultButtonTakesReturnsNoControlTook) {
  QWidget window;
  auto *layout = new QHBoxLayout(&window);
  auto *scope = new QWidget;
  auto *scopeLayout = new QHBoxLayout(scope);
  auto *field = new QLineEdit;
  auto *button = new VtoButton(QStringLiteral("Save"));
  scopeLayout->addWidget(field);
  scopeLayout->addWidget(button);
  auto *elsewhere = new QLineEdit;
  layout->addWidget(scope);
  layout->addWidget(elsewhere);
  // The scope holds the field and the button but not the second line edit, which gives the cases a
  // focus place on either side of its border.
  new WindowDefaultButton(button, scope);
  window.show();
  // Setting the focus in the cases below takes effect only in the active window.
  window.activateWindow();
  QSignalSpy clicks(button, &QAbstractButton::clicked);

  struct Case {
    const char *name;
    QWidget *focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool enabled;
    bool presses;
  };
  // Focus on the window itself still lets Return press the button, while a field outside the scope
  // keeps the key to itself. The keypad modifier that comes with Enter is accepted, unlike Shift.
  const Case cases[] = {
      {"Return in a field of the scope", field, Qt::Key_Return, Qt::NoModifier, true, true},
      {"Enter on the keypad", field, Qt::Key_Enter, Qt::KeypadModifier, true, true},
      {"focus on the window", &window, Qt::Key_Return, Qt::NoModifier, true, true},
      {"focus outside the scope", elsewhere, Qt::Key_Return, Qt::NoModifier, true, false},
      {"with Shift", field, Qt::Key_Return, Qt::ShiftModifier, true, false},
      {"another key", field, Qt::Key_Space, Qt::NoModifier, true, false},
      {"a disabled button", field, Qt::Key_Return, Qt::NoModifier, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Clicks from the rows before would otherwise add to this row's count.
    clicks.clear();
    // Set for each row, so that none depends on what the previous one left behind.
    button->setEnabled(c.enabled);
    c.focus->setFocus();
    QTest::keyClick(c.focus, c.key, c.modifiers);
    EXPECT_EQ(clicks.size(), c.presses ? 1 : 0);
  }

  // Hidden, or held back while loading, it leaves the key alone.
  button->setEnabled(true);
  button->setLoading(true);
  clicks.clear();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(clicks.size(), 0);
  button->setLoading(false);
  // Loading was ended first, so being hidden is the only thing that can hold back the next Return.
  button->hide();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(clicks.size(), 0);
}

} // namespace buttontest
