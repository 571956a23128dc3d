/*
 * Draws the design controls in their various states on one page, once in the light scheme and once
 * in the dark, and saves each page as a PNG for a person to look at. The test builds a fresh page
 * per scheme and passes its layout to the add functions, which append titled rows from top to
 * bottom. Clock, motion and scheme are shared settings, so the test fixes them before it builds
 * any control and puts them back at the end. The automatic checks are few: that the image was
 * written and that the page's background has the scheme's colour.
 */
#include "ControlTestSupport.h"

#include "design/controls/CardSurface.h"
#include "design/controls/LoadingRing.h"
#include "design/controls/Skeleton.h"
#include "design/controls/StatusDot.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoOfflineBar.h"
#include "design/controls/VtoOverline.h"
#include "design/controls/VtoPill.h"
#include "design/controls/VtoPills.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoSwitch.h"
#include "design/controls/VtoTaskTag.h"
#include "design/controls/VtoTextArea.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/Palette.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace vto;

namespace controlgallerytest {

// The page the gallery is drawn on.
class GalleryPage final : public QWidget {
protected:
  // Resolves the colour for this widget at each paint, so the background follows the scheme in
  // force. The pixel check at the end of the test relies on this fill.
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// Adds a title and an empty horizontal line below it, and returns the line for the caller to fill.
// The page's layout takes ownership of both.
QHBoxLayout *row(QVBoxLayout *page, VtoOverline *title) {
  page->addWidget(title);
  auto *line = new QHBoxLayout;
  line->setSpacing(12);
  // Attached before it has any content, so widgets added to the line later get the page as their
  // parent straight away.
  page->addLayout(line);
  return line;
}

// Makes one row for each variant, with the same nine controls in the same order, so that a state
// can be compared down a column.
void addButtons(QVBoxLayout *page) {
  const std::pair<ButtonVariant, const char *> variants[] = {
      {ButtonVariant::primary, "Primary"},      {ButtonVariant::secondary, "Secondary"},
      {ButtonVariant::ghost, "Ghost"},          {ButtonVariant::danger, "Danger"},
      {ButtonVariant::dangerOutline, "Delete"}, {ButtonVariant::link, "Link"}};
  for (const auto &[variant, name] : variants) {
    QHBoxLayout *line = row(page, new VtoOverline(QString::fromLatin1(name)));
    auto *rest = new VtoButton(QString::fromLatin1(name), QStringLiteral("plus"), variant);
    auto *hovered = new VtoButton(QStringLiteral("Hovered"), std::nullopt, variant);
    auto *pressed = new VtoButton(QStringLiteral("Pressed"), std::nullopt, variant);
    auto *disabled = new VtoButton(QStringLiteral("Disabled"), std::nullopt, variant);
    // Loading is set through the constructor, whereas the disabled button is switched off below
    // through Qt's own enabled state.
    auto *loading =
        new VtoButton(QStringLiteral("Loading"), std::nullopt, variant, ButtonSize::md, true);
    auto *small = new VtoButton(QStringLiteral("Small"), std::nullopt, variant, ButtonSize::sm);
    auto *large = new VtoButton(QStringLiteral("Large"), std::nullopt, variant, ButtonSize::lg);
    auto *icon = new VtoIconButton(QStringLiteral("More"), QStringLiteral("ellipsis"), variant);
    auto *active = new VtoIconButton(QStringLiteral("Bold"), QStringLiteral("bold"), variant,
                                     ButtonSize::md, true);
    disabled->setEnabled(false);
    // The list names its element type because the buttons and icon buttons have different pointer
    // types, from which none could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{rest, hovered, pressed, disabled, loading,
                                                       small, large, icon, active}) {
      line->addWidget(w);
    }
    // Takes up the rest of the width, so the buttons keep their natural size at the left.
    line->addStretch();
    // Hover and press are forced on the widgets themselves, since a real pointer could be over
    // just one of them, and the picture needs both states in all six rows.
    test::hover(hovered);
    pressed->setDown(true);
  }
}

// Puts the badges and then the pills in the same tones on one line, so that the two can be
// compared tone by tone. The small indicators follow.
void addBadges(QVBoxLayout *page) {
  QHBoxLayout *line = row(page, new VtoOverline(QStringLiteral("Badges and pills")));
  const std::pair<BadgeTone, const char *> tones[] = {
      {BadgeTone::neutral, "Draft"},  {BadgeTone::info, "Scheduled"},
      {BadgeTone::success, "Active"}, {BadgeTone::warning, "Paused"},
      {BadgeTone::danger, "Failed"},  {BadgeTone::brand, "New"}};
  for (const auto &[tone, word] : tones) {
    // The third argument is true for the success tone alone, so one badge of the six shows that
    // form beside the plain ones.
    line->addWidget(
        new VtoBadge(QString::fromLatin1(word), tone, tone == BadgeTone::success, false));
  }
  for (const auto &[tone, word] : tones) {
    line->addWidget(new VtoPill(QString::fromLatin1(word), tone));
  }
  line->addWidget(new StatusDot(Palette::success, false));
  line->addWidget(new StatusDot(Palette::danger, false));
  // The ring is drawn at the time the test has fixed, which keeps it the same from run to run.
  line->addWidget(new LoadingRing(16, Palette::textPrimary));
  line->addWidget(new VtoTaskTag(QStringLiteral("Queued"), VtoTaskTag::State::idle));
  line->addWidget(new VtoTaskTag(QStringLiteral("Buying"), VtoTaskTag::State::live));
  line->addWidget(new VtoTaskTag(QStringLiteral("Done"), VtoTaskTag::State::done));
  line->addStretch();
}

// Shows text fields empty, filled, focused, with a hint and with an error, then the text areas.
// Neither row ends in a stretch, so the fields divide the width among themselves.
void addFields(QVBoxLayout *page) {
  QHBoxLayout *line = row(page, new VtoOverline(QStringLiteral("Fields")));
  line->addWidget(new VtoTextField(QStringLiteral("Search leads"), QString(),
                                   QStringLiteral("search"), 36, false, true));
  auto *filled = new VtoTextField(QStringLiteral("Search"), QStringLiteral("acme"),
                                  QStringLiteral("search"), 32, false, true);
  line->addWidget(filled);
  // The test finds this field by its placeholder to give it the focus. If the text changes here
  // but not there, nothing fails; the picture just loses its focused field.
  auto *focused = new VtoTextField(QStringLiteral("Focused"), QString(), std::nullopt, 36);
  line->addWidget(focused);
  line->addWidget(new VtoField(QStringLiteral("Domain"),
                               QStringLiteral("The domain you send from."), std::nullopt,
                               new VtoTextField(QStringLiteral("acme.com"))));
  // Passes a hint and an error together, so the picture shows which of them the field draws. The
  // value 900 lies outside the range the error names.
  line->addWidget(new VtoField(QStringLiteral("Daily limit"), QStringLiteral("ignored"),
                               QStringLiteral("Enter a number from 1 to 500."),
                               new VtoTextField(QStringLiteral("50"), QStringLiteral("900"))));
  auto *areaLine = row(page, new VtoOverline(QStringLiteral("Text area")));
  areaLine->addWidget(new VtoTextArea(QStringLiteral("Your signature"), QString(), 96));
  // The line break makes the filled area show how it sets more than one line; the area before it
  // is empty and shows its placeholder.
  areaLine->addWidget(new VtoTextArea(QStringLiteral("Your signature"),
                                      QStringLiteral("Best,\nAda from Acme"), 96));
}

// Gives the same items to the segmented control and to the pills, first at natural width and then
// stretched across the page.
void addChoices(QVBoxLayout *page) {
  QHBoxLayout *line = row(page, new VtoOverline(QStringLiteral("Choices")));
  const QList<SegmentItem> items = {
      SegmentItem(QStringLiteral("all"), QStringLiteral("All"), 12345),
      SegmentItem(QStringLiteral("live"), QStringLiteral("Live"), 0, QStringLiteral("zap")),
      SegmentItem(QStringLiteral("paused"), QStringLiteral("Paused"), 3, QStringLiteral("pause"))};
  line->addWidget(new VtoSegmented(items, QStringLiteral("all")));
  line->addWidget(new VtoPills(items, QStringLiteral("live"), true));
  line->addWidget(
      new VtoSelect(QStringLiteral("Sort"), QStringLiteral("Newest first"), QVariant()));
  line->addStretch();
  // This row has no stretch at its end, so its two controls share the 1500 - 24 - 24 = 1452 pixels
  // between the page's margins.
  auto *blockLine = row(page, new VtoOverline(QStringLiteral("Block choices")));
  blockLine->addWidget(new VtoSegmented(items, QStringLiteral("paused"), true));
  blockLine->addWidget(new VtoPills(items, QStringLiteral("all"), false));
}

// Shows switches, toggles and checkboxes on and off. Of the two disabled ones the toggle is off
// and the checkbox is on, so both values appear in the disabled look.
void addToggles(QVBoxLayout *page) {
  QHBoxLayout *line = row(page, new VtoOverline(QStringLiteral("Toggles")));
  line->addWidget(new VtoSwitch(true));
  line->addWidget(new VtoSwitch(false));
  // The long description shows how the text is laid out when it doesn't fit on a short line.
  line->addWidget(new VtoToggle(QStringLiteral("Track opens"),
                                QStringLiteral("Adds an invisible pixel to every message, so opens "
                                               "show in the campaign's statistics."),
                                true));
  line->addWidget(new VtoToggle(QStringLiteral("Disabled"), std::nullopt, false, true));
  line->addWidget(
      new VtoCheckbox(QStringLiteral("Stop on reply"), QStringLiteral("recommended"), true));
  line->addWidget(new VtoCheckbox(QStringLiteral("Skip weekends"), std::nullopt, false));
  line->addWidget(new VtoCheckbox(QStringLiteral("Disabled"), std::nullopt, true, true));
}

// Lines up the larger surfaces: a card, a bare panel, the empty and error states, and a column of
// notices.
void addSurfaces(QVBoxLayout *page) {
  QHBoxLayout *line = row(page, new VtoOverline(QStringLiteral("Cards and states")));
  auto *cardContent = new QWidget;
  auto *cardLayout = new QVBoxLayout(cardContent);
  // A layout brings margins of its own, which would push the skeletons further in than the card
  // places its content.
  cardLayout->setContentsMargins(0, 0, 0, 0);
  cardLayout->addWidget(new SkeletonLine(0.8, 14));
  cardLayout->addWidget(new SkeletonLine(0.5, 14));
  auto *skeletons = new QHBoxLayout;
  skeletons->addWidget(new SkeletonCircle(28));
  skeletons->addWidget(new SkeletonPill(90));
  skeletons->addStretch();
  cardLayout->addLayout(skeletons);
  line->addWidget(new VtoCard(QStringLiteral("Sending"),
                              QStringLiteral("How many messages each mailbox sends a day."), false,
                              20, cardContent));
  auto *panel = new QWidget;
  // The panel has no layout or content to give it a size, so without a minimum it could shrink to
  // nothing in the row.
  panel->setMinimumSize(160, 120);
  // The surface is applied to an ordinary widget here, in contrast to the card above, which is a
  // control of its own.
  vtoCardSurface(panel, CardSurface{12, Palette::surfaceAlt, Palette::borderDefault, true});
  line->addWidget(panel);
  line->addWidget(new VtoEmptyState(QStringLiteral("inbox"), QStringLiteral("No replies yet"),
                                    QStringLiteral("Replies to your campaigns show up here as "
                                                   "soon as they arrive."),
                                    new VtoButton(QStringLiteral("New campaign"),
                                                  QStringLiteral("plus"), ButtonVariant::primary)));
  // Fills in just the title; the other fields keep their defaults, so the error state is shown
  // with a minimal problem.
  Problem problem;
  problem.title = QStringLiteral("The campaign list is unavailable.");
  line->addWidget(new VtoErrorState(QStringLiteral("Couldn’t load campaigns"),
                                    APIError::problem(problem, QStringLiteral("req_7f3a9c")),
                                    false));
  auto *notices = new QVBoxLayout;
  notices->addWidget(new VtoOfflineBar);
  notices->addWidget(
      new VtoBanner(VtoBanner::Tone::info, QStringLiteral("Warm-up runs for two weeks.")));
  notices->addWidget(new VtoBanner(VtoBanner::Tone::warning,
                                   QStringLiteral("This mailbox is close to its daily limit and "
                                                  "will pause sending for today.")));
  notices->addWidget(
      new VtoBanner(VtoBanner::Tone::danger, QStringLiteral("The domain failed its check.")));
  // Keeps the notices together at the top; otherwise they would be spread over the height of the
  // tallest item in the row.
  notices->addStretch();
  // With a stretch factor of 1 against 0 for the others, the column gets the spare width, which
  // its long warning can use.
  line->addLayout(notices, 1);
}

// A plain test without the control fixture, so it has to set up and restore the shared clock and
// theme itself.
TEST(ControlGallery, RendersEveryControlInBothSchemes) {
  // The clock always answers with the same time, so both schemes draw moving parts at the same
  // moment and the two pictures differ in colour alone.
  FrameClock::shared().setTimeSource([] { return 1000.3; });
  ThemeEnvironment::shared().setReduceMotion(true); // still rings, settled states
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    // Set before the page is built, so that controls which read the scheme on construction get the
    // right one as well.
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    GalleryPage page;
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    addButtons(layout);
    addBadges(layout);
    addFields(layout);
    addChoices(layout);
    addToggles(layout);
    addSurfaces(layout);
    // The width is fixed and the height comes from the finished rows, so this must follow the add
    // functions.
    page.resize(1500, page.sizeHint().height());
    page.show();
    // A widget takes the keyboard focus just in an active window, so the window is activated
    // before the field is focused.
    page.activateWindow();
    // The search goes through all levels, so it also visits the text fields nested inside a
    // labelled field; the placeholder singles out the one meant.
    for (auto *field : page.findChildren<VtoTextField *>()) {
      if (field->placeholder() == QStringLiteral("Focused")) {
        field->editor()->setFocus();
      }
    }
    const QImage image = test::render(&page);
    const QString name = scheme == ColorScheme::dark ? QStringLiteral("gallery-dark.png")
                                                     : QStringLiteral("gallery-light.png");
    // The files lie beside the test program under fixed names, so each run replaces the pictures
    // of the last.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    EXPECT_TRUE(image.save(path)) << qPrintable(path);
    // The point 2, 2 lies inside the page's margin of 24, where no control draws, so it shows the
    // bare background.
    EXPECT_COLOR_NEAR(image.pixelColor(2, 2), Palette::surfacePage.resolved(scheme));
  }
  // The shared objects outlive this test, so later tests would inherit the dark scheme, the
  // stopped clock and the reduced motion. The checks above are EXPECTs, which carry on after a
  // failure, so these lines are still reached.
  ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  ThemeEnvironment::shared().setReduceMotion(false);
  FrameClock::shared().setTimeSource(nullptr);
}

} // namespace controlgallerytest
