/*
 * Checks the feature switches of a workspace: their status lines, the optimistic change and its
 * undoing, the banner for a feature that is off, and the loading, empty and failed views. A switch
 * sends a PUT for its own key and the answer carries the whole list, which the tab and the
 * session's open pages then follow. The router holds the key of the off feature, so it must be set
 * before the tab opens for the banner to name it. Tests that open several tabs delete the previous
 * one first, because leaving a tab also clears that key.
 */
#include "settings/MembersTabFixture.h"

#include "settings/connections/AiTab.h"
#include "settings/workspace/FeaturesTab.h"

#include "api/Format.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/ThemeEnvironment.h"

#include "support/LookChecks.h"

#include <QDir>
#include <QJsonDocument>

namespace vto::test {
namespace featurestabtest {

inline const QByteArray featuresPath = "/api/v1/w/north/settings/features";

// An optional value that is not given leaves its key out of the object altogether, rather than
// sending null or an empty string.
QJsonObject itemJson(const QString &key, bool enabled, std::optional<QString> label = std::nullopt,
                     std::optional<QString> description = std::nullopt,
                     std::optional<QString> updatedAt = std::nullopt,
                     std::optional<QString> updatedBy = std::nullopt) {
  QJsonObject json{{"key", key}, {"enabled", enabled}};
  const auto put = [&json](const char *name, const std::optional<QString> &value) {
    if (value) {
      json.insert(QLatin1String(name), *value);
    }
  };
  put("label", label);
  put("description", description);
  put("updatedAt", updatedAt);
  put("updatedBy", updatedBy);
  return json;
}

QJsonObject switchesJson(const QJsonArray &items) {
  return {{"items", items}};
}

// Inbox and campaigns on, leads off.
QJsonArray threeSwitches(bool inboxOn = true, bool campaignsOn = true) {
  // The leads item has no label on purpose: the tab then shows its raw key, so tests look it up as
  // "leads".
  return {itemJson("inbox", inboxOn, "Inbox", "Replies from every mailbox"),
          itemJson("campaigns", campaignsOn, "Campaigns"), itemJson("leads", false)};
}

class FeaturesTabTest : public MembersTabFixture {
protected:
  // The status line prints a local time, so locale and zone are fixed here. With UTC, 15:07Z reads
  // as 3:07 PM wherever the test runs.
  void SetUp() override {
    MembersTabFixture::SetUp();
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  }
  void TearDown() override {
    MembersTabFixture::TearDown();
    Format::resetEnvironment();
  }

  void serve(const QJsonArray &items) {
    server.on("GET", featuresPath).json(200, switchesJson(items));
  }

  // Pass false when the list request is stalled. Such a load never finishes, so waiting for it
  // would end in a timeout.
  FeaturesTab &openFeatures(bool wait = true) {
    features = new FeaturesTab(model->session().get(), &settings(), model.get());
    host(features, QSize(1000, 700));
    if (wait) {
      EXPECT_TRUE(waitUntil(
          [&] { return !features->list().isLoading() && !features->list().refreshing(); }));
    }
    settle();
    return *features;
  }

  // Searches the current toggles on every call, so a test needs no pointer kept across an answer
  // that may rebuild the list. Gives null when no label matches.
  VtoToggle *toggle(const QString &label) const {
    for (VtoToggle *t : features->toggles()) {
      if (t->label() == label) {
        return t;
      }
    }
    return nullptr;
  }

  void picture(const QString &state, ColorScheme scheme) {
    savePicture(QStringLiteral("features"), state, scheme);
  }

  // Tests delete this themselves when they need to leave the tab. It then dangles until
  // openFeatures sets it again, as do references returned earlier.
  FeaturesTab *features = nullptr;
};

TEST_F(FeaturesTabTest, StatusLineAddsWhenAndWhoOnlyWhenTheDateReads) {
  // The separator belongs to the date part, so an item without a description begins with a blank
  // and the dot. An unreadable date drops the whole part, including the name, and leaves just the
  // description.
  const struct {
    const char *name;
    QJsonObject item;
    QString line;
  } cases[] = {
      {"description alone", itemJson("inbox", true, std::nullopt, "Replies"), "Replies"},
      {"nothing", itemJson("inbox", true), ""},
      {"date and who",
       itemJson("inbox", true, std::nullopt, "Replies", "2025-03-04T15:07:00Z", "Ada"),
       "Replies \u00B7 On since Mar 4, 3:07\u202FPM by Ada"},
      {"off, no description",
       itemJson("inbox", false, std::nullopt, std::nullopt, "2025-03-04T15:07:00Z", "Ada"),
       " \u00B7 Off since Mar 4, 3:07\u202FPM by Ada"},
      {"no who", itemJson("inbox", true, std::nullopt, "Replies", "2025-03-04T15:07:00Z"),
       "Replies \u00B7 On since Mar 4, 3:07\u202FPM"},
      {"unreadable date", itemJson("inbox", true, std::nullopt, "Replies", "yesterday", "Ada"),
       "Replies"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto item = FeatureSwitches::Item::fromJson(c.item);
    ASSERT_TRUE(item);
    // ICU may use a narrow or a plain space before the day period; both read the same.
    QString line = FeaturesTab::statusLine(*item);
    // A copy, because replace() changes the string it is called on and the table of cases is
    // const.
    QString want = c.line;
    EXPECT_EQ(line.replace(QChar(0x202F), QLatin1Char(' ')),
              want.replace(QChar(0x202F), QLatin1Char(' ')));
  }
}

// Follows one switch off and on again, checking the toggle, the session's page and the toast at
// each end.
TEST_F(FeaturesTabTest, SwitchingInboxOffIsOptimisticAndAppliesTheAnswer) {
  signedIn();
  serve(threeSwitches());
  FeaturesTab &tab = openFeatures();
  ASSERT_EQ(tab.toggles().size(), 3);
  EXPECT_EQ(tab.toggles()[2]->label(), "leads");
  EXPECT_EQ(tab.toggles()[0]->description(), std::optional<QString>("Replies from every mailbox"));
  EXPECT_TRUE(model->session()->isPageOn(Page::inbox));

  // The answer is held, so what the next checks see comes from the click alone and not from the
  // server.
  server.on("PUT", featuresPath + "/inbox").json(200, switchesJson(threeSwitches(false))).hold();
  toggle("Inbox")->click();
  // The toggle shows off at once and is locked until the answer comes. Only the switch in flight
  // is locked; Campaigns stays usable.
  EXPECT_FALSE(toggle("Inbox")->isOn());
  EXPECT_FALSE(toggle("Inbox")->isEnabled());
  EXPECT_TRUE(toggle("Campaigns")->isEnabled());
  EXPECT_TRUE(tab.busy().contains("inbox"));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(lastBody("PUT", featuresPath + "/inbox"), (QJsonObject{{"enabled", false}}));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return tab.busy().isEmpty(); }));
  EXPECT_TRUE(toggle("Inbox")->isEnabled());
  EXPECT_FALSE(toggle("Inbox")->isOn());
  // The page closes in the session as well, which is how a switch takes effect outside this tab.
  EXPECT_FALSE(model->session()->isPageOn(Page::inbox));
  EXPECT_EQ(everyToast.constLast(),
            "Inbox is off. Its jobs are paused and it is hidden from the sidebar.");

  server.on("PUT", featuresPath + "/inbox").json(200, switchesJson(threeSwitches(true)));
  toggle("Inbox")->click();
  // Waits for the session's page too, because that is the result the switch is meant to have.
  ASSERT_TRUE(
      waitUntil([&] { return tab.busy().isEmpty() && model->session()->isPageOn(Page::inbox); }));
  EXPECT_EQ(everyToast.constLast(), "Inbox is on");
}

// Two changes overlap and are answered in reverse order. If a refusal restored the full list from
// before its click, Campaigns would come back on; the test demands that just the refused Inbox is
// put back.
TEST_F(FeaturesTabTest, ARefusedSwitchPutsBackOnlyItself) {
  signedIn();
  serve(threeSwitches());
  FeaturesTab &tab = openFeatures();
  server.on("PUT", featuresPath + "/inbox").json(500, QJsonObject{}).hold();
  server.on("PUT", featuresPath + "/campaigns")
      .json(200, switchesJson(threeSwitches(true, false)))
      .hold();
  toggle("Inbox")->click();
  // Waiting for the first request to be held before clicking again fixes the order: index 0 is
  // Inbox and index 1 is Campaigns.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  toggle("Campaigns")->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
  server.release(1); // campaigns off is taken
  ASSERT_TRUE(waitUntil([&] { return !tab.busy().contains("campaigns"); }));
  server.release(0); // inbox off is refused
  ASSERT_TRUE(waitUntil([&] { return tab.busy().isEmpty(); }));
  EXPECT_TRUE(toggle("Inbox")->isOn());
  EXPECT_TRUE(toggle("Inbox")->isEnabled());
  EXPECT_FALSE(toggle("Campaigns")->isOn());
  EXPECT_FALSE(model->session()->isPageOn(Page::campaigns));
  EXPECT_TRUE(model->session()->isPageOn(Page::inbox));
  EXPECT_TRUE(everyToast.contains(
      "Campaigns is off. Its jobs are paused and it is hidden from the sidebar."));
  EXPECT_FALSE(everyToast.constLast().contains("Inbox")) << "the refusal's own message";
}

TEST_F(FeaturesTabTest, TheBannerNamesTheOffFeatureUntilItComesOnOrTheTabGoes) {
  signedIn();
  Router &router = *model->router();
  // The banner uses the label when the loaded list has one. It falls back to the key for an item
  // without a label, and for a key such as "warmup" that the list does not contain.
  const struct {
    const char *name;
    QString key;
    QString shown;
  } cases[] = {
      {"by label", "inbox", "Inbox"},
      {"raw key", "leads", "leads"},
      {"not in the list", "warmup", "warmup"},
  };
  serve(threeSwitches(false));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    router.setOffFeature(c.key);
    openFeatures();
    ASSERT_TRUE(features->banner()->isVisible());
    EXPECT_EQ(features->banner()->text(),
              c.shown + " is switched off. Turn it on below to open it again. While it is off "
                        "its jobs stay paused.");
    // Destroying the tab counts as leaving it, so the router must have forgotten the key straight
    // afterwards.
    delete features;
    EXPECT_EQ(router.offFeature(), std::nullopt) << "leaving the tab forgets the feature";
  }

  // Before the load, the raw key.
  server.on("GET", featuresPath).stall();
  router.setOffFeature(QStringLiteral("inbox"));
  openFeatures(false);
  // The first word of the banner is the feature's name. With no list yet it is the key "inbox" and
  // not the label "Inbox".
  EXPECT_EQ(features->banner()->text().section(' ', 0, 0), "inbox");
  delete features;

  // Another feature coming on leaves the banner; its own clears it.
  serve(threeSwitches(false, false));
  router.setOffFeature(QStringLiteral("inbox"));
  openFeatures();
  // The answer still has Inbox off, so the banner must stay although a switch has just come on.
  server.on("PUT", featuresPath + "/campaigns").json(200, switchesJson(threeSwitches(false, true)));
  toggle("Campaigns")->click();
  ASSERT_TRUE(waitUntil([&] { return features->busy().isEmpty(); }));
  EXPECT_EQ(router.offFeature(), std::optional<QString>("inbox"));
  EXPECT_TRUE(features->banner()->isVisible());
  server.on("PUT", featuresPath + "/inbox").json(200, switchesJson(threeSwitches(true, true)));
  toggle("Inbox")->click();
  ASSERT_TRUE(waitUntil([&] { return features->busy().isEmpty(); }));
  EXPECT_EQ(router.offFeature(), std::nullopt);
  EXPECT_FALSE(features->banner()->isVisible());
  // Hiding the tab forgets the feature too.
  router.setOffFeature(QStringLiteral("leads"));
  features->hide();
  EXPECT_EQ(router.offFeature(), std::nullopt);
}

// Members can read the list but not change it: the toggles are all shown, disabled, with a note
// that explains why.
TEST_F(FeaturesTabTest, AMemberSeesEverySwitchDisabledAndTheNote) {
  signedIn(Role::member);
  serve(threeSwitches());
  FeaturesTab &tab = openFeatures();
  ASSERT_EQ(tab.toggles().size(), 3);
  for (VtoToggle *t : tab.toggles()) {
    EXPECT_FALSE(t->isEnabled()) << t->label().toStdString();
  }
  ASSERT_TRUE(tab.memberNote());
  EXPECT_EQ(qobject_cast<TextBlock *>(tab.memberNote())->text(),
            "Only admins and owners can change features.");
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    picture(QStringLiteral("member"), scheme);
  }
}

TEST_F(FeaturesTabTest, LoadingEmptyAndFailedLists) {
  signedIn();
  server.on("GET", featuresPath).stall();
  // A load in progress shows the card without toggles. The stalled answer keeps the tab in that
  // state for as long as the checks need.
  FeaturesTab &loading = openFeatures(false);
  EXPECT_TRUE(loading.card()->isVisible());
  EXPECT_TRUE(loading.toggles().isEmpty());
  delete features;

  serve({});
  FeaturesTab &empty = openFeatures();
  EXPECT_TRUE(empty.card()->isVisible());
  EXPECT_TRUE(empty.toggles().isEmpty());
  // An empty list keeps the plain card; no separate empty view is built for it.
  EXPECT_EQ(empty.findChild<VtoEmptyState *>(), nullptr);
  delete features;

  server.on("GET", featuresPath).json(500, QJsonObject{});
  FeaturesTab &failed = openFeatures();
  ASSERT_TRUE(failed.errorState());
  EXPECT_TRUE(failed.errorState()->isVisible());
  EXPECT_FALSE(failed.card()->isVisible());
  // The new answer must be in place before the retry, which loads into the same tab and swaps the
  // error view for the three toggles.
  serve(threeSwitches());
  failed.errorState()->retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return failed.toggles().size() == 3; }));
  EXPECT_FALSE(failed.errorState()->isVisible());
}

TEST_F(FeaturesTabTest, Pictures) {
  signedIn();
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    server.on("GET", featuresPath).stall();
    openFeatures(false);
    picture(QStringLiteral("loading"), scheme);
    EXPECT_TRUE(shownRight(window.get()));
    delete features;
    serve({itemJson("inbox", false, "Inbox", "Replies from every mailbox in one place",
                    "2025-03-04T15:07:00Z", "Ada Lovelace"),
           itemJson("campaigns", true, "Campaigns", "Sequences and their sends"),
           itemJson("leads", true, "Leads", "The lead database and lists")});
    // Inbox is served as off and named to the router, so the tab opens with its banner for the
    // next picture.
    model->router()->setOffFeature(QStringLiteral("inbox"));
    openFeatures();
    picture(QStringLiteral("banner"), scheme);
    EXPECT_TRUE(shownRight(window.get()));
    // The banner stands above the card, apart from it.
    ASSERT_TRUE(features->banner());
    EXPECT_TRUE(features->banner()->isVisibleTo(features));
    // Both points are mapped into the tab's coordinates, so the banner's bottom edge can be
    // compared with the card's top edge.
    EXPECT_LT(features->banner()->mapTo(features, QPoint(0, features->banner()->height())).y(),
              features->card()->mapTo(features, QPoint(0, 0)).y());
    // Deleting the tab clears the off feature, so the one opened next shows the same switches
    // without a banner.
    delete features;
    openFeatures();
    picture(QStringLiteral("loaded"), scheme);
    EXPECT_TRUE(shownRight(window.get()));
    // A switch for each feature, inside the card and one under another.
    QList<const QWidget *> toggles;
    for (const VtoToggle *toggle : features->toggles()) {
      EXPECT_TRUE(inside(toggle, features->card()));
      toggles.append(toggle);
    }
    EXPECT_EQ(toggles.size(), 3);
    EXPECT_TRUE(apart(toggles));
    delete features;
    // This tab is hosted without a session, a store or a scripted answer, so its picture needs no
    // waiting.
    auto *ai = new AiTab;
    host(ai, QSize(1000, 700));
    picture(QStringLiteral("ai"), scheme);
    EXPECT_TRUE(shownRight(window.get()));
  }
}

} // namespace featurestabtest
} // namespace vto::test
