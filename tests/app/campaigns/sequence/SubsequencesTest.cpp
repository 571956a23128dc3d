/*
 * Drives the Subsequences tab and its create modal against the fixture's test server.
 * showSubsequences() registers the answers, builds the tab over the store and waits for the list;
 * openModal() then opens the modal and moves its content into a window of its own. The tests
 * follow what a viewer may see, when lists load, the order of the form's checks, a create that
 * succeeds, fails or is overtaken by a workspace switch, and finally the layout of saved pictures.
 * The store, model, server and host window are shared through the base fixture, so widgets must go
 * before that fixture is torn down.
 */
#include "SequenceTabFixture.h"

#include "campaigns/sequence/NewSubsequenceModal.h"
#include "campaigns/sequence/SubsequencesTab.h"
#include "core/Router.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "models/campaigns/Subsequence.h"
#include "models/workspace/ReplyLabel.h"
#include "tables/table/VtoTable.h"

#include "support/LookChecks.h"

#include <QDir>
#include <QJsonDocument>

namespace vto::test {
namespace subsequencestest {

// Answers with three labels, of which the modal offers two: unsubscribe is left out there.
// openModal() counts on that number.
QJsonObject labelList() {
  ReplyLabelList list;
  for (const auto &[key, name] : QList<std::pair<QString, QString>>{{"interested", "Interested"},
                                                                    {"unsubscribe", "Unsubscribe"},
                                                                    {"positive", "Positive"}}) {
    ReplyLabel label;
    label.key = key;
    label.name = name;
    // All three share one sentiment, so a modal that leaves out unsubscribe cannot be telling it
    // apart by this field.
    label.sentiment = QStringLiteral("positive");
    list.items << label;
  }
  return list.toJson();
}

// Ids run from sub1 up to count, the first one running and the others drafts; 0 brings the tab's
// empty view. The trigger names needs_review, which labelList() does not hold, so the tab also
// meets a label without a name.
QJsonObject subsequenceList(int count) {
  SubsequenceList list;
  for (int i = 1; i <= count; ++i) {
    Subsequence s;
    s.id = QStringLiteral("sub%1").arg(i);
    s.name = QStringLiteral("Nurture %1").arg(i);
    s.status = i == 1 ? CampaignStatus::running : CampaignStatus::draft;
    s.trigger = CampaignTrigger{{QStringLiteral("interested"), QStringLiteral("needs_review")}};
    s.steps = 2;
    list.items << s;
  }
  return list.toJson();
}

// The Subsequences tab in a window of its own, and its modal moved there when it opens.
class SubsequencesTest : public SequenceTabFixture {
protected:
  // The panel belongs to this class and would otherwise be destroyed after the base TearDown() has
  // run, with the modal's content still in it.
  void TearDown() override {
    panel.reset();
    SequenceTabFixture::TearDown();
  }

  // Returns a tab owned by host, so resetting host deletes it. The answers are registered before
  // the tab is built, so its first load finds them. May be called again in one test once the
  // earlier host is gone.
  SubsequencesTab *showSubsequences(int count, const Role &role = Role::owner) {
    openWith(campaignOfSteps(1), role);
    server.on("GET", listPath()).json(200, subsequenceList(count));
    server.on("GET", "/api/v1/w/north/reply-labels").json(200, labelList());
    host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(host.get());
    auto *tab = new SubsequencesTab(store, *store->campaign()->value(), model.get(), host.get());
    layout->addWidget(tab);
    host->resize(1100, 600);
    host->show();
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value: after a
    // timeout the test goes on with a tab that has no list.
    EXPECT_TRUE(waitUntil([this] { return store->subsequences()->value() != nullptr; }));
    drainEvents();
    return tab;
  }

  // Returns null when no modal is open or its content is of another type, so callers that go on to
  // use it should assert first.
  NewSubsequenceModal *openModal(SubsequencesTab *tab) {
    tab->openNew();
    const auto &modal = model->overlays()->modal();
    auto *content = modal ? qobject_cast<NewSubsequenceModal *>(modal->content()) : nullptr;
    if (content == nullptr) {
      return nullptr;
    }
    // Adding the content to the layout makes it a child of panel, which owns it from here on.
    // Resetting panel therefore deletes the modal's form.
    panel = std::make_unique<QWidget>();
    (new QVBoxLayout(panel.get()))->addWidget(content);
    panel->resize(520, 480);
    panel->show();
    // The choices are built from the loaded labels and so come later than the modal: two out of
    // the three in labelList().
    EXPECT_TRUE(waitUntil([content] { return content->choices().size() == 2; }));
    return content;
  }

  // Gives nothing when the line is absent or hidden, which keeps "no error" apart from an error
  // with empty text. isVisibleTo() asks about the line within its field, so the answer does not
  // depend on the window being on screen.
  std::optional<QString> errorLine(VtoField *field) const {
    TextBlock *line = field->messageLine();
    if (line == nullptr || !line->isVisibleTo(field)) {
      return std::nullopt;
    }
    return line->text();
  }

  static QByteArray listPath() { return path(QStringLiteral("/c1/subsequences")); }

  std::unique_ptr<QWidget> panel;
};

TEST(SubsequencesTabWords, LabelsReadByTheirNamesElseAsTheirWords) {
  // The list names one of the two keys: interested reads by its name, while needs_review falls
  // back to its own words, "Needs Review".
  ReplyLabelList labels;
  labels.items << ReplyLabel{};
  labels.items[0].key = QStringLiteral("interested");
  labels.items[0].name = QStringLiteral("Interested");
  Subsequence s;
  s.trigger = CampaignTrigger{{QStringLiteral("interested"), QStringLiteral("needs_review")}};
  EXPECT_EQ(SubsequencesTab::triggerLine(s, &labels),
            QStringLiteral("Starts when a reply is labelled Interested, Needs Review"));
  // Without a trigger the line stops after its opening words, and the label list may then be null.
  s.trigger.reset();
  EXPECT_EQ(SubsequencesTab::triggerLine(s, nullptr),
            QStringLiteral("Starts when a reply is labelled "));
}

// A viewer gets no button object at all, rather than a hidden or disabled one, and the empty view
// has no action either.
TEST_F(SubsequencesTest, AViewerSeesTheListButNoNewButton) {
  SubsequencesTab *tab = showSubsequences(2, Role::viewer);
  EXPECT_EQ(tab->newButton(), nullptr);
  EXPECT_EQ(tab->table()->rows()->size(), 2);
  // The first tab is deleted with its window, so the pointer to it must not be used below this
  // line.
  host.reset();
  SubsequencesTab *empty = showSubsequences(0, Role::viewer);
  ASSERT_NE(empty->emptyView(), nullptr);
  EXPECT_EQ(empty->emptyView()->action(), nullptr);
}

// The list is held by the store and not by the tab: a second tab over the same store finds it
// there and sends no request.
TEST_F(SubsequencesTest, ItLoadsOncePerStore) {
  showSubsequences(2);
  host = std::make_unique<QWidget>();
  (new QVBoxLayout(host.get()))
      ->addWidget(new SubsequencesTab(store, *store->campaign()->value(), model.get()));
  host->show();
  drainEvents();
  EXPECT_EQ(requestsTo("GET", listPath()).size(), 1) << "shown again, the held list stays";
}

// The name is checked before the labels, and both before anything is sent. The rest follows one
// create from the key press to the router, the toast, the reloads and the closed modal.
TEST_F(SubsequencesTest, TheChecksComeInOrderAndTheKeysGoSorted) {
  SubsequencesTab *tab = showSubsequences(1);
  NewSubsequenceModal *modal = openModal(tab);
  ASSERT_NE(modal, nullptr);
  QStringList offered;
  for (VtoCheckbox *box : modal->choices()) {
    offered << box->objectName();
  }
  // The object name of a checkbox is the key of its label, which lets the test compare the offer
  // without reading texts.
  EXPECT_EQ(offered, (QStringList{"interested", "positive"})) << "never unsubscribe";

  // Spaces and a line break count as no name at all.
  modal->nameField()->setText(QStringLiteral("  \n "));
  modal->create();
  EXPECT_EQ(errorLine(modal->field()), QStringLiteral("Give the subsequence a name"));
  modal->nameField()->setText(QStringLiteral("Warm"));
  modal->create();
  EXPECT_EQ(errorLine(modal->field()), QStringLiteral("Pick at least one label"));
  EXPECT_TRUE(requestsTo("POST", listPath()).isEmpty());

  server.on("POST", listPath()).json(201, wholeCampaign(QStringLiteral("sub9"), "Warm").toJson());
  // Ticked in the reverse of the sorted order: a body that simply followed the clicks would read
  // positive, interested and fail the comparison below.
  modal->choices()[1]->click(); // positive
  modal->choices()[0]->click(); // interested
  const qsizetype lists = listReloads();
  // Other pages' stores share the server and may load the same lists: the create's own
  // reloads are told by the counts going up.
  const qsizetype listGets = requestsTo("GET", listPath()).size();
  const qsizetype labelGets = requestsTo("GET", "/api/v1/w/north/reply-labels").size();
  modal->nameField()->editor()->setFocus();
  QTest::keyClick(modal->nameField()->editor(), Qt::Key_Return);
  // Nothing waits for an answer between the two key presses, so the second one has to be ignored
  // because a create is already under way.
  QTest::keyClick(modal->nameField()->editor(), Qt::Key_Return);
  // sub9 is known just from the answer to the POST, so the router reaching it shows that the
  // answer was read and opened.
  ASSERT_TRUE(waitUntil([this] { return model->router()->campaign() == QStringLiteral("sub9"); }));
  const auto posts = requestsTo("POST", listPath());
  ASSERT_EQ(posts.size(), 1) << "Return twice, one create";
  EXPECT_EQ(
      QJsonDocument::fromJson(posts[0].body).object().value("trigger").toObject().value("labels"),
      (QJsonArray{"interested", "positive"}));
  EXPECT_TRUE(toastSaying("Warm created. Write its steps next.").has_value());
  EXPECT_GT(requestsTo("GET", listPath()).size(), listGets) << "the list came again";
  EXPECT_GT(requestsTo("GET", "/api/v1/w/north/reply-labels").size(), labelGets);
  EXPECT_GT(listReloads(), lists) << "and the campaign list";
  EXPECT_FALSE(model->overlays()->modal().has_value());
}

// After a 422 the modal stays usable: the error stands at the name field, and the name and the
// tick are still there for another try.
TEST_F(SubsequencesTest, AFailureKeepsTheNameAndTicks) {
  SubsequencesTab *tab = showSubsequences(1);
  NewSubsequenceModal *modal = openModal(tab);
  server.on("POST", listPath()).json(422, QJsonObject{{"title", "Name taken"}, {"status", 422}});
  modal->nameField()->setText(QStringLiteral("Warm"));
  modal->choices()[0]->click();
  modal->create();
  // The wait relies on create() marking the modal as saving before it returns; otherwise it would
  // end at once, ahead of the answer.
  ASSERT_TRUE(waitUntil([modal] { return !modal->isSaving(); }));
  EXPECT_TRUE(errorLine(modal->field()).has_value());
  EXPECT_EQ(modal->nameField()->text(), QStringLiteral("Warm"));
  EXPECT_EQ(modal->ticked(), QSet<QString>{"interested"});
  EXPECT_TRUE(modal->choices()[0]->isOn());
  EXPECT_FALSE(model->router()->campaign().has_value() &&
               *model->router()->campaign() == QStringLiteral("sub9"));
}

// The create is answered after the user has moved to another workspace, and must not open its
// campaign there. The test signs in by itself because it needs two workspaces to switch between.
TEST_F(SubsequencesTest, AWorkspaceSwitchDuringTheCreateOpensNothing) {
  WorkspaceSummary north = workspace(QStringLiteral("north"));
  WorkspaceSummary south = workspace(QStringLiteral("south"));
  seed(AppFixture::session({north, south}, north.slug));
  server.on("GET", "/api/v1/auth/me").stall();
  start();
  server.on("GET", "/api/v1/w/north/campaigns").json(200, QJsonObject{{"items", QJsonArray{}}});
  server.on("GET", "/api/v1/w/south/campaigns").json(200, QJsonObject{{"items", QJsonArray{}}});
  server.on("GET", listPath()).json(200, subsequenceList(1));
  server.on("GET", "/api/v1/w/north/reply-labels").json(200, labelList());
  session = model->session();
  store = openStore(session, campaignOfSteps(1));
  host = std::make_unique<QWidget>();
  auto *tab = new SubsequencesTab(store, *store->campaign()->value(), model.get());
  (new QVBoxLayout(host.get()))->addWidget(tab);
  host->show();
  ASSERT_TRUE(waitUntil([this] { return store->subsequences()->value() != nullptr; }));
  NewSubsequenceModal *modal = openModal(tab);
  ASSERT_NE(modal, nullptr);
  // A held answer stays with the server until releaseAll(), which lets the switch fall between the
  // request and its answer.
  server.on("POST", listPath())
      .json(201, wholeCampaign(QStringLiteral("sub9"), "Warm").toJson())
      .hold();
  modal->nameField()->setText(QStringLiteral("Warm"));
  modal->choices()[0]->click();
  modal->create();
  // Switching any earlier could come before the POST was sent, and the test would then prove
  // nothing.
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  model->switchWorkspace(south);
  drainEvents();
  server.releaseAll();
  // The second load of the list shows that the create's answer has been handled. Without this wait
  // the check below could pass merely because it ran too early.
  ASSERT_TRUE(waitUntil([this] { return requestsTo("GET", listPath()).size() == 2; }));
  drainEvents(20);
  EXPECT_NE(model->router()->campaign(), std::optional<QString>(QStringLiteral("sub9")))
      << "the subsequence belongs to the workspace left behind";
}

// Takes eight pictures, four states in two schemes, saves them as PNG files next to the test
// program and checks the layout of each one.
TEST_F(SubsequencesTest, PicturesInBothSchemes) {
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    for (const char *state : {"table", "empty", "error", "modal"}) {
      SCOPED_TRACE(state);
      // The widgets of the last round go first, since the next sign-in replaces what they were
      // built on.
      panel.reset();
      host.reset();
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      const QString name = QString::fromLatin1(state);
      SubsequencesTab *tab = nullptr;
      // This state cannot use showSubsequences(), which answers with a good list and waits for a
      // value that a 500 never brings.
      if (name == "error") {
        openWith(campaignOfSteps(1));
        server.on("GET", listPath()).json(500, QJsonObject{{"title", "Down"}});
        host = std::make_unique<QWidget>();
        (new QVBoxLayout(host.get()))
            ->addWidget(tab = new SubsequencesTab(store, *store->campaign()->value(), model.get()));
        host->resize(1100, 600);
        host->show();
        ASSERT_TRUE(waitUntil([tab] { return tab->errorView() != nullptr; }));
      } else {
        // The modal state also needs a loaded tab behind it, so it shares the three rows of the
        // table state.
        tab = showSubsequences(name == "empty" ? 0 : 3);
      }
      ThemeEnvironment::shared().setPreferredScheme(scheme); // after the sign-in's own
      QWidget *shot = host.get();
      if (name == "modal") {
        ASSERT_NE(openModal(tab), nullptr);
        shot = panel.get();
      }
      drainEvents();
      EXPECT_TRUE(shot->grab().toImage().save(
          QDir(QCoreApplication::applicationDirPath())
              .filePath(QStringLiteral("subsequences-%1-%2.png")
                            .arg(name, scheme == ColorScheme::dark ? QStringLiteral("dark")
                                                                   : QStringLiteral("light")))));
      // Nothing cut in what the picture shows; the tab shows the view of its state inside
      // itself and no other, and the modal's name, choices and buttons stand apart.
      EXPECT_TRUE(laidOut(shot));
      if (name == "modal") {
        auto *modal = qobject_cast<NewSubsequenceModal *>(model->overlays()->modal()->content());
        ASSERT_NE(modal, nullptr);
        QList<const QWidget *> parts{modal->nameField(), modal->cancelButton(),
                                     modal->createButton()};
        for (const VtoCheckbox *choice : modal->choices()) {
          parts.append(choice);
        }
        EXPECT_TRUE(apart(parts));
        EXPECT_TRUE(inside(modal, panel.get()));
        // The picture shows the panel alone, so the checks of the tab's own views do not apply to
        // this state.
        continue;
      }
      const QWidget *error = tab->errorView();
      const QWidget *empty = tab->emptyView();
      // A view may be missing or merely hidden; both count as not shown. The comparison works both
      // ways: the view must be there in its own state and absent in the others.
      EXPECT_EQ(error != nullptr && error->isVisibleTo(host.get()), name == "error");
      EXPECT_EQ(empty != nullptr && empty->isVisibleTo(host.get()), name == "empty");
      const QWidget *view = name == "error" ? error : name == "empty" ? empty : tab->table();
      ASSERT_NE(view, nullptr);
      EXPECT_TRUE(inside(view, host.get()));
      if (name == "table") {
        EXPECT_TRUE(apart({tab->newButton(), tab->table()}));
      }
    }
  }
}

} // namespace subsequencestest
} // namespace vto::test
