/*
 * Checks the page of one template: its title, summary, stage tiles, preview and accounts, and what
 * it shows while templates load, when the id is unknown, when the load fails and when a viewer
 * looks. One test calls the static text functions directly. The others go through openView, which
 * scripts the server and the route before it builds the window and the view, then read the widgets
 * or click them and compare the router, the open modal and the recorded requests.
 */
#include "TemplatesFixture.h"

#include "rampup/roadmaps/RoadmapPreview.h"
#include "rampup/templates/AddAccountsModal.h"
#include "rampup/templates/StageTile.h"
#include "rampup/templates/TemplateView.h"

#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "tables/layouts/SelectBox.h"

#include <limits>

namespace vto::test {
namespace templateviewtest {

// The length is part of the stored name; the page title is expected without it, as "Microsoft
// 365".
const QString microsoftName = QStringLiteral("Microsoft 365 \u00b7 28 days");

// templateOf fills in Google's stages, so they are replaced to match the provider.
RoadmapTemplate microsoft() {
  RoadmapTemplate t = templateOf("t1", microsoftName, true, QStringLiteral("microsoft"));
  t.stages = Roadmap::defaultStages(QStringLiteral("microsoft"));
  return t;
}

// A row on template `templateId` whose plan is in `state`.
RampupItem onTemplate(const QString &id, const QString &templateId, const QString &state,
                      qint64 dayIndex = 3) {
  // Every plan state other than live makes a warm-up row, paused and scheduled included. The lines
  // below write through `plan`, so rampupRow has to supply one.
  RampupItem item = rampupRow(id, state == u"live" ? "live" : "warmup");
  item.plan->templateId = templateId;
  item.plan->templateName = templateId == u"t1" ? microsoftName : QStringLiteral("Cold · 21 days");
  item.plan->state = state;
  item.plan->dayIndex = dayIndex;
  return item;
}

class TemplateViewTest : public TemplatesFixture {
protected:
  // Chooses how openView answers the templates request: with the list, with the list held until
  // the test releases it, or with a 500.
  enum class Answer { serve, hold, fail };

  // The template's page in the window, as the shell frames it, after the page's loads are
  // answered (`serve`) or while they wait.
  TemplateView *openView(const QString &id, const QList<RampupItem> &rows,
                         const QList<RoadmapTemplate> &templates, const Role &role = Role::owner,
                         Answer answer = Answer::serve) {
    // The role and the server's answers are set before the view exists, so its first loads already
    // meet them.
    signedIn(role);
    serveRows(rows);
    if (answer == Answer::hold) {
      server.on("GET", templatesPath).json(200, templatePageJson(templates)).hold();
    } else if (answer == Answer::fail) {
      server.on("GET", templatesPath).reply(500);
    } else {
      serveTemplates(templates);
    }
    serveList({});
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    // Opening the route first gives meaning to the later checks that Back clears it; they would
    // pass on a route that was never set.
    model->router()->openRampupTemplate(id);
    window = std::make_unique<MainWindow>(model.get());
    auto *frame = new RampupPageBackground;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    view = new TemplateView(&rampup(), id, model.get());
    pageFrame = new PageView(view->title(), view->headerActions(), view, false);
    // The title can change once the template arrives, so the frame has to follow the view instead
    // of keeping the title it was built with.
    QObject::connect(view, &TemplateView::titleChanged, pageFrame, &PageView::setTitle);
    column->addWidget(pageFrame);
    window->overlayHost()->setContent(frame);
    window->setMinimumSize(QSize(100, 100));
    window->resize(1320, 860);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // A held answer is not released in here, so waiting for its value would only run into the
    // timeout. Tests that hold or fail the load wait for the state they expect themselves.
    if (answer == Answer::serve) {
      EXPECT_TRUE(waitUntil([&] {
        return rampup().list().value() != nullptr && rampup().templates().value() != nullptr;
      }));
    }
    settle();
    return view;
  }

  // Takes either the empty state itself or a widget that contains one, and gives an empty string
  // when there is neither. The title is the first text block, so the empty state must have at
  // least one.
  QString emptyTitle(QWidget *in) const {
    auto *empty = qobject_cast<VtoEmptyState *>(in);
    if (empty == nullptr && in != nullptr) {
      empty = in->findChild<VtoEmptyState *>();
    }
    return empty ? empty->findChildren<TextBlock *>().value(0)->text() : QString();
  }

  // Both pointers stay null until openView runs.
  TemplateView *view = nullptr;
  PageView *pageFrame = nullptr;
};

TEST(TemplateView, TheDayColumnCountsOnlyLivePlans) {
  struct Row {
    const char *name;
    QString state;
    qint64 dayIndex;
    bool plan;
    std::optional<QString> day;
  };
  // The index counts from zero, so 0 reads as day 1 and 30 as day 31, which is allowed to pass the
  // plan's 28. At the largest qint64 adding one would overflow, so the number stays at that
  // maximum. States other than live, and a missing plan, give no text.
  const QList<Row> rows{
      {"live", "live", 30, true, QStringLiteral("31 of 28")},
      {"live on its first day", "live", 0, true, QStringLiteral("1 of 28")},
      {"live at the end of the numbers", "live", std::numeric_limits<qint64>::max(), true,
       QStringLiteral("9223372036854775807 of 28")},
      {"running", "running", 3, true, std::nullopt},
      {"paused", "paused", 3, true, std::nullopt},
      {"scheduled", "scheduled", 0, true, std::nullopt},
      {"no plan", "", 0, false, std::nullopt},
  };
  for (const Row &row : rows) {
    RampupItem item = onTemplate("a", "t1", row.state, row.dayIndex);
    if (!row.plan) {
      item.plan.reset();
    }
    EXPECT_EQ(TemplateView::dayText(item), row.day) << row.name;
  }
  // The three lengths, 7, 7 and 14, add up to the 28 days used above.
  EXPECT_EQ(TemplateView::summary(Roadmap::defaultStages(QStringLiteral("google"))),
            QStringLiteral("Warm-up only 7 days, Slow ramp 7 days, Full schedule 14 days"));
  // Index 1 is the slow ramp, the second stage in that summary.
  EXPECT_EQ(StageTile::volumes(Roadmap::defaultStages(QStringLiteral("google")).at(1)),
            QStringLiteral("Warm-up 14\u219220 \u00b7 campaign 2\u21928 a day"));
}

TEST_P(TemplateViewTest, TheLoadedPageShowsStagesPreviewAndItsAccounts) {
  // A row without planned warm-up figures must still be listed and drawn, so its optional numbers
  // are cleared.
  RampupItem bare = onTemplate("d", "t1", "paused");
  bare.sent.warmupPlanned.reset();
  bare.plan->warmupToday.reset();
  bare.plan->campaignCapToday = 0;
  openView("t1",
           {onTemplate("a", "t1", "running"), onTemplate("b", "t2", "running"),
            onTemplate("c", "t1", "live"), bare},
           {microsoft(), templateOf("t2", "Cold")});
  EXPECT_EQ(view->shown(), TemplateView::Shown::found);
  EXPECT_EQ(pageFrame->title(), QStringLiteral("Microsoft 365"));
  // Microsoft's stages split the same 28 days differently: 10, 7 and 11.
  EXPECT_EQ(view->summaryLine()->text(),
            QStringLiteral("Warm-up only 10 days, Slow ramp 7 days, Full schedule 11 days. Each "
                           "account starts on day 1 the day it joins."));
  EXPECT_EQ(view->tilesRow()->findChildren<StageTile *>().size(), 3);
  EXPECT_EQ(view->preview()->stages(), microsoft().stages);
  // A template is not tied to one account's start, so its preview marks no current day.
  EXPECT_FALSE(view->preview()->todayIndex());
  // Rows a, c and d are on t1 and b is on t2, which leaves three; the plan's state does not
  // matter.
  EXPECT_EQ(view->table()->rowCount(), 3) << "the rows on this template, in list order";
  EXPECT_TRUE(view->editButton()->isVisible() && view->editButton()->isEnabled());
  EXPECT_TRUE(view->addButton()->isVisible() && view->addButton()->isEnabled());
  shoot(QStringLiteral("template-page"));

  // Resting on a row fetches its detail once; a click opens its roadmap.
  server.on("GET", rampupPathOf("a")).json(200, detailJson(onTemplate("a", "t1", "running")));
  server.on("GET", rampupPathOf("a/stats")).json(200, statsJson());
  // Falls inside the first row, which is account "a", as the modal title below confirms.
  const QPoint onRow(300, 20);
  QTest::mouseMove(view->table()->rowsViewport(), onRow);
  settle();
  // Waits for the stats to be cached; without that the second move could come before there is
  // anything to reuse.
  ASSERT_TRUE(waitUntil([&] { return rampup().caches()->stats().contains("a"); }));
  // Moves by ten pixels so that a new mouse event reaches the same row.
  QTest::mouseMove(view->table()->rowsViewport(), onRow + QPoint(10, 0));
  settle();
  EXPECT_EQ(sent("GET", rampupPathOf("a")).size(), 1) << "a cached detail is not fetched again";
  QTest::mouseClick(view->table()->rowsViewport(), Qt::LeftButton, {}, onRow);
  settle();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("a@north.example"));
  EXPECT_EQ(model->overlays()->modal()->width, 880);
  // Closes the modal so that the next click starts from the bare page and its modal can be told
  // apart by width.
  model->overlays()->dismiss();

  // "Edit schedule" opens the editor on the template.
  view->editButton()->click();
  settle();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->width, 720);
  model->overlays()->dismiss();

  // Back goes to every template, moving backwards.
  model->router()->setDirection(1);
  view->backButton()->click();
  EXPECT_FALSE(model->router()->rampupTemplate());
  // The direction was set to 1 just before the click, so -1 can only come from Back.
  EXPECT_EQ(model->router()->direction(), -1);
}

TEST_P(TemplateViewTest, NoAccountsYet) {
  // The one account is on another template, so the table is empty through filtering, not for lack
  // of accounts.
  openView("t1", {onTemplate("b", "t2", "running")}, {microsoft(), templateOf("t2", "Cold")});
  EXPECT_EQ(view->table()->rowCount(), 0);
  EXPECT_EQ(emptyTitle(view->table()), QStringLiteral("No accounts yet"));
  shoot(QStringLiteral("template-page-empty"));
}

TEST_P(TemplateViewTest, AnUnknownIdShowsThePlaceholderWhileLoadingThenThatItIsNotHere) {
  openView("zz", {}, {microsoft()}, Role::owner, Answer::hold);
  // The one held request is the templates load; the other loads are answered at once.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  settle();
  // An id must not be called missing before the list is in, because it could still turn up there.
  EXPECT_EQ(view->shown(), TemplateView::Shown::loading);
  EXPECT_EQ(pageFrame->title(), QStringLiteral("Template"));
  EXPECT_FALSE(view->area()->findChildren<SkeletonLine *>().isEmpty());
  shoot(QStringLiteral("template-page-loading"));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return view->shown() == TemplateView::Shown::missing; }));
  settle();
  EXPECT_EQ(emptyTitle(view->area()), QStringLiteral("This template isn\u2019t here"));
  // Back stays as the way out, while the editing buttons are hidden because there is no template
  // to act on.
  EXPECT_TRUE(view->backButton()->isVisible());
  EXPECT_FALSE(view->editButton()->isVisible());
  EXPECT_FALSE(view->addButton()->isVisible());
  shoot(QStringLiteral("template-page-missing"));
  // The button inside the empty state leads back to all templates, as the header's Back does.
  view->area()->findChild<VtoButton *>()->click();
  EXPECT_FALSE(model->router()->rampupTemplate());
}

TEST_P(TemplateViewTest, AFailedLoadShowsTheTemplateAsNotHere) {
  // The template passed here is never served, since this mode answers the load with a 500.
  openView("t1", {}, {microsoft()}, Role::owner, Answer::fail);
  ASSERT_TRUE(waitUntil([&] { return view->shown() == TemplateView::Shown::missing; }));
  EXPECT_EQ(emptyTitle(view->area()), QStringLiteral("This template isn\u2019t here"));
  // A failed load ends in the same state as an unknown id, with no error widget of its own.
  EXPECT_FALSE(view->area()->findChild<VtoErrorState *>());
  EXPECT_FALSE(view->editButton()->isVisible());
  shoot(QStringLiteral("template-page-failed"));
}

TEST_P(TemplateViewTest, AViewerSeesThePageWithTheEditingButtonsDisabled) {
  openView("t1", {onTemplate("a", "t1", "running")}, {microsoft()}, Role::viewer);
  EXPECT_EQ(view->table()->rowCount(), 1);
  // For a viewer the editing buttons stay visible but disabled, unlike on a missing template,
  // where they are hidden.
  EXPECT_TRUE(view->editButton()->isVisible());
  EXPECT_FALSE(view->editButton()->isEnabled());
  EXPECT_FALSE(view->addButton()->isEnabled());
  // The modal checks the role itself as well, so opening it without the button is refused too,
  // with a toast and a null result.
  EXPECT_EQ(AddAccountsModal::present(&rampup(), microsoft(), model.get()), nullptr);
  EXPECT_EQ(lastToast(), QStringLiteral("Only members can add accounts."));
  view->backButton()->click();
  EXPECT_FALSE(model->router()->rampupTemplate());
}

// openView reads the scheme through GetParam() and applies it before the window is built, so each
// picture is taken in both schemes.
INSTANTIATE_TEST_SUITE_P(Schemes, TemplateViewTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? "Dark" : "Light";
                         });

} // namespace templateviewtest
} // namespace vto::test
