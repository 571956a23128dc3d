/*
 * Tests the blocklist tab against a scripted server, from its queries and paging to adding, taking
 * off, restoring, importing and exporting. A test scripts the list's answers with serve, builds
 * the tab with open, acts through its widgets or methods, and then reads the recorded requests,
 * the toasts and the tab's state. The clock moves only through advance, which makes the search
 * delay exact. One-off answers win over the standing one that serve sets up, so a single failure
 * or a held reply can be slipped in. Helpers act on the tab opened last, so open must come before
 * them.
 */
#include "settings/MembersTabFixture.h"
#include "support/FileManagerStandIn.h"

#include "settings/ActionCard.h"
#include "settings/outreach/BlocklistTab.h"

#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextArea.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/ThemeEnvironment.h"
#include "tables/layouts/SelectBox.h"
#include "tables/table/VtoTable.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

namespace vto::test {
namespace blocklisttabtest {

// The list, adding, taking off and restoring share this base. Paths with an entry's id or an
// action after it are separate routes.
inline const QByteArray blocklistPath = "/api/v1/w/north/suppressions";

QJsonObject entryJson(const QString &id, const QString &reason = QStringLiteral("manual"),
                      const QString &kind = QStringLiteral("email")) {
  QJsonObject json{{"id", id},
                   {"kind", kind},
                   {"value", kind == "domain" ? id + ".example" : id + "@example.com"},
                   {"reason", reason},
                   {"createdAt", "2026-03-02T10:00:00Z"}};
  return json;
}

BlockEntry entryOf(const QJsonObject &json) {
  // Dereferences the parsed result unchecked, so the JSON must hold all that an entry needs.
  return *BlockEntry::fromJson(json);
}

// `total` is independent of the number of items, so a page of 100 can claim 150 entries. Without
// `next` the cursor key is left out, which marks the last page.
QJsonObject pageJson(const QJsonArray &items, qint64 total, qint64 archived = 0,
                     std::optional<QString> next = std::nullopt) {
  QJsonObject json{{"items", items}, {"total", total}, {"archivedCount", archived}};
  if (next) {
    json.insert("nextCursor", *next);
  }
  return json;
}

// Ids run from prefix0 to prefix(n-1). A different prefix for each page keeps their ids apart.
QJsonArray entriesJson(int n, const QString &prefix = QStringLiteral("e")) {
  QJsonArray items;
  for (int i = 0; i < n; ++i) {
    items.append(entryJson(prefix + QString::number(i)));
  }
  return items;
}

// An absent key gives an empty string, the same as an empty value, and the handlers below rely on
// that to tell a first page from a later one.
QString queryItem(const RecordedRequest &request, const QString &key) {
  return QUrlQuery(QString::fromUtf8(request.query())).queryItemValue(key);
}

// The Blocklist tab alone in the window's frame.
class BlocklistTabTest : public MembersTabFixture {
protected:
  // Every GET of the list answers what `page` gives for its query.
  void serve(std::function<QJsonObject(const RecordedRequest &)> page) {
    // The function is copied into the handler, which is called long after serve has returned.
    // Calling serve again changes what later requests get.
    server.on("GET", blocklistPath).respond([page](const RecordedRequest &request) {
      ScriptedReply reply;
      reply.headers = {{"Content-Type", "application/json"}};
      reply.body = QJsonDocument(page(request)).toJson(QJsonDocument::Compact);
      return reply;
    });
  }
  void serve(const QJsonObject &page) {
    serve([page](const RecordedRequest &) { return page; });
  }

  // Without a session the model's own is used. Each call builds a new tab, so a test can open the
  // list several times with other answers or another role.
  BlocklistTab &open(WorkspaceSession *session = nullptr) {
    WorkspaceSession *in = session != nullptr ? session : model->session().get();
    tab = new BlocklistTab(in, SettingsStore::of(*in), model.get());
    host(tab, QSize(1000, 800));
    // Either rows or an error ends the first load, so tests of a failing load can use this too.
    EXPECT_TRUE(waitUntil([&] { return tab->rows() || tab->loadError(); }));
    settle();
    return *tab;
  }

  // The pointers lead into the server's own record, so they are collected anew after more requests
  // and not kept.
  std::vector<const RecordedRequest *> gets() const {
    std::vector<const RecordedRequest *> out;
    for (const RecordedRequest &r : server.requests()) {
      // The whole path is compared, so requests for one entry or an action are not counted as
      // loads.
      if (r.method == "GET" && r.path() == blocklistPath) {
        out.push_back(&r);
      }
    }
    return out;
  }

  // The search field's text replaced as a user does it: select all, then type.
  void search(const QString &text) {
    QLineEdit *editor = tab->searchField()->editor();
    editor->selectAll();
    // Needed for an empty `text`: no key would be typed then, and the selected text would stay in
    // the field.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QCoreApplication::processEvents();
  }

  // Adds to what the field holds, whereas search replaces it.
  void typeInSearch(const QString &text) {
    QTest::keyClicks(tab->searchField()->editor(), text);
    QCoreApplication::processEvents();
  }

  // Runs the waits that have become due, so a request they start has begun when this returns.
  void advance(int ms) {
    clock.advance(std::chrono::milliseconds(ms));
    QCoreApplication::processEvents();
  }

  // The hovered row's buttons, found by moving the pointer onto the row whose value is `value`.
  QWidget *rowButtons(const QString &value) {
    VtoTable<BlockEntry> &table = *tab->table();
    // Brings the table up to date first, so that the row rectangle used below belongs to the rows
    // now held.
    table.sync();
    settle();
    for (qsizetype i = 0; i < table.shownRowCount(); ++i) {
      if (table.rowAt(i).value != value || table.listView() == nullptr) {
        continue;
      }
      const QRect row = table.listView()->rowRect(int(i));
      // The event carries the position within the viewport and the same point on the screen, with
      // no button pressed, as a plain hover does.
      QMouseEvent move(QEvent::MouseMove, QPointF(row.center()),
                       table.rowsViewport()->mapToGlobal(QPointF(row.center())), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(table.rowsViewport(), &move);
      break;
    }
    settle();
    // Null when the table offers no row buttons, which is how the role test sees that a viewer has
    // none.
    return table.actionsWidget();
  }

  // The loop runs to the end, so the newest match wins when a message came twice. The pointer
  // leads into the live list: copy the id before anything can change it.
  const Toasts::Toast *toastStarting(const QString &start) const {
    const Toasts::Toast *found = nullptr;
    for (const Toasts::Toast &t : model->toasts()->toasts()) {
      if (t.message.startsWith(start)) {
        found = &t;
      }
    }
    return found;
  }

  void picture(const QString &state, ColorScheme scheme) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    settle();
    // For example "blocklist-loaded-dark.png", written beside the test program.
    const QString name = QStringLiteral("blocklist-%1-%2.png")
                             .arg(state, scheme == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(
        window->grab().toImage().save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
    expectShownRight();
  }

  // Set by open and null before it, and the helpers use it unchecked.
  BlocklistTab *tab = nullptr;
};

// The reason is matched exactly, with its case: "Bounce" is unknown and gets the neutral
// "Blocked", just like an empty reason.
TEST(BlocklistTab, ReasonBadgesByExactReason) {
  const struct {
    QString reason;
    QString text;
    BadgeTone tone;
  } rows[] = {
      {"manual", "Added by hand", BadgeTone::neutral},
      {"unsubscribe", "Unsubscribed", BadgeTone::warning},
      {"bounce", "Bounced", BadgeTone::danger},
      {"complaint", "Spam complaint", BadgeTone::danger},
      {"Bounce", "Blocked", BadgeTone::neutral},
      {"", "Blocked", BadgeTone::neutral},
  };
  for (const auto &row : rows) {
    const auto [text, tone] = BlocklistTab::reasonBadge(row.reason);
    EXPECT_EQ(text, row.text) << row.reason.toStdString();
    EXPECT_EQ(tone, row.tone) << row.reason.toStdString();
  }
}

TEST_F(BlocklistTabTest, FirstAppearanceSendsTheLimitAloneAndCountsEntries) {
  // The text must come from the total and not from the rows: for 1500 only three rows are served.
  const struct {
    qint64 total;
    QString text;
  } rows[] = {{3, "3 entries"}, {1, "1 entry"}, {1500, Format::num(1500) + " entries"}};
  signedIn();
  for (const auto &row : rows) {
    serve(pageJson(entriesJson(int(std::min<qint64>(row.total, 3))), row.total));
    // Requests pile up over the loop, so each pass counts from here and expects exactly one more.
    const auto before = gets().size();
    BlocklistTab &shown = open();
    ASSERT_EQ(gets().size(), before + 1);
    EXPECT_EQ(gets().back()->query(), "limit=100") << "no wait, no search, no archive";
    ASSERT_TRUE(shown.total());
    EXPECT_EQ(Format::plural(*shown.total(), "entry", "entries"), row.text);
    bool described = false;
    // It is enough that one visible text block in the card carries the count. Hidden ones do not
    // count.
    for (TextBlock *block : shown.listCard()->card()->findChildren<TextBlock *>()) {
      described |= block->text() == row.text && block->isVisibleTo(shown.listCard());
    }
    EXPECT_TRUE(described) << row.text.toStdString();
  }
}

TEST_F(BlocklistTabTest, TypingWaitsAQuarterSecondAfterTheLastLetterAndSpacesDoNotReload) {
  signedIn();
  serve([](const RecordedRequest &request) {
    const QString q = queryItem(request, "q");
    return pageJson(q.isEmpty() ? entriesJson(3) : QJsonArray{entryJson("hit")}, 3);
  });
  BlocklistTab &shown = open();
  ASSERT_EQ(gets().size(), 1u);

  // Five letters 200 ms apart take a full second, yet each one restarts the wait. After the last,
  // 200 + 49 = 249 ms is still too early and one more reaches 250.
  for (const QChar letter : QStringLiteral("acme.")) {
    typeInSearch(QString(letter));
    advance(200);
  }
  EXPECT_EQ(gets().size(), 1u) << "no load while letters come less than 0.25 s apart";
  EXPECT_EQ(shown.rows()->size(), 3) << "the older rows stay until the answer";
  advance(49);
  EXPECT_EQ(gets().size(), 1u);
  advance(1);
  ASSERT_TRUE(waitUntil([&] { return shown.rows() && shown.rows()->size() == 1; }));
  ASSERT_EQ(gets().size(), 2u);
  EXPECT_EQ(gets().back()->query(), "limit=100&q=acme.");

  typeInSearch("  ");
  // Well past the 250 ms, so a reload for the spaces would have been sent by now. None is, because
  // the key leaves them out.
  advance(300);
  settle();
  EXPECT_EQ(gets().size(), 2u) << "trailing spaces leave the key as it was";
}

TEST_F(BlocklistTabTest, AnswersOfAnOlderKeyWriteNothing) {
  signedIn();
  // Three answers in one handler: a next page by its cursor, the full list with a cursor to
  // follow, and a single row for any search.
  serve([](const RecordedRequest &request) {
    const QString q = queryItem(request, "q");
    if (!queryItem(request, "cursor").isEmpty()) {
      return pageJson(entriesJson(2, "more"), 99);
    }
    return q.isEmpty() ? pageJson(entriesJson(2), 5, 0, QStringLiteral("c2"))
                       : pageJson(QJsonArray{entryJson("new")}, 1);
  });
  BlocklistTab &shown = open();

  // A first page of "old" still under way when "new" is typed: only "new" writes.
  server.on("GET", blocklistPath)
      .json(200, pageJson(QJsonArray{entryJson("old")}, 1))
      .hold()
      .once();
  typeInSearch("old");
  advance(250);
  // The "old" request must be at the server before "new" is typed. Otherwise the typing delay
  // would merely skip it, and no late answer would exist to be dropped.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  search("new");
  advance(250);
  ASSERT_TRUE(waitUntil([&] { return shown.rows() && shown.rows()->size() == 1; }));
  EXPECT_EQ(shown.rows()->first().id, "new");
  // The older answer comes in only now, after the newer rows are in place, which is the order that
  // could overwrite them.
  server.releaseAll();
  settle();
  // Gives a late write many chances to happen. Without these rounds the check could pass just
  // because the answer had not been handled yet.
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(shown.rows());
  EXPECT_EQ(shown.rows()->first().id, "new") << "the older key's answer is dropped";

  // A next page under way when the search changes: its rows never join the new ones.
  search("");
  advance(250);
  ASSERT_TRUE(waitUntil([&] { return shown.rows() && shown.rows()->size() == 2; }));
  ASSERT_EQ(shown.next(), "c2");
  server.on("GET", blocklistPath).json(200, pageJson(entriesJson(2, "more"), 99)).hold().once();
  // The task is kept so that it can be finished after the search has changed.
  auto more = shown.loadNextPage();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(shown.loadingMore());
  search("new");
  advance(250);
  ASSERT_TRUE(waitUntil([&] { return shown.rows() && shown.rows()->size() == 1; }));
  server.releaseAll();
  // Only once the paging call has run to its end does the count mean something: one row, not one
  // plus the two of the late page.
  finish(std::move(more));
  EXPECT_EQ(shown.rows()->size(), 1);
  EXPECT_EQ(shown.rows()->first().id, "new");
}

TEST_F(BlocklistTabTest, NextPagesAppendAndAFailureKeepsTheCursor) {
  signedIn();
  serve([](const RecordedRequest &request) {
    if (queryItem(request, "cursor") == "c2") {
      // The counts here differ from those of the first page on purpose, 999 against 102 and 0
      // against 4, to show which page they are taken from.
      return pageJson(entriesJson(2, "p2-"), 999, 0);
    }
    return pageJson(entriesJson(100), 102, 4, QStringLiteral("c2"));
  });
  BlocklistTab &shown = open();
  ASSERT_EQ(shown.rows()->size(), 100);

  // Fails a single request. The next one gets the standing answer again, so the same call can be
  // repeated below.
  server.on("GET", blocklistPath).reply(500).once();
  finish(shown.loadNextPage());
  EXPECT_EQ(shown.next(), "c2") << "the same page is offered again";
  EXPECT_EQ(shown.rows()->size(), 100);
  EXPECT_FALSE(shown.loadingMore());
  EXPECT_FALSE(everyToast.isEmpty()) << "the failure is reported";

  finish(shown.loadNextPage());
  // The retry asks for the page that failed, so no rows are skipped: 100 + 2 = 102.
  EXPECT_EQ(queryItem(*gets().back(), "cursor"), "c2");
  EXPECT_EQ(shown.rows()->size(), 102);
  EXPECT_EQ(shown.rows()->last().id, "p2-1");
  // The second page brought no cursor, so there is nothing further to load.
  EXPECT_FALSE(shown.next());
  EXPECT_EQ(*shown.total(), 102) << "paging leaves the counts alone";
  EXPECT_EQ(shown.archivedCount(), 4);
}

TEST_F(BlocklistTabTest, TheArchiveLoadsAtOnceWithTheSearchAndClearsTicks) {
  signedIn();
  serve([](const RecordedRequest &request) {
    if (queryItem(request, "archived") == "1") {
      return pageJson(QJsonArray{}, 3, 1500);
    }
    return pageJson(entriesJson(3), 3, 1500);
  });
  BlocklistTab &shown = open();
  ASSERT_TRUE(shown.modeButton()->isVisibleTo(&shown));
  EXPECT_EQ(shown.modeButton()->title(), "Archived (" + Format::num(1500) + ")");
  shown.togglePick(shown.rows()->first());
  ASSERT_EQ(shown.pickedRows().size(), 1);
  search("x");
  // Lets the search's own delayed load finish first, so the only new request after the click is
  // the one for the archive.
  advance(250);
  ASSERT_TRUE(waitUntil([&] { return gets().size() == 2; }));
  settle();

  const auto before = gets().size();
  // Two things happen within the click itself: the ticks go, as they belong to live rows, and the
  // rows are emptied before any answer.
  shown.modeButton()->click();
  EXPECT_TRUE(shown.picked().isEmpty());
  EXPECT_FALSE(shown.rows()) << "the loading table shows at once";
  ASSERT_TRUE(waitUntil([&] { return gets().size() == before + 1; }));
  // The text "x" goes along although the delay for typing does not apply to a switch of mode.
  EXPECT_EQ(gets().back()->query(), "limit=100&q=x&archived=1") << "no wait";
  ASSERT_TRUE(waitUntil([&] { return shown.rows().has_value(); }));
  settle();
  EXPECT_TRUE(shown.archivedView()->isVisibleTo(&shown));
  EXPECT_EQ(shown.modeButton()->title(), "Back to the blocklist");
  EXPECT_EQ(shown.searchField()->text(), "x") << "the search survives the switch";

  shown.modeButton()->click();
  ASSERT_TRUE(waitUntil([&] { return shown.rows().has_value(); }));
  EXPECT_FALSE(shown.archivedView()->isVisibleTo(&shown));
}

TEST_F(BlocklistTabTest, NoArchiveButtonWithNothingArchived) {
  signedIn();
  serve(pageJson(entriesJson(1), 1, 0));
  // The archived count of 0 in the answer is what hides the button.
  BlocklistTab &shown = open();
  EXPECT_FALSE(shown.modeButton()->isVisibleTo(&shown));
}

TEST_F(BlocklistTabTest, RolesGateTheTicksTheRowButtonsAndTakeOff) {
  const struct {
    Role role;
    bool changes;
  } rows[] = {{Role::viewer, false}, {Role::member, true}, {Role::owner, true}};
  signedIn();
  serve(pageJson(entriesJson(3), 3, 1));
  for (const auto &row : rows) {
    SCOPED_TRACE(row.role.rawValue.toStdString());
    // The tab gets a bare pointer to this session, so the session is held here while the tab is
    // being checked.
    const auto session = sessionAs(row.role, model.get());
    BlocklistTab &shown = open(session.get());
    // The tick column must come first when it is there. A viewer gets a table without it and no
    // button at all, not disabled ones.
    const auto columns = shown.liveColumns();
    EXPECT_EQ(!columns.isEmpty() && columns.first().id == "pick", row.changes);
    EXPECT_EQ(shown.takeOffButton() != nullptr, row.changes);
    EXPECT_EQ(rowButtons("e0@example.com") != nullptr, row.changes);
    EXPECT_TRUE(shown.modeButton()->isVisibleTo(&shown)) << "anyone opens the archive";
  }
}

TEST_F(BlocklistTabTest, TheHeaderBoxTicksEveryFetchedRowAndTakeOffCountsShownTicks) {
  signedIn();
  serve([](const RecordedRequest &request) {
    return queryItem(request, "q") == "e1" ? pageJson(QJsonArray{entryJson("e1")}, 1)
                                           : pageJson(entriesJson(100), 150);
  });
  BlocklistTab &shown = open();
  // The argument is the state the box has now: false ticks every fetched row, true clears them. Of
  // the 150 entries only the 100 on this page are ticked.
  shown.togglePickAll(false);
  EXPECT_EQ(shown.picked().size(), 100);
  ASSERT_TRUE(shown.pickAllBox());
  EXPECT_TRUE(shown.pickAllBox()->isOn());
  EXPECT_EQ(shown.takeOffButton()->title(), "Take 100 off");
  shown.togglePickAll(true);
  EXPECT_TRUE(shown.picked().isEmpty());
  EXPECT_FALSE(shown.takeOffButton()->isVisibleTo(&shown));

  shown.togglePick(shown.rows()->at(1));
  shown.togglePick(shown.rows()->at(2));
  // Two ticks of a hundred do not turn the header box on, but they are enough to show the button.
  EXPECT_FALSE(shown.pickAllBox()->isOn());
  EXPECT_TRUE(shown.takeOffButton()->isVisibleTo(&shown));
  EXPECT_EQ(shown.takeOffButton()->title(), "Take 2 off");

  // A search that hides the ticked rows: they stay ticked but are not counted.
  search("e1");
  advance(250);
  ASSERT_TRUE(waitUntil([&] { return shown.rows() && shown.rows()->size() == 1; }));
  settle();
  // Rows e1 and e2 are ticked and the search shows e1 alone: two ticks are kept, and one is
  // counted and offered for taking off.
  EXPECT_EQ(shown.picked().size(), 2);
  EXPECT_EQ(shown.pickedRows().size(), 1);
  EXPECT_EQ(shown.takeOffButton()->title(), "Take 1 off");
  EXPECT_TRUE(shown.pickAllBox()->isOn()) << "every shown row is ticked";
}

TEST_F(BlocklistTabTest, AFailedFirstPageShowsTheErrorOnlyWithoutRows) {
  signedIn();
  server.on("GET", blocklistPath).reply(500).once();
  // Stands behind the single failure above, so the first load fails and a retry succeeds.
  serve(pageJson(entriesJson(2), 2));
  BlocklistTab &shown = open();
  ASSERT_TRUE(shown.errorState());
  EXPECT_TRUE(shown.errorState()->isVisibleTo(&shown));
  EXPECT_TRUE(everyToast.isEmpty()) << "no toast for the first page";
  // Sends the signal that the error view gives when the user asks to try again.
  emit shown.errorState()->retry();
  ASSERT_TRUE(waitUntil([&] { return shown.rows().has_value(); }));
  settle();
  EXPECT_FALSE(shown.errorState()->isVisibleTo(&shown));
  EXPECT_FALSE(shown.loadError());

  server.on("GET", blocklistPath).reply(500).once();
  // The same failure with rows already on screen must leave them there and not bring the error
  // view back.
  finish(shown.loadFirstPage());
  EXPECT_EQ(shown.rows()->size(), 2) << "rows on screen stay";
  EXPECT_FALSE(shown.errorState()->isVisibleTo(&shown));
}

TEST_F(BlocklistTabTest, TakingOffAsksOnlyForPeopleWhoAskedNotToBeEmailed) {
  // Unsubscribes and spam complaints call for a dialog, manual entries and bounces don't. In a
  // mixed pick the dialog counts only the people who asked: one complaint among three entries
  // gives "1 of them". An empty title marks the row without a dialog.
  const struct {
    QStringList reasons;
    std::optional<QString> title;
    std::optional<QString> body;
  } rows[] = {
      {{"manual", "bounce"}, std::nullopt, std::nullopt},
      {{"unsubscribe"},
       "Take a0@example.com off the blocklist?",
       "They asked not to be emailed. Only do this if they asked to hear from you again."},
      {{"manual", "complaint", "bounce"},
       "Take 3 entries off the blocklist?",
       "1 of them asked not to be emailed. Only do this if they asked to hear from you again."},
  };
  signedIn();
  for (const auto &row : rows) {
    QJsonArray items;
    QList<BlockEntry> entries;
    for (int i = 0; i < row.reasons.size(); ++i) {
      items.append(entryJson("a" + QString::number(i), row.reasons.at(i)));
      entries.append(entryOf(items.last().toObject()));
    }
    serve(pageJson(items, items.size()));
    server.on("DELETE", blocklistPath + "/a0").json(200, QJsonObject{});
    // Answers with two ids whatever was sent. The last row sends three entries, so its toast must
    // read 2 and can't have come from the request.
    server.on("POST", blocklistPath + "/remove")
        .json(200, QJsonObject{{"ids", QJsonArray{"a0", "a1"}}});
    BlocklistTab &shown = open();
    // Taken after opening, so that the cancel below can be shown to send nothing at all.
    const qsizetype sent = server.requests().size();
    const auto toasts = everyToast.size();

    if (row.title) {
      // Cancel first: nothing is sent and the ticks stay.
      shown.togglePick(entries.first());
      shown.takeOff(entries);
      ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
      EXPECT_EQ(confirmTitle(), *row.title);
      EXPECT_EQ(confirmBody(), *row.body);
      answerConfirm(false);
      ASSERT_TRUE(waitUntil([&] { return !confirmShown(); }));
      settle();
      // The number of requests is as it was when the tab had opened.
      EXPECT_EQ(server.requests().size(), sent);
      EXPECT_EQ(shown.picked().size(), 1);
      shown.takeOff(entries);
      ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
      answerConfirm(true);
    } else {
      shown.takeOff(entries);
      settle();
      EXPECT_FALSE(confirmShown()) << "no dialog for manual and bounce";
    }
    ASSERT_TRUE(waitUntil([&] { return everyToast.size() > toasts; }));
    // A single entry goes out as DELETE on its own path, several as one POST to /remove. The empty
    // query is what sends it to Archived, as deleting for good adds permanent=1.
    if (entries.size() == 1) {
      EXPECT_EQ(last("DELETE", blocklistPath + "/a0")->query(), "") << "to Archived";
      EXPECT_EQ(everyToast.constLast(),
                "a0@example.com taken off the blocklist. It\u2019s in Archived.");
    } else {
      const QJsonObject body =
          QJsonDocument::fromJson(last("POST", blocklistPath + "/remove")->body).object();
      EXPECT_EQ(body.value("ids").toArray().size(), entries.size());
      EXPECT_EQ(everyToast.constLast(), "2 entries taken off the blocklist. It\u2019s in Archived.")
          << "the count of ids the service took off";
    }
    EXPECT_TRUE(shown.picked().isEmpty());
    EXPECT_EQ(gets().back()->method, "GET") << "reloaded";
    // The next pass opens its own tab. The pointer is cleared too, so no helper can reach the
    // deleted one.
    delete tab;
    tab = nullptr;
  }
}

TEST_F(BlocklistTabTest, UndoRestoresQuietlyAndRestoreSaysHowMany) {
  signedIn();
  serve(pageJson(QJsonArray{entryJson("a0")}, 1, 1));
  server.on("DELETE", blocklistPath + "/a0").json(200, QJsonObject{});
  server.on("POST", blocklistPath + "/restore")
      .json(200, QJsonObject{{"restored", 1}, {"already", 0}})
      .once();
  BlocklistTab &shown = open();
  // The entry is a manual one, so no dialog comes between this call and the toast.
  shown.takeOff({shown.rows()->first()});
  ASSERT_TRUE(waitUntil([&] { return toastStarting("a0@example.com taken off"); }));
  // The pointer is used at once, and the action is run by the toast's id.
  const Toasts::Toast *toast = toastStarting("a0@example.com taken off");
  ASSERT_TRUE(toast->hasAction());
  EXPECT_EQ(toast->actionLabel, "Undo");
  // Both counts are taken before Undo: one load must be added and no toast.
  const auto toasts = everyToast.size();
  const auto loads = gets().size();
  model->toasts()->runAction(toast->id);
  ASSERT_TRUE(waitUntil([&] { return gets().size() == loads + 1; }));
  settle();
  const QJsonObject body =
      QJsonDocument::fromJson(last("POST", blocklistPath + "/restore")->body).object();
  EXPECT_EQ(body.value("ids").toArray(), QJsonArray{"a0"});
  EXPECT_EQ(everyToast.size(), toasts) << "Undo shows no toast";

  // An entry that was back already still counts: 0 restored and 1 already gives "1 back on the
  // blocklist". With none of those and one restored, the number is left out.
  const struct {
    int restored;
    int already;
    QString toast;
  } rows[] = {{1, 0, "Back on the blocklist"}, {0, 1, "1 back on the blocklist"}};
  for (const auto &row : rows) {
    server.on("POST", blocklistPath + "/restore")
        .json(200, QJsonObject{{"restored", row.restored}, {"already", row.already}})
        .once();
    shown.restoreEntries({"a0"}, false);
    ASSERT_TRUE(waitUntil([&] { return everyToast.size() > toasts; }));
    EXPECT_EQ(everyToast.constLast(), row.toast);
    // Removes the toast just checked, so that the wait in the next pass is not met by the old one.
    everyToast.removeLast();
  }
}

TEST_F(BlocklistTabTest, DeleteForGoodAsksThenSendsPermanent) {
  signedIn();
  serve(pageJson(QJsonArray{}, 0, 1));
  server.on("DELETE", blocklistPath + "/a0").json(200, QJsonObject{});
  BlocklistTab &shown = open();
  // Built by hand, as the served list is empty and has no row to take it from.
  const BlockEntry entry = entryOf(entryJson("a0"));
  shown.deleteForGood(entry);
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Delete a0@example.com for good?");
  EXPECT_EQ(confirmBody(), "It leaves Archived now and can\u2019t be restored.");
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] {
    return !everyToast.isEmpty() && everyToast.constLast() == "a0@example.com deleted for good";
  }));
  // This flag is all that sets it apart from taking off, which sends the same DELETE with an empty
  // query.
  EXPECT_EQ(last("DELETE", blocklistPath + "/a0")->query(), "permanent=1");
}

TEST_F(BlocklistTabTest, AddingSendsTheTextAsTypedAndSaysWhatWasAddedAndSkipped) {
  const struct {
    int skipped;
    QString toast;
  } rows[] = {{0, "3 added to the blocklist"},
              {2, "3 added to the blocklist, 2 skipped (already on it or not valid)"}};
  signedIn();
  serve(pageJson(entriesJson(1), 1));
  BlocklistTab &shown = open();
  ASSERT_TRUE(shown.addCard());
  for (const auto &row : rows) {
    // Set once for each pass, so every row gets its own number of skipped entries.
    server.on("POST", blocklistPath)
        .json(200, QJsonObject{{"added", 3}, {"skipped", row.skipped}})
        .once();
    const auto loads = gets().size();
    const QString text = QStringLiteral(" a@x.example, b@y.example\nz.example \n");
    shown.addText()->setText(text);
    shown.addEntries(shown.addText()->text());
    // The call runs up to its request before returning, so the flag is already up here.
    EXPECT_TRUE(shown.adding());
    ASSERT_TRUE(waitUntil([&] { return !shown.adding(); }));
    EXPECT_EQ(everyToast.constLast(), row.toast);
    const QJsonObject body = QJsonDocument::fromJson(last("POST", blocklistPath)->body).object();
    // The whole body is compared, so an extra key would fail as well. Spaces, commas and the line
    // ends must arrive as typed, since splitting the text is left to the service.
    EXPECT_EQ(body, (QJsonObject{{"reason", "blocklist"}, {"text", text}})) << "untrimmed";
    EXPECT_EQ(shown.addText()->text(), "");
    EXPECT_EQ(gets().size(), loads + 1) << "the first page reloaded";
  }
}

TEST_F(BlocklistTabTest, ARefusedAddKeepsTheTextWithTheMessage) {
  signedIn();
  serve(pageJson(entriesJson(1), 1));
  BlocklistTab &shown = open();
  const qsizetype sent = server.requests().size();
  // Spaces and line ends only: refused in the app, without a request.
  shown.addEntries(QStringLiteral("  \n "));
  EXPECT_EQ(shown.addError(), "Paste at least one email or domain.");
  EXPECT_EQ(server.requests().size(), sent) << "nothing sent";
  // The button goes by the field, which is still empty, as the text above was handed over
  // directly.
  EXPECT_FALSE(shown.addButton()->isEnabled());

  server.on("POST", blocklistPath)
      .json(422, QJsonObject{{"type", "about:blank"},
                             {"title", "Invalid"},
                             {"status", 422},
                             {"detail", "That list is too long."}})
      .header("Content-Type", "application/problem+json");
  shown.addText()->setText("a@x.example");
  shown.addEntries(shown.addText()->text());
  ASSERT_TRUE(waitUntil([&] { return !shown.adding(); }));
  // A text must be there before it is looked at. Its wording is left open, but the typed address
  // has to stay for another try.
  ASSERT_TRUE(shown.addError());
  EXPECT_FALSE(shown.addError()->isEmpty());
  EXPECT_EQ(shown.addText()->text(), "a@x.example");
}

TEST_F(BlocklistTabTest, TheUnsubscribeSwitchFollowsTheStoreAndItsRoles) {
  signedIn();
  serve(pageJson(entriesJson(1), 1));
  BlocklistTab &shown = open();
  EXPECT_FALSE(shown.unsubscribesCard()->isVisibleTo(&shown)) << "no record yet";

  QJsonObject detail = workspaceDetailJson();
  // Without the key the switch must read as on, so only an explicit false turns it off.
  detail.remove("unsubscribesToBlocklist");
  // This number comes back further down as the If-Match value "7", by which the service notices
  // that someone else has saved in between.
  detail.insert("version", 7);
  server.on("GET", settingsBase).json(200, detail);
  // Loading the store also asks for members and invites, so these need answers too.
  server.on("GET", membersPath).json(200, memberPageJson(everyone("owner")));
  server.on("GET", invitesPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  finish(settings().load());
  settle();
  ASSERT_TRUE(shown.unsubscribesCard()->isVisibleTo(&shown));
  EXPECT_TRUE(shown.unsubscribesSwitch()->isOn()) << "absent reads as on";
  EXPECT_TRUE(shown.unsubscribesSwitch()->isEnabled());

  QJsonObject off = detail;
  off.insert("unsubscribesToBlocklist", false);
  off.insert("version", 8);
  server.on("PATCH", settingsBase).json(200, off).once();
  // The record is passed along with its version. It is dereferenced, so the store must have loaded
  // by now.
  shown.setUnsubscribes(false, *settings().workspace().value());
  EXPECT_FALSE(shown.unsubscribesSwitch()->isEnabled()) << "one save at a time";
  ASSERT_TRUE(waitUntil([&] { return !shown.savingSwitch(); }));
  const RecordedRequest *patch = last("PATCH", settingsBase);
  ASSERT_TRUE(patch);
  // Only the changed setting is sent, not the whole record.
  EXPECT_EQ(patch->body, R"({"unsubscribesToBlocklist":false})");
  EXPECT_EQ(patch->header("If-Match"), "\"7\"");
  EXPECT_EQ(everyToast.constLast(), "Unsubscribes no longer go on the blocklist");
  EXPECT_FALSE(shown.unsubscribesSwitch()->isOn());

  // A conflict: the store reloads first, then says so.
  server.on("PATCH", settingsBase).reply(412).once();
  // Counts the reads so far. The 412 must add exactly one to them.
  const qsizetype reads = countSince(0, "GET", settingsBase);
  shown.setUnsubscribes(true, *settings().workspace().value());
  ASSERT_TRUE(waitUntil([&] { return !shown.savingSwitch(); }));
  EXPECT_EQ(countSince(0, "GET", settingsBase), reads + 1);
  EXPECT_EQ(everyToast.constLast(),
            "Someone else changed this workspace. We loaded the latest, try again.");

  server.on("PATCH", settingsBase).reply(500).once();
  shown.setUnsubscribes(true, *settings().workspace().value());
  ASSERT_TRUE(waitUntil([&] { return !shown.savingSwitch(); }));
  // The 500 also leads to one more read, hence two in all, but the message must not blame someone
  // else's change.
  EXPECT_EQ(countSince(0, "GET", settingsBase), reads + 2);
  EXPECT_NE(everyToast.constLast(),
            "Someone else changed this workspace. We loaded the latest, try again.")
      << "other failures go to the report";

  for (const Role &role : {Role::member, Role::viewer}) {
    SCOPED_TRACE(role.rawValue.toStdString());
    const auto session = sessionAs(role, model.get());
    // A session has its own store, so the record is loaded again for each role. Without it the
    // card would stay hidden.
    finish(SettingsStore::of(*session)->load());
    BlocklistTab &other = open(session.get());
    ASSERT_TRUE(other.unsubscribesCard()->isVisibleTo(&other));
    EXPECT_FALSE(other.unsubscribesSwitch()->isEnabled());
    // A member may add entries but not move the switch, and a viewer can do neither.
    EXPECT_EQ(other.addCard() != nullptr, role == Role::member);
  }
}

TEST(BlocklistTab, ExportCellsAreSafeForSpreadsheets) {
  // A note with a comma, a quote or a line end is wrapped in quotes, and quotes inside it are
  // doubled. A note starting with =, +, - or @ gets an apostrophe in front, because a spreadsheet
  // would read it as a formula. An absent note leaves an empty field between two commas.
  const struct {
    std::optional<QString> note;
    QString line;
  } rows[] = {
      {std::nullopt, "a@x.example,email,manual,,2026-03-02T10:00:00Z"},
      {"plain words", "a@x.example,email,manual,plain words,2026-03-02T10:00:00Z"},
      {"say \"hi\", then go",
       "a@x.example,email,manual,\"say \"\"hi\"\", then go\",2026-03-02T10:00:00Z"},
      {"=SUM(A1)", "a@x.example,email,manual,'=SUM(A1),2026-03-02T10:00:00Z"},
      {"+1", "a@x.example,email,manual,'+1,2026-03-02T10:00:00Z"},
      {"-1", "a@x.example,email,manual,'-1,2026-03-02T10:00:00Z"},
      {"@home", "a@x.example,email,manual,'@home,2026-03-02T10:00:00Z"},
      {"one\ntwo", "a@x.example,email,manual,\"one\ntwo\",2026-03-02T10:00:00Z"},
      {"one\rtwo", "a@x.example,email,manual,\"one\rtwo\",2026-03-02T10:00:00Z"},
      {"one\r\ntwo", "a@x.example,email,manual,\"one\r\ntwo\",2026-03-02T10:00:00Z"},
  };
  for (const auto &row : rows) {
    BlockEntry entry;
    entry.id = "a";
    entry.kind = "email";
    entry.value = "a@x.example";
    entry.reason = "manual";
    entry.note = row.note;
    entry.createdAt = "2026-03-02T10:00:00Z";
    EXPECT_EQ(BlocklistTab::csvRow(entry), row.line) << row.note.value_or("none").toStdString();
  }
  // An empty list still gives the header line with its line end.
  EXPECT_EQ(BlocklistTab::exportText({}), "value,type,reason,note,added\n");
}

TEST_F(BlocklistTabTest, ExportFetchesTheWholeLiveListAndSavesItWhereAsked) {
  signedIn();
  serve([](const RecordedRequest &request) {
    const QString cursor = queryItem(request, "cursor");
    // The tab loads pages of 100 and the export pages of 200, so the limit tells the two apart.
    if (queryItem(request, "limit") != "200") {
      return pageJson(entriesJson(3), 450, 2);
    }
    if (cursor.isEmpty()) {
      return pageJson(entriesJson(200, "a"), 450, 2, QStringLiteral("c2"));
    }
    if (cursor == "c2") {
      return pageJson(entriesJson(200, "b"), 450, 2, QStringLiteral("c3"));
    }
    return pageJson(entriesJson(50, "c"), 450, 2);
  });
  BlocklistTab &shown = open();
  // A search is active during the export on purpose: the exported list must ignore it.
  search("a1");
  advance(250);
  ASSERT_TRUE(waitUntil([&] { return gets().size() == 2; }));
  settle();
  QTemporaryDir folder;
  const QString path = folder.filePath("mine.csv");
  QList<QString> proposed;
  std::optional<QString> answer = path;
  // Stands in for the save dialog and returns whatever `answer` holds at that moment. It captures
  // by reference, so changing `answer` later changes what the next export gets.
  shown.setSavePanel([&](QString name) -> QCoro::Task<std::optional<QString>> {
    proposed << name;
    co_return answer;
  });

  const auto before = gets().size();
  shown.exportButton()->click();
  EXPECT_TRUE(shown.exporting());
  ASSERT_TRUE(waitUntil([&] { return !shown.exporting(); }));
  const auto all = gets();
  // 450 entries in pages of 200 take three requests, with 200, 200 and 50 rows.
  ASSERT_EQ(all.size(), before + 3);
  EXPECT_EQ(all.at(before)->query(), "limit=200") << "no search, no archive";
  EXPECT_EQ(all.at(before + 1)->query(), "limit=200&cursor=c2");
  EXPECT_EQ(all.at(before + 2)->query(), "limit=200&cursor=c3");
  ASSERT_EQ(proposed.size(), 1);
  // The date in the name comes from the test clock, not from the computer's.
  EXPECT_EQ(proposed.first(), "blocklist-" + PlatformDate::day(clock.now()) + ".csv");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.endsWith('\n'));
  // One header line and 450 entries.
  EXPECT_EQ(bytes.count('\n'), 451);
  EXPECT_TRUE(bytes.startsWith("value,type,reason,note,added\na0@example.com,email,manual,,"));
  EXPECT_EQ(everyToast.constLast(), "Saved mine.csv");
  const Toasts::Toast *toast = toastStarting("Saved mine.csv");
  ASSERT_TRUE(toast && toast->hasAction());
  EXPECT_EQ(toast->actionLabel, "Show in folder");

  // A cancelled dialog: nothing written, no toast, the button usable again.
  answer.reset();
  const auto toasts = everyToast.size();
  // With `answer` empty the dialog counts as cancelled.
  shown.exportCsv();
  ASSERT_TRUE(waitUntil([&] { return !shown.exporting(); }));
  EXPECT_EQ(everyToast.size(), toasts);
  EXPECT_TRUE(shown.exportButton()->isEnabled());

  // A folder that is not there (the tests may run as root, whom a read-only folder does not
  // stop): the error toast names the file and the system's reason.
  answer = folder.filePath("gone/mine.csv");
  shown.exportCsv();
  ASSERT_TRUE(waitUntil([&] { return !shown.exporting(); }));
  EXPECT_TRUE(everyToast.constLast().startsWith("Couldn\u2019t save mine.csv. "))
      << everyToast.constLast().toStdString();
  // Longer than the fixed part, so a reason does follow. Its wording depends on the system and is
  // not compared.
  EXPECT_GT(everyToast.constLast().size(), QString("Couldn\u2019t save mine.csv. ").size());
}

TEST_F(BlocklistTabTest, ShowInFolderReachesTheFileManagerAfterTheTabIsGone) {
  FileManagerStandIn fileManager;
  if (!fileManager.claim()) {
    GTEST_SKIP() << "no private session bus";
  }
  signedIn();
  serve(pageJson(entriesJson(2), 2));
  BlocklistTab &shown = open();
  QTemporaryDir folder;
  const QString path = folder.filePath("blocked.csv");
  shown.setSavePanel(
      [&](QString) -> QCoro::Task<std::optional<QString>> { co_return std::optional(path); });
  shown.exportCsv();
  ASSERT_TRUE(waitUntil([&] { return !shown.exporting(); }));
  const Toasts::Toast *toast = toastStarting("Saved blocked.csv");
  ASSERT_TRUE(toast && toast->hasAction());
  // Copied, since the toast list may change when the tab goes, and the pointer with it.
  const auto id = toast->id;
  // Puts another widget in the tab's place. The toast's action has to work without the tab that
  // made it.
  host(new QWidget);
  settle();
  model->toasts()->runAction(id);
  ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
  // The file manager gets a file URL, not a plain path.
  EXPECT_EQ(fileManager.shown, QList<QStringList>{{QUrl::fromLocalFile(path).toString()}});
}

TEST_F(BlocklistTabTest, ExportIsOffWithNothingOnTheList) {
  signedIn();
  serve(pageJson(QJsonArray{}, 0, 0));
  BlocklistTab &shown = open();
  EXPECT_FALSE(shown.exportButton()->isEnabled());
}

TEST_F(BlocklistTabTest, ImportSendsAReadableFileAndRefusesTheRest) {
  signedIn();
  serve(pageJson(entriesJson(1), 1));
  BlocklistTab &shown = open();
  QTemporaryDir folder;
  // Returns the full path, ready to be the open dialog's answer.
  const auto write = [&](const QString &name, const QByteArray &bytes) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  };
  const QString big = folder.filePath("big.csv");
  {
    // The size is set without writing any content. The inner block closes the file before it is
    // used.
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(51) * 1024 * 1024));
  }
  const struct {
    QString path;
    QString error;
  } refused[] = {
      {write("latin1.csv", "caf\xe9@x.example\n"), "Couldn\u2019t read that file as text."},
      {write("empty.txt", ""), "Paste at least one email or domain."},
      {write("blank.txt", " \n\n "), "Paste at least one email or domain."},
      {big, "That file is over 50 MB. Split it and import the parts."},
      {folder.filePath("missing.csv"), "Couldn\u2019t read that file as text."},
  };
  std::optional<QString> answer;
  QList<QString> filters;
  shown.setOpenPanel([&](QString filter) -> QCoro::Task<std::optional<QString>> {
    filters << filter;
    co_return answer;
  });
  const qsizetype sent = server.requests().size();
  for (const auto &row : refused) {
    answer = row.path;
    // Text already typed must outlive a refused import, so it is set anew for each file and
    // checked afterwards.
    shown.addText()->setText("kept@x.example");
    shown.importButton()->click();
    ASSERT_TRUE(waitUntil([&] { return shown.addError().has_value(); }));
    EXPECT_EQ(*shown.addError(), row.error) << row.path.toStdString();
    EXPECT_EQ(shown.addText()->text(), "kept@x.example");
    EXPECT_EQ(server.requests().size(), sent) << "nothing sent";
  }
  EXPECT_TRUE(filters.first().contains("*.csv") && filters.first().contains("*.txt"));

  server.on("POST", blocklistPath).json(200, QJsonObject{{"added", 2}, {"skipped", 0}});
  // The three bytes are a UTF-8 byte order mark, which must not reach the service. The literal is
  // split because the "a" that follows is a hex digit and would be read as part of the escape.
  answer = write("list.csv", "\xEF\xBB\xBF"
                             "a@x.example\nb@y.example,note\n");
  shown.importButton()->click();
  // Not adding is also true before the import has begun, so the wait asks for the request as well.
  ASSERT_TRUE(waitUntil([&] { return last("POST", blocklistPath) != nullptr && !shown.adding(); }));
  const QJsonObject body = QJsonDocument::fromJson(last("POST", blocklistPath)->body).object();
  // The ",note" part stays in: the app does not take the columns of a file apart.
  EXPECT_EQ(body.value("text").toString(), "a@x.example\nb@y.example,note\n")
      << "sent whole, unparsed";
  EXPECT_EQ(shown.addText()->text(), "") << "emptied as after any add";
}

TEST_F(BlocklistTabTest, Pictures) {
  signedIn();
  serve([](const RecordedRequest &request) {
    if (queryItem(request, "archived") == "1") {
      QJsonObject old = entryJson("old", "unsubscribe");
      old.insert("archivedAt", "2026-03-05T10:00:00Z");
      return pageJson(QJsonArray{old}, 4, 1);
    }
    if (!queryItem(request, "q").isEmpty()) {
      return pageJson(QJsonArray{}, 0, 1);
    }
    // One row for each known reason, a domain, and a reason the tab does not know, so all badge
    // texts are in the picture.
    return pageJson(QJsonArray{entryJson("ada"), entryJson("sam", "unsubscribe"),
                               entryJson("rival", "manual", "domain"), entryJson("bob", "bounce"),
                               entryJson("spam", "complaint"), entryJson("other", "legacy")},
                    6, 1);
  });
  BlocklistTab &shown = open();
  ASSERT_TRUE(shown.rows() && shown.rows()->size() == 6) << "the first page is shown";
  // A ticked row brings the button for taking off into the picture.
  shown.togglePick(shown.rows()->at(1));
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    picture("loaded", scheme);
  }
  search("zzz");
  advance(250);
  ASSERT_TRUE(waitUntil([&] { return shown.rows() && shown.rows()->isEmpty(); }));
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    picture("nomatch", scheme);
  }
  search("");
  // The switch loads at once, so the clock need not be moved for the cleared search.
  shown.setArchived(true);
  ASSERT_TRUE(waitUntil([&] { return shown.rows().has_value(); }));
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    picture("archive", scheme);
  }

  // What a viewer sees of the same list: no ticks, no add card, no row buttons.
  const auto viewer = sessionAs(Role::viewer, model.get());
  open(viewer.get());
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    picture("viewer", scheme);
  }

  serve(pageJson(QJsonArray{}, 0, 0));
  open();
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    picture("empty", scheme);
  }

  // Without once, every load from here on fails, so the error view stays for both pictures.
  server.on("GET", blocklistPath).reply(500);
  open();
  ASSERT_TRUE(tab->errorState());
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    picture("error", scheme);
  }
}

} // namespace blocklisttabtest
} // namespace vto::test
