/*
 * Builds the release notes view from a hand-made changelog and inspects the result by searching
 * its child widgets by type and by shown text. The same view serves as a card, with Continue and a
 * way to the history, or as the history itself; the first constructor argument picks which, and
 * the last one turns on the test flavour. Most tests make the view on its own with no app behind
 * it and save pictures of it. The last test goes through the app's overlays, where closing,
 * switching and replacing the window can be seen.
 */
#include "shell/ShellFixture.h"

#include "notify/WhatsNewView.h"
#include "notify/whatsnew/ArtBanner.h"
#include "notify/whatsnew/Banner.h"
#include "notify/whatsnew/ChangeRow.h"
#include "notify/whatsnew/Earlier.h"
#include "notify/whatsnew/Feature.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "overlays/host/Overlays.h"
#include "overlays/widgets/AuthBackdrop.h"
#include "platform/VersionLabel.h"

#include <QSignalSpy>

namespace vto::test {
namespace whatsnewviewtest {

using namespace std::chrono_literals;

Changelog::Item item(Changelog::Item::Kind kind, const QString &title,
                     std::optional<QString> icon = std::nullopt) {
  // The body is long on purpose, so that the pictures and the height calculation meet wrapped
  // text.
  return {kind, std::move(icon), title,
          QStringLiteral("A sentence about ") + title.toLower() +
              QStringLiteral(" that runs long enough to wrap onto a second line in the window.")};
}

Changelog::Release release(const QString &version, const QString &title,
                           QList<Changelog::Item> items, std::optional<QString> art = std::nullopt,
                           std::optional<QString> date = QStringLiteral("2025-02-03")) {
  Changelog::Release r;
  r.version = version;
  r.date = std::move(date);
  r.title = title;
  r.items = std::move(items);
  r.art = std::move(art);
  // The summary comes with the art, which lets a test give an art name that is not found and check
  // that the summary is dropped too.
  if (r.art) {
    r.summary = QStringLiteral("Everything you need for outreach, now on the Linux desktop.");
  }
  return r;
}

// Three releases, the newest of this build's version, each drawn a different way.
Changelog threeReleases(std::optional<QString> newestArt = std::nullopt) {
  Changelog notes;
  // The first release carries this build's version so that the card can match it. Its middle
  // change names no icon, which the fallback test relies on.
  notes.releases << release(
      shortVersion(), QStringLiteral("Faster inbox"),
      {item(Changelog::Item::Kind::new_, QStringLiteral("Keyboard triage"),
            QStringLiteral("inbox")),
       item(Changelog::Item::Kind::improved, QStringLiteral("Quicker search")),
       item(Changelog::Item::Kind::fixed, QStringLiteral("Stuck drafts"), QStringLiteral("check"))},
      newestArt);
  notes.releases << release(QStringLiteral("0.9"), QStringLiteral("Lead lists"),
                            {item(Changelog::Item::Kind::new_, QStringLiteral("Lead lists")),
                             item(Changelog::Item::Kind::fixed, QStringLiteral("CSV quoting"))});
  // One change named like its release: the row says it once.
  notes.releases << release(QStringLiteral("0.8"), QStringLiteral("Dark mode"),
                            {item(Changelog::Item::Kind::new_, QStringLiteral("Dark mode"))},
                            std::nullopt, QStringLiteral("Spring 2024"));
  return notes;
}

class WhatsNewViewTest : public ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Motion is reduced after the base set-up, on the environment that picture() also uses for its
    // colour schemes.
    ThemeEnvironment::shared().setReduceMotion(true);
  }

  // The search goes through the whole tree below the view, whether the widgets are shown or not,
  // and leaves out the view itself.
  template <typename T> static QList<T *> all(QWidget *view) { return view->findChildren<T *>(); }

  static QStringList texts(QWidget *view) {
    QStringList shown;
    for (TextBlock *block : view->findChildren<TextBlock *>()) {
      shown << block->text();
    }
    return shown;
  }

  // The view as it shows in the 620-wide window, saved beside the test for a look.
  static void picture(QWidget *view, const QString &name) {
    // The scheme is set on the shared environment and the loop ends with dark, so whatever a test
    // does after a picture runs in dark.
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      // A height for the width of zero or less means the view has none to give, and its size hint
      // is used. This first size is a guess made before the view is shown; once events have run,
      // the settled size hint sets the final height.
      view->resize(572, view->heightForWidth(572) > 0 ? view->heightForWidth(572)
                                                      : view->sizeHint().height());
      view->show();
      runEvents();
      view->resize(572, view->sizeHint().height());
      runEvents();
      const QString file = name + (scheme == ColorScheme::dark ? "-dark.png" : "-light.png");
      // The picture is only checked for being written, not compared with an earlier one, so a
      // change of looks does not fail the test.
      EXPECT_TRUE(
          view->grab().toImage().save(QDir(QCoreApplication::applicationDirPath()).filePath(file)));
    }
  }
};

TEST_F(WhatsNewViewTest, TheCardFeaturesTheRunningReleaseWithItsButtons) {
  WhatsNewView one(
      true, nullptr,
      [] {
        // Cutting the list to one keeps the release of the running version and leaves no history
        // behind it.
        Changelog notes = threeReleases();
        notes.releases.resize(1);
        return notes;
      }(),
      false);
  ASSERT_EQ(all<Feature>(&one).size(), 1);
  EXPECT_EQ(all<Feature>(&one).constFirst()->release().title, QStringLiteral("Faster inbox"));
  EXPECT_FALSE(one.seeAllButton()) << "one release: no history to see";
  ASSERT_TRUE(one.continueButton());
  EXPECT_TRUE(all<Earlier>(&one).isEmpty());
  EXPECT_EQ(all<Banner>(&one).size(), 1) << "no art: the drawn banner";
  picture(&one, QStringLiteral("whatsnew-card-one"));

  // With three releases the history button appears, and an art name that is found puts an
  // ArtBanner in place of the drawn banner.
  WhatsNewView two(true, nullptr, threeReleases(QStringLiteral("linux-1-0")), false);
  ASSERT_TRUE(two.seeAllButton());
  EXPECT_EQ(two.seeAllButton()->title(), QStringLiteral("See all updates"));
  EXPECT_EQ(two.seeAllButton()->iconKey(), QString(Icons::history));
  EXPECT_EQ(two.seeAllButton()->variant(), ButtonVariant::ghost);
  EXPECT_EQ(two.continueButton()->variant(), ButtonVariant::primary);
  EXPECT_EQ(all<ArtBanner>(&two).size(), 1);
  EXPECT_TRUE(all<Banner>(&two).isEmpty());
  EXPECT_TRUE(texts(&two).contains(QStringLiteral("VERSION ") + shortVersion()));
  // The release holds 2025-02-03, which is shown as a written date.
  EXPECT_TRUE(texts(&two).contains(QStringLiteral("3 Feb 2025")));
  EXPECT_FALSE(texts(&two).contains(QStringLiteral("Faster inbox"))) << "art stands for the title";
  picture(&two, QStringLiteral("whatsnew-card-art"));
}

TEST_F(WhatsNewViewTest, WithoutAnEntryForTheVersionTheCardFeaturesTheNewest) {
  Changelog notes = threeReleases();
  // Taking out the first release leaves none with this build's version, so the card falls back to
  // 0.9, now first in the list.
  notes.releases.removeFirst();
  WhatsNewView view(true, nullptr, notes, false);
  ASSERT_EQ(all<Feature>(&view).size(), 1);
  EXPECT_EQ(all<Feature>(&view).constFirst()->release().version, QStringLiteral("0.9"));
}

TEST_F(WhatsNewViewTest, TheHistoryListsEarlierReleasesUnderTheFeatured) {
  WhatsNewView view(false, nullptr, threeReleases(QStringLiteral("linux-1-0")), false);
  EXPECT_FALSE(view.continueButton());
  ASSERT_EQ(all<Feature>(&view).size(), 1);
  EXPECT_FALSE(all<Feature>(&view).constFirst()->isUpcoming());
  const auto rows = all<Earlier>(&view);
  // Three releases make one featured and two earlier rows; the featured one is not listed again
  // below.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows.at(0)->isFirst());
  EXPECT_FALSE(rows.at(1)->isFirst());
  const QStringList shown = texts(&view);
  EXPECT_TRUE(shown.contains(QStringLiteral("Earlier updates")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Lead lists")));
  // The release and its single change are both called "Dark mode", so a row that printed both
  // would give a count of 2.
  EXPECT_EQ(shown.count(QStringLiteral("Dark mode")), 1) << "the title once";
  EXPECT_TRUE(shown.contains(QStringLiteral("Spring 2024"))) << "an odd date as written";
  // The same change row is drawn in two sizes, 32 in the earlier rows and 40 in the featured
  // release, so its size has to come from where it is placed.
  for (ChangeRow *row : all<ChangeRow>(rows.at(0))) {
    EXPECT_EQ(row->tileSize(), 32);
  }
  for (ChangeRow *row : all<ChangeRow>(all<Feature>(&view).constFirst())) {
    EXPECT_EQ(row->tileSize(), 40);
  }
  picture(&view, QStringLiteral("whatsnew-history-art"));
}

TEST_F(WhatsNewViewTest, TheTestFlavourFeaturesThePreviewAndListsEveryRelease) {
  Changelog notes = threeReleases();
  // The preview has a title and one change but neither of its optional values, so it is drawn with
  // the plain banner.
  notes.next = Changelog::Next{QStringLiteral("Inbox rules"),
                               {item(Changelog::Item::Kind::new_, QStringLiteral("Rules"))},
                               std::nullopt,
                               std::nullopt};
  WhatsNewView view(false, nullptr, notes, true);
  ASSERT_EQ(all<Feature>(&view).size(), 1);
  EXPECT_TRUE(all<Feature>(&view).constFirst()->isUpcoming());
  // The preview takes the featured place, so the release of the running version moves down and the
  // earlier rows are three instead of two.
  EXPECT_EQ(all<Earlier>(&view).size(), 3);
  const QStringList shown = texts(&view);
  EXPECT_TRUE(shown.contains(QStringLiteral("NEXT UPDATE")));
  ASSERT_EQ(all<Banner>(&view).size(), 1);
  EXPECT_FALSE(all<Banner>(&view).constFirst()->backdrop()->isLight()) << "always dark";
  picture(&view, QStringLiteral("whatsnew-history-preview"));

  // Same notes and same flavour as above; the card form alone makes the difference.
  WhatsNewView card(true, nullptr, notes, true);
  EXPECT_FALSE(all<Feature>(&card).constFirst()->isUpcoming()) << "the card never previews";
}

TEST_F(WhatsNewViewTest, EmptyNotesAndASingleRelease) {
  WhatsNewView history(false, nullptr, Changelog(), false);
  // The whole list is compared, so no heading or other text block may appear beside the empty
  // message.
  EXPECT_EQ(texts(&history), QStringList{"Nothing here yet."});
  picture(&history, QStringLiteral("whatsnew-empty"));

  WhatsNewView card(true, nullptr, Changelog(), false);
  EXPECT_TRUE(all<Feature>(&card).isEmpty());
  EXPECT_FALSE(card.seeAllButton());
  // Continue has to stay without any notes, as the card would otherwise offer no button at all.
  EXPECT_TRUE(card.continueButton()) << "only Continue";

  Changelog one = threeReleases();
  one.releases.resize(1);
  WhatsNewView single(false, nullptr, one, false);
  EXPECT_EQ(all<Feature>(&single).size(), 1);
  EXPECT_FALSE(texts(&single).contains(QStringLiteral("Earlier updates")));
}

TEST_F(WhatsNewViewTest, MissingArtAndIconsFallBack) {
  // The name is set but no picture belongs to it, so the view has to treat the release as one
  // without art.
  WhatsNewView view(false, nullptr, threeReleases(QStringLiteral("no-such-art")), false);
  EXPECT_TRUE(all<ArtBanner>(&view).isEmpty());
  EXPECT_EQ(all<Banner>(&view).size(), 1);
  EXPECT_FALSE(texts(&view).contains(
      QStringLiteral("Everything you need for outreach, now on the Linux desktop.")))
      << "no summary under the drawn banner";
  QStringList icons;
  for (ChangeRow *row : all<ChangeRow>(all<Feature>(&view).constFirst())) {
    icons << row->iconName();
  }
  // The first and third change name their icons; the second has none and shows "sparkles".
  EXPECT_EQ(icons, (QStringList{"inbox", "sparkles", "check"}));
  picture(&view, QStringLiteral("whatsnew-history-banner"));
}

// In the window: the title as the model asks for it, Return presses Continue, and "See all
// updates" switches to the history under the same title.
TEST_F(WhatsNewViewTest, TheWindowOpensClosesAndSwitches) {
  AppModel &app = startSignedIn();
  openWindow(app);
  WhatsNewView::present(&app, true, threeReleases(), false, QStringLiteral("1.4"));
  ASSERT_TRUE(app.overlays()->modal());
  // The title takes the version given to present(), not the one in the notes, which is this
  // build's.
  EXPECT_EQ(app.overlays()->modal()->title, QStringLiteral("You're on version 1.4"));
  EXPECT_FALSE(app.overlays()->modal()->description);
  EXPECT_EQ(app.overlays()->modal()->width, 620);
  // The overlay is known to the model at once, but the window needs its events run before the view
  // can be found in it.
  runEvents();
  ASSERT_TRUE(window->findChild<WhatsNewView *>());
  QTest::keyClick(window->findChild<WhatsNewView *>(), Qt::Key_Return);
  runEvents();
  EXPECT_FALSE(app.overlays()->modal()) << "Return pressed Continue";

  // The window was closed above, so it is opened anew to try the other button.
  WhatsNewView::present(&app, true, threeReleases(), false, QStringLiteral("1.4"));
  runEvents();
  auto *view = window->findChild<WhatsNewView *>();
  ASSERT_TRUE(view && view->seeAllButton());
  QTest::mouseClick(view->seeAllButton(), Qt::LeftButton);
  runEvents();
  // The same view object is asked again after the click, so the switch happens inside it and does
  // not build a new one.
  EXPECT_TRUE(view->showsAll());
  EXPECT_EQ(app.overlays()->modal()->title, QStringLiteral("You're on version 1.4"));
  EXPECT_EQ(view->findChildren<Earlier *>().size(), 2);
  EXPECT_FALSE(view->continueButton());

  // On demand, over the history it replaces.
  app.showWhatsNew(false);
  runEvents();
  ASSERT_TRUE(app.overlays()->modal());
  EXPECT_EQ(app.overlays()->modal()->title, QStringLiteral("What's new"));
  // The history opened on demand has a description, while the window opened by present() above had
  // none.
  EXPECT_EQ(app.overlays()->modal()->description,
            QStringLiteral("Every update to Vantoro for Linux, newest first."));
}

} // namespace whatsnewviewtest
} // namespace vto::test
