/*
 * Brings the Sequence tab and its step editor into a set of named states and saves a picture of
 * each in the light and the dark scheme. Both tests follow one path per round: drop the old
 * window, sign in, open a store over a campaign, set the scheme, show the tab, drive it into the
 * state, then grab it. The PNGs are not compared with anything here; a test fails on the
 * expectations along the way or on a picture that can't be written. One fixture object serves all
 * rounds of a loop, so each round has to replace the window, session and store itself.
 */
#include "SequenceTabFixture.h"

#include "campaigns/sequence/editor/EditorControls.h"
#include "campaigns/sequence/editor/EmailEditor.h"
#include "campaigns/sequence/editor/EmailField.h"
#include "campaigns/sequence/editor/EmailFieldMenu.h"
#include "campaigns/sequence/flow/FlowAddButton.h"
#include "campaigns/sequence/flow/FlowEdge.h"
#include "campaigns/sequence/flow/FlowNode.h"
#include "campaigns/sequence/flow/SequenceFlow.h"

#include <QDir>
#include <QScrollArea>

namespace vto::test {
namespace sequencepicturestest {

using namespace std::chrono_literals;

// A campaign whose three steps show the flow's parts: variants A/B/C, figures, variables and
// spintax in the texts, a reply in the thread without a subject and a new thread.
Campaign threeSteps() {
  Campaign c = campaignOfSteps(3);
  // The edits go to a local list and reach the campaign only through the assignment to c.steps at
  // the end.
  QList<CampaignStep> steps = c.stepList();
  steps[0] = step(QStringLiteral("s1"), 1, {"A", "B", "C"});
  // The line above replaced the whole step, so the zero wait from campaignOfSteps() is set again.
  steps[0].delayMinutes = 0;
  steps[0].variants[0].subject = QStringLiteral("Quick question, {{firstName|there}}");
  steps[0].variants[0].body =
      QStringLiteral("\n{Hi|Hello} {{firstName}}, would a shorter send cycle help {{company}}?");
  steps[0].stats = Stats4{1280, 64, 20, 3};
  steps[1].variants[0].subject = QString();
  // 2880 minutes are two days; the third step's 90 are an hour and a half.
  steps[1].delayMinutes = 2880;
  steps[1].stats = Stats4{1, 0, 0, 0};
  steps[2].sameThread = false;
  steps[2].delayMinutes = 90;
  steps[2].variants[0].body = QString();
  c.steps = steps;
  return c;
}

class SequencePicturesTest : public SequenceTabFixture {
protected:
  // Events are drained first so that layout and painting still queued make it into the grab. The
  // file lands beside the test program and replaces one of the same name.
  void save(const QString &name) {
    drainEvents();
    const QImage picture = host->grab().toImage();
    EXPECT_TRUE(picture.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }
};

TEST_F(SequencePicturesTest, EachStateOfTheTabLooksRightInBothSchemes) {
  struct Case {
    const char *name;
    std::optional<Campaign> campaign; // none: not loaded yet, the drafts not built
    Role role = Role::owner;
    bool hover = false;
    bool failed = false;
  };
  // The name becomes part of the file name, and "edge" and "twenty" also choose their branch below
  // by it: renaming one of those would silently skip its setup.
  const QList<Case> cases{
      {"one", campaignOfSteps(1)},
      {"three", threeSteps()},
      {"hover", threeSteps(), Role::owner, true},
      {"edge", threeSteps()},
      {"twenty", campaignOfSteps(20)},
      {"readonly", threeSteps(), Role::viewer, true},
      {"failed", campaignOfSteps(2), Role::owner, false, true},
      {"skeleton", std::nullopt},
  };
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      // Deletes the tab with its window before the session and store it was built on are replaced.
      host.reset();
      session = signIn(c.role);
      store = openStore(session, c.campaign);
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      if (c.failed) {
        server.on("PUT", stepsPath())
            .json(422, QJsonObject{{"title", "Step 2 needs a body"}, {"status", 422}});
      }
      showTab({1180, 760});
      if (c.failed) {
        // Index 2 is the end of a two-step list. The new step starts a save that goes out after
        // 900 ms, and its 422 arrives later still, so the state is waited for before the grab.
        tab->insertStep(2);
        after(900ms);
        ASSERT_TRUE(waitUntil([this] {
          return store->sequence()->saveState().kind == CampaignSequence::SaveState::Kind::failed;
        }));
      }
      if (c.hover) {
        // Selecting the first step keeps the selection apart from the second node, which is the
        // one hovered.
        tab->pick(0);
        FlowNode *node = tab->flow()->nodes().at(1);
        QTest::mouseMove(node, QPoint(node->width() / 2, node->height() / 2));
        drainEvents();
        // The same hover shows the bin to the owner in "hover" and not to the viewer in
        // "readonly".
        EXPECT_EQ(node->bin()->isVisible(), c.role != Role::viewer);
      }
      if (QString(c.name) == "edge") {
        // Edges are looked up by a step's key, not by its position.
        FlowEdge *edge = tab->flow()->edge(store->sequence()->steps().at(2).key);
        QTest::mouseMove(edge, QPoint(edge->width() / 2, edge->height() / 2));
        drainEvents();
        EXPECT_GT(edge->addButton()->shownAmount(), 0.99);
      }
      if (QString(c.name) == "twenty") {
        tab->pick(19);
      }
      // Eight cases in two schemes give sixteen files, such as sequence-three-dark.png.
      save(QStringLiteral("sequence-%1-%2.png")
               .arg(QLatin1String(c.name), scheme == ColorScheme::dark ? QStringLiteral("dark")
                                                                       : QStringLiteral("light")));
    }
  }
}

// The step editor's own states: A/B/C with C switched off, the format tray open, the "{{"
// suggestions open, and Auto spintax waiting for its answer.
TEST_F(SequencePicturesTest, TheEditorsStatesLookRightInBothSchemes) {
  // "off" has no branch below: its state is the switched-off variant C, which the other three
  // rounds have too.
  const QList<const char *> cases{"off", "tray", "suggestions", "spinning"};
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    for (const char *name : cases) {
      const QString state = QString::fromLatin1(name);
      SCOPED_TRACE(name);
      host.reset();
      Campaign c = threeSteps();
      QList<CampaignStep> steps = c.stepList();
      steps[0].variants[2].enabled = false;
      c.steps = steps;
      session = signIn();
      store = openStore(session, c);
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      // The answer is held back so that the spinning lasts while the picture is taken.
      server.on("POST", path(QStringLiteral("/spintax")))
          .json(200, QJsonObject{{"text", "{Hi|Hello}"}})
          .hold();
      showTab({1180, 760});
      EmailEditor *editor = tab->editor();
      ASSERT_NE(editor, nullptr);
      if (state == "tray") {
        editor->toggleTray();
        EXPECT_EQ(editor->trayShown(), 1.0) << "reduced motion: at once";
      }
      if (state == "suggestions") {
        EmailField *body = editor->bodyField();
        body->setFocus();
        QTest::keyClick(body, Qt::Key_End);
        // An open "{{" with the start of a name and no closing braces is what brings up the menu,
        // so it is typed key by key.
        QTest::keyClicks(body, QStringLiteral(" {{f"));
        drainEvents();
        EXPECT_TRUE(editor->findChild<EmailFieldMenu *>()->isVisible());
      }
      if (state == "spinning") {
        editor->autoSpin();
        EXPECT_TRUE(editor->spinning());
        // Held at the server, so that the release below lets it go.
        ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
      }
      save(QStringLiteral("editor-%1-%2.png")
               .arg(state, scheme == ColorScheme::dark ? QStringLiteral("dark")
                                                       : QStringLiteral("light")));
      // Released only after the picture. The wait below then lets the answer reach the editor
      // before the next round deletes it.
      server.releaseAll();
      if (state == "spinning") {
        ASSERT_TRUE(waitUntil([editor] { return !editor->spinning(); }));
      }
    }
  }
}

} // namespace sequencepicturestest
} // namespace vto::test
