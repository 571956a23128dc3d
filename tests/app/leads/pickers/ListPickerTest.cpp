/*
 * Exercises the modal that puts leads in a list, from the words it opens with, through the
 * requests it posts, to the result or failure it shows. The usual path is loadedWithLists(), a
 * scripted answer on the server, open() with a LeadTarget, a choice and submit(), then a wait for
 * result() or error(). What was posted is read back with sent() and held against what the picker
 * displays. Recorded requests add up within a test, and ThemeEnvironment is shared by the process,
 * so tests that change it set it back.
 */
#include "leads/LeadUseFixture.h"

#include "leads/lists/NewListModal.h"
#include "leads/pickers/AddResultView.h"
#include "leads/pickers/ListPicker.h"

#include "api/Format.h"
#include "core/Router.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QDir>
#include <QLineEdit>

#include "support/LookChecks.h"

namespace vto::test {
namespace listpickertest {

// The exact flag matters as much as the value: an inexact 1200 is worded "about" in the
// description and the placeholder, while an exact one is stated plainly.
inline LeadCount countOf(qint64 value, bool exact) {
  LeadCount count;
  count.value = value;
  count.exact = exact;
  return count;
}

// The arguments run added, queued, already, skipped, which is not the order of the JSON keys. So
// addedJson(10, 5, 2, 1) means 10 added, 5 queued, 2 already there and 1 skipped.
inline QJsonObject addedJson(qint64 added, qint64 queued = 0, qint64 already = 0,
                             qint64 skipped = 0) {
  return {{"added", added}, {"already", already}, {"skipped", skipped}, {"queued", queued}};
}

// A create answers with the new list and, beside it, the counts of the leads that went in with the
// same request. The one number given serves as both the list's size and the added count.
inline QJsonObject createdJson(const QString &id, const QString &name, qint64 added) {
  QJsonObject body = addedJson(added);
  body.insert("list", listJson(id, name, added));
  return body;
}

class ListPickerTest : public LeadUseFixture {
protected:
  // Goes through the real presenting call, so the modal's title, width and default button are set
  // as in the app. The result is null when no modal stands or its content is another widget, so
  // callers assert on it before use.
  ListPicker *open(const LeadTarget &target) {
    presentAddToListPicker(&store(), target, model.get());
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<ListPicker *>(modal->content()) : nullptr;
  }

  // The id counts of the bodies sent to `path`, in order.
  QList<qsizetype> idCounts(const QByteArray &method, const QByteArray &path) const {
    QList<qsizetype> out;
    for (const RecordedRequest &request : sent(method, path)) {
      // A body without "leadIds" counts as 0 rather than being left out, so the result keeps one
      // entry for each request sent.
      out << bodyOf(request).value("leadIds").toArray().size();
    }
    return out;
  }

  // None means that no line is there or that it is hidden. Visibility is asked relative to the
  // field, so the answer holds even when the window itself was never shown.
  static std::optional<QString> message(VtoField *field) {
    TextBlock *line = field->messageLine();
    if (line == nullptr || !line->isVisibleTo(field)) {
      return std::nullopt;
    }
    return line->text();
  }

  // A heading set after opening takes the place of the modal's own title, which is how the picker
  // retitles itself once the add is done. Without a heading this reads the modal, so one must be
  // open.
  QString title() const {
    const auto &heading = model->overlays()->heading();
    return heading ? heading->title : model->overlays()->modal()->title;
  }

  static LeadSearch search() {
    LeadSearch s;
    s.setValue(QStringLiteral("title"), QStringLiteral("cto"));
    return s;
  }
};

TEST_F(ListPickerTest, PresentsWithTheTargetsWordsAndTheListsOffered) {
  loadedWithLists();
  ListPicker *picker = open(LeadTarget::ids({"x"}));
  ASSERT_NE(picker, nullptr);
  const auto &modal = model->overlays()->modal();
  EXPECT_EQ(modal->title, "Add to list");
  EXPECT_EQ(modal->description, "Put 1 selected lead in a list. Lists feed campaigns and exports.");
  EXPECT_EQ(modal->width, 420);
  EXPECT_EQ(modal->defaultButton(), picker->primaryButton());
  EXPECT_EQ(picker->primaryButton()->title(), "Create list and add");
  EXPECT_EQ(picker->listSelect()->value(), "New list\u2026");
  EXPECT_EQ(picker->capBox(), nullptr) << "ticked leads take no cap";

  // The menu is "New list…", a separator, then the three lists, so a list's index here is its
  // place among the lists plus 2: Alpha is items[2] and Beta is items[3].
  const QList<VtoMenuItem> items = picker->listItems();
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0].label, "New list\u2026");
  EXPECT_TRUE(items[0].checked);
  EXPECT_EQ(items[1].kind, VtoMenuItem::Kind::separator);
  EXPECT_EQ(items[2].label, "Alpha");
  EXPECT_EQ(items[2].hint, "1 lead");
  EXPECT_EQ(items[3].hint, "3 leads");
  // Running the menu row's action is the same as picking it. The choice becomes Beta's id "b", the
  // name row goes, and the button drops "Create list" from its title.
  items[3].action();
  EXPECT_EQ(picker->choice(), "b");
  EXPECT_EQ(picker->listSelect()->value(), "Beta");
  // The items are asked for again because the tick is worked out when the list is built; the copy
  // taken above still has "New list…" ticked.
  EXPECT_TRUE(picker->listItems()[3].checked);
  EXPECT_TRUE(picker->nameBox()->isHidden());
  EXPECT_EQ(picker->primaryButton()->title(), "Add");
}

TEST_F(ListPickerTest, DescriptionsAndPlaceholdersFollowTheTarget) {
  loadedWithLists();
  const QString tail = QStringLiteral(" in a list. Lists feed campaigns and exports.");
  struct Case {
    const char *name;
    LeadTarget target;
    QString description;
    std::optional<QString> placeholder; // none: no "How many" row
  };
  // A search target that carries its own limit has no "How many" row, just like ticked ids. An
  // exact 250,000 is described in full, but its placeholder stops at 100,000, the most one add
  // takes. An inexact count gets "about" in both places, and a missing count leaves plain "all".
  const Case cases[] = {
      {"one lead", LeadTarget::ids({"a"}), "Put 1 selected lead" + tail, std::nullopt},
      {"two leads", LeadTarget::ids({"a", "b"}), "Put 2 selected leads" + tail, std::nullopt},
      {"first 1", LeadTarget::filter(search(), countOf(5000, true), 1),
       "Put 1 selected leads" + tail, std::nullopt},
      {"every match, exact 250,000", LeadTarget::filter(search(), countOf(250000, true)),
       "Put " + Format::num(250000) + " matching leads" + tail, "All " + Format::num(100000)},
      {"every match, about 1,200", LeadTarget::filter(search(), countOf(1200, false)),
       "Put about " + Format::value(1200) + " matching leads" + tail,
       "All about " + Format::value(1200)},
      {"every match, no count", LeadTarget::filter(search()), "Put all matching leads" + tail,
       QStringLiteral("All")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ListPicker *picker = open(c.target);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(model->overlays()->modal()->description, c.description);
    if (c.placeholder) {
      ASSERT_NE(picker->capField(), nullptr);
      EXPECT_EQ(picker->capField()->placeholder(), *c.placeholder);
      // The static helper must give the same words as the field built from the same target.
      EXPECT_EQ(ListPicker::capPlaceholder(c.target), *c.placeholder);
    } else {
      EXPECT_EQ(picker->capField(), nullptr);
    }
    // Dismissed so that the next case's open() finds the picker for its own target and not this
    // one.
    model->overlays()->dismiss();
  }
}

TEST_F(ListPickerTest, TheCapFieldKeepsNumeralsAsTypedAndNamesItsRange) {
  loadedWithLists();
  const QString range = "A whole number from 1 to " + Format::num(100000);
  struct Case {
    QString typed;
    QString kept;
    std::optional<qint64> value;
    std::optional<QString> shown; // the field's message; none shows the hint
  };
  // ASCII characters that are not digits are dropped on entry, so "3.5" is kept as "35" and "1e3"
  // as "13". Numerals from outside ASCII, such as a half sign, stay in the text but give no value,
  // and so bring up the range message. 0 and 100001 do read as numbers and fail on range alone,
  // while twenty nines overflow 64 bits and give no value at all.
  const Case cases[] = {
      {"12", "12", 12, std::nullopt},
      {"3.5", "35", 35, std::nullopt},
      {"-3", "3", 3, std::nullopt},
      {"1e3", "13", 13, std::nullopt},
      {QStringLiteral("\u00bd"), QStringLiteral("\u00bd"), std::nullopt, range},
      {QStringLiteral("12\u00bd"), QStringLiteral("12\u00bd"), std::nullopt, range},
      {QStringLiteral("\u0663"), QStringLiteral("\u0663"), std::nullopt, range},
      {QStringLiteral("\u00b2"), QStringLiteral("\u00b2"), std::nullopt, range},
      {"", "", std::nullopt, std::nullopt},
      {"0", "0", 0, range},
      {"100001", "100001", 100001, range},
      {"1", "1", 1, std::nullopt},
      {"100000", "100000", 100000, std::nullopt},
      {"007", "007", 7, std::nullopt},
      {"1,000", "1000", 1000, std::nullopt},
      {"99999999999999999999", "99999999999999999999", std::nullopt, range},
  };
  ListPicker *picker = open(LeadTarget::filter(search(), countOf(250000, true)));
  ASSERT_NE(picker, nullptr);
  QLineEdit *editor = picker->capField()->editor();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // insert() adds at the cursor, so without the clear each case would be typed onto the end of
    // the one before.
    editor->clear();
    editor->insert(c.typed);
    EXPECT_EQ(picker->capField()->text(), c.kept);
    // The value is read from the text that was kept, not from what was typed: "-3" becomes "3" and
    // then 3.
    EXPECT_EQ(ListPicker::capValue(c.kept), c.value);
    if (c.shown) {
      EXPECT_EQ(message(picker->capBox()), *c.shown);
    } else {
      // The same line carries the hint whenever there is nothing to complain of. An empty field is
      // such a case, as it stands for no cap.
      EXPECT_EQ(message(picker->capBox()), "Leave empty to add every match, up to " +
                                               Format::num(100000) + " at a time, newest first.");
    }
  }
  EXPECT_EQ(ListPicker::capValue("+5"), 5) << "a sign reads, though the field never keeps one";

  // An out-of-range cap sends nothing; the field already says why.
  editor->clear();
  editor->insert("0");
  // An existing list is picked so that the cap alone can stop the submit. On "New list…" the
  // missing name would stop it too and hide what is being tested.
  picker->setChoice("a");
  picker->submit();
  // A request would take a moment to reach the server, so the absence checked below means
  // something only after things have settled.
  settle();
  EXPECT_FALSE(picker->isBusy());
  EXPECT_TRUE(sent("POST", listPath("a", "/leads")).isEmpty());
}

TEST_F(ListPickerTest, TickedIdsGoInBatchesInOrderAndTheResultShows) {
  loadedWithLists();
  // A request takes at most 50,000 ids, so 70,000 go as t0 to t49999 and then t50000 to t69999.
  const QStringList many = ids("t", 0, 70'000);
  // Both batches get this same answer and the picker sums them, so the result shows each number
  // doubled: 20 added, 10 queued, 4 already there and 2 skipped.
  server.on("POST", listPath("b", "/leads")).json(200, addedJson(10, 5, 2, 1));
  ListPicker *picker = open(LeadTarget::ids(many));
  ASSERT_NE(picker, nullptr);
  picker->setChoice("b");
  // Both skip boxes start ticked. This click turns one off, so the bodies must carry false for
  // lists and still true for campaigns.
  picker->skipListsBox()->click();
  picker->submit();
  ASSERT_TRUE(waitUntil([&] { return picker->result().has_value(); }));
  EXPECT_EQ(idCounts("POST", listPath("b", "/leads")), (QList<qsizetype>{50'000, 20'000}));
  const QList<RecordedRequest> bodies = sent("POST", listPath("b", "/leads"));
  // The ids on either side of the batch edge show that the order is kept and that no id is lost or
  // sent twice where the list is cut.
  EXPECT_EQ(bodyOf(bodies[0]).value("leadIds").toArray().first().toString(), "t0");
  EXPECT_EQ(bodyOf(bodies[1]).value("leadIds").toArray().first().toString(), "t50000");
  EXPECT_EQ(bodyOf(bodies[1]).value("leadIds").toArray().last().toString(), "t69999");
  for (const RecordedRequest &request : bodies) {
    EXPECT_EQ(bodyOf(request).value("skipInLists"), QJsonValue(false));
    EXPECT_EQ(bodyOf(request).value("skipInCampaigns"), QJsonValue(true));
    EXPECT_FALSE(bodyOf(request).contains("name"));
  }
  EXPECT_EQ(title(), "Added to list");
  EXPECT_EQ(model->overlays()->heading()->description, std::nullopt);
  ASSERT_NE(picker->resultView(), nullptr);
  // Queued leads count as added here: 20 put in at once and 10 still going in the background make
  // 30. The parts below keep the two apart.
  EXPECT_EQ(picker->resultView()->added(), 30);
  const QList<AddResultView::Part> parts = picker->resultView()->shown();
  ASSERT_EQ(parts.size(), 4);
  EXPECT_EQ(parts[0], (AddResultView::Part{"Added to Beta", 20, BadgeTone::success}));
  EXPECT_EQ(parts[1], (AddResultView::Part{"Adding in the background", 10, BadgeTone::info}));
  EXPECT_EQ(parts[2], (AddResultView::Part{"Already in this list", 4, BadgeTone::neutral}));
  EXPECT_EQ(parts[3], (AddResultView::Part{"Skipped: already in a campaign or another list", 2,
                                           BadgeTone::warning}));
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), picker->doneButton());

  // Opening the list both closes the modal and moves the router to the leads page with that list,
  // so the two have to be checked together.
  picker->openListButton()->click();
  EXPECT_FALSE(model->overlays()->modal());
  EXPECT_EQ(model->router()->page(), Page::leads);
  EXPECT_EQ(model->router()->leadList(), "b");
  EXPECT_EQ(model->router()->direction(), 1);
}

TEST_F(ListPickerTest, SearchTargetsSendTheirLimit) {
  loadedWithLists();
  struct Case {
    const char *name;
    LeadTarget target;
    QString cap;
    std::optional<qint64> limit;
    std::optional<bool> exact;
  };
  // A target with its own limit sends it along with "exact". A typed cap sends a limit without
  // "exact", and an empty cap sends neither key, which leaves every match in play.
  const Case cases[] = {
      {"first 40", LeadTarget::filter(search(), countOf(5000, true), 40), "", 40, true},
      {"every match, cap 250", LeadTarget::filter(search(), countOf(5000, true)), "250", 250,
       std::nullopt},
      {"every match, no cap", LeadTarget::filter(search(), countOf(5000, true)), "", std::nullopt,
       std::nullopt},
  };
  server.on("POST", listPath("a", "/leads")).json(200, addedJson(4));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ListPicker *picker = open(c.target);
    ASSERT_NE(picker, nullptr);
    picker->setChoice("a");
    // The first case has no cap field because its target already says 40, so there is nothing to
    // type into.
    if (picker->capField() != nullptr) {
      picker->capField()->editor()->insert(c.cap);
    }
    // The server keeps the requests of earlier cases on the same path. Noting the count first lets
    // mid() pick out the single one made by this submit.
    const qsizetype before = sent("POST", listPath("a", "/leads")).size();
    picker->submit();
    ASSERT_TRUE(waitUntil([&] { return picker->result().has_value(); }));
    const QList<RecordedRequest> bodies = sent("POST", listPath("a", "/leads")).mid(before);
    ASSERT_EQ(bodies.size(), 1);
    const QJsonObject body = bodyOf(bodies.first());
    EXPECT_TRUE(body.value("filter").isObject());
    EXPECT_FALSE(body.contains("leadIds"));
    if (c.limit) {
      EXPECT_EQ(body.value("limit").toInteger(), *c.limit);
    } else {
      EXPECT_FALSE(body.contains("limit"));
    }
    if (c.exact) {
      EXPECT_EQ(body.value("exact"), QJsonValue(*c.exact));
    } else {
      EXPECT_FALSE(body.contains("exact"));
    }
    model->overlays()->dismiss();
  }
}

TEST_F(ListPickerTest, ANewListGetsTheNameOnTheFirstBodyOnly) {
  loadedWithLists();
  // The answered name differs from the one asked for. The result has to use the server's, since
  // that is what the list is now called.
  server.on("POST", listsPath).json(201, createdJson("n1", "Q3 owners (2)", 50'000));
  server.on("POST", listPath("n1", "/leads")).json(200, addedJson(0));
  // 50,001 is the smallest count that needs a second request: 50,000 ids travel with the create
  // and the last one goes to the new list's own path.
  ListPicker *picker = open(LeadTarget::ids(ids("t", 0, 50'001)));
  ASSERT_NE(picker, nullptr);
  // With no name typed the submit ends at the field's message. The single create counted further
  // down shows that nothing was sent here.
  picker->submit();
  EXPECT_EQ(picker->nameError(), "Give the list a name");
  EXPECT_EQ(message(picker->nameBox()), "Give the list a name");
  picker->nameField()->editor()->setFocus();
  QTest::keyClicks(picker->nameField()->editor(), "Q");
  EXPECT_FALSE(picker->nameError()) << "typing clears the message";
  // The no-break space, the plain space and the tab around the name are all trimmed, so "Q3
  // owners" is what gets sent. The space inside the name stays.
  picker->nameField()->setText(QStringLiteral("\u00a0 Q3 owners\t"));
  picker->submit();
  ASSERT_TRUE(waitUntil([&] { return picker->result().has_value(); }));
  ASSERT_EQ(sent("POST", listsPath).size(), 1);
  const QJsonObject first = bodyOf(sent("POST", listsPath).constFirst());
  EXPECT_EQ(first.value("name"), QJsonValue("Q3 owners"));
  EXPECT_EQ(first.value("leadIds").toArray().size(), 50'000);
  EXPECT_EQ(idCounts("POST", listPath("n1", "/leads")), QList<qsizetype>{1});
  EXPECT_FALSE(bodyOf(sent("POST", listPath("n1", "/leads")).constFirst()).contains("name"));
  EXPECT_EQ(picker->result()->listName, "Q3 owners (2)");
  EXPECT_EQ(picker->resultView()->shown().constFirst().label, "Added to Q3 owners (2)");
}

TEST_F(ListPickerTest, RetitlesByWhatWentIn) {
  loadedWithLists();
  struct Case {
    QJsonObject answer;
    QString title;
  };
  // Queued leads count as having gone in, so 0 added with 500 queued is still "Added to list".
  // Only an answer with neither, here 4 already there and 2 skipped, turns the title to "Nothing
  // added".
  const Case cases[] = {
      {addedJson(0, 500), "Added to list"},
      {addedJson(3), "Added to list"},
      {addedJson(0, 0, 4, 2), "Nothing added"},
  };
  for (const Case &c : cases) {
    // The answer for the path is replaced on each pass, so it has to be set before that pass
    // submits.
    server.on("POST", listPath("c", "/leads")).json(200, c.answer);
    ListPicker *picker = open(LeadTarget::ids({"x"}));
    ASSERT_NE(picker, nullptr);
    picker->setChoice("c");
    picker->submit();
    ASSERT_TRUE(waitUntil([&] { return picker->result().has_value(); }));
    EXPECT_EQ(title(), c.title);
    model->overlays()->dismiss();
  }
}

TEST_F(ListPickerTest, AFailureShowsTheBannerAndKeepsEveryInput) {
  loadedWithLists();
  server.on("POST", listPath("c", "/leads")).json(500, problemJson());
  ListPicker *picker = open(LeadTarget::filter(search(), countOf(9000, true)));
  ASSERT_NE(picker, nullptr);
  picker->setChoice("c");
  picker->capField()->editor()->insert("250");
  // One box is changed and the other left alone, so the checks below cover both a changed input
  // and an untouched one surviving the failure.
  picker->skipCampaignsBox()->click();
  picker->submit();
  ASSERT_TRUE(waitUntil([&] { return picker->error().has_value(); }));
  EXPECT_FALSE(picker->isBusy());
  EXPECT_TRUE(picker->banner()->isVisibleTo(picker));
  EXPECT_EQ(picker->banner()->text(), *picker->error());
  EXPECT_FALSE(picker->error()->isEmpty());
  EXPECT_EQ(picker->choice(), "c");
  EXPECT_EQ(picker->capField()->text(), "250");
  EXPECT_FALSE(picker->skipCampaignsBox()->isOn());
  EXPECT_TRUE(picker->skipListsBox()->isOn());
  EXPECT_TRUE(picker->cancelButton()->isEnabled());
  EXPECT_FALSE(picker->result());
  EXPECT_EQ(title(), "Add to list");
  EXPECT_TRUE(toastMessages().isEmpty()) << "the message stands in the modal";

  // The same picker is submitted again without being reopened. That works only if the failure left
  // it idle with its choice and inputs in place.
  server.on("POST", listPath("c", "/leads")).json(200, addedJson(1));
  picker->submit();
  ASSERT_TRUE(waitUntil([&] { return picker->result().has_value(); }));
}

TEST_F(ListPickerTest, ALostSessionIsSilentAndReturnTwiceSendsOnce) {
  loadedWithLists();
  // Holding the answer keeps the add under way while the further submits and the loss of the
  // session happen.
  server.on("POST", listPath("a", "/leads")).json(200, addedJson(1)).hold();
  ListPicker *picker = open(LeadTarget::ids({"x"}));
  ASSERT_NE(picker, nullptr);
  picker->setChoice("a");
  picker->show();
  QTest::keyClick(picker->primaryButton(), Qt::Key_Return);
  // The Return key has already started the add. The direct call and the click come while it is
  // busy and must do nothing, which the count of one request at the end confirms.
  picker->submit();
  picker->primaryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(picker->isBusy());
  EXPECT_TRUE(picker->primaryButton()->isLoading());
  EXPECT_FALSE(picker->cancelButton()->isEnabled());
  // Dropping the session has to end the busy state by itself, as the server's answer is still held
  // at this point.
  store().setSession(nullptr);
  ASSERT_TRUE(waitUntil([&] { return !picker->isBusy(); }));
  // The late answer is let through and given time to land. It must bring neither a result nor an
  // error, banner or toast.
  server.release();
  settle();
  EXPECT_EQ(sent("POST", listPath("a", "/leads")).size(), 1);
  EXPECT_FALSE(picker->error());
  EXPECT_FALSE(picker->banner()->isVisibleTo(picker));
  EXPECT_FALSE(picker->result());
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(ListPickerTest, AVanishedListIsStillTheTargetAndNamedTheList) {
  loadedWithLists();
  server.on("POST", listPath("gone", "/leads")).json(200, addedJson(2));
  ListPicker *picker = open(LeadTarget::ids({"x", "y"}));
  ASSERT_NE(picker, nullptr);
  // No offered list has this id, so the control can only show "Pick a list". The id still counts
  // as the choice and is posted to, and the result falls back to "the list" for want of a name.
  picker->setChoice("gone");
  EXPECT_EQ(picker->listSelect()->value(), "Pick a list");
  picker->submit();
  ASSERT_TRUE(waitUntil([&] { return picker->result().has_value(); }));
  EXPECT_EQ(picker->result()->listName, "the list");
  EXPECT_EQ(picker->resultView()->shown().constFirst().label, "Added to the list");
}

// A later batch failing after the new list was made leaves the picker on "New list…" with
// everything typed: pressing again makes a second list, with every batch.
TEST_F(ListPickerTest, AFailureAfterTheCreateStaysOnANewList) {
  loadedWithLists();
  // The create takes the first 50,000 of the 60,000 ids and succeeds. The other 10,000 go to n1
  // and get the 500, so the failure comes when the list already exists.
  server.on("POST", listsPath).json(201, createdJson("n1", "Fresh", 50'000));
  server.on("POST", listPath("n1", "/leads")).json(500, problemJson());
  ListPicker *picker = open(LeadTarget::ids(ids("t", 0, 60'000)));
  ASSERT_NE(picker, nullptr);
  picker->nameField()->setText("Fresh");
  picker->submit();
  ASSERT_TRUE(waitUntil([&] { return picker->error().has_value(); }));
  EXPECT_EQ(picker->choice(), ListPicker::newChoice);
  EXPECT_EQ(picker->primaryButton()->title(), "Create list and add");
  EXPECT_EQ(picker->nameField()->text(), "Fresh") << "what was typed stays";

  // A different id is answered this time, so requests meant for the second list can be told from
  // those sent to n1.
  server.on("POST", listsPath).json(201, createdJson("n2", "Fresh", 50'000));
  server.on("POST", listPath("n2", "/leads")).json(200, addedJson(10'000));
  picker->submit();
  ASSERT_TRUE(waitUntil([&] { return picker->result().has_value(); }));
  EXPECT_EQ(sent("POST", listsPath).size(), 2) << "a second list";
  // The first 50,000 went in with the second create, which leaves the last 10,000 for n2's own
  // path. Nothing is resumed from the failed try.
  EXPECT_EQ(idCounts("POST", listPath("n2", "/leads")), (QList<qsizetype>{10'000}));
}

TEST_F(ListPickerTest, ClosingDuringTheAddLeavesTheNextModalAlone) {
  loadedWithLists();
  server.on("POST", listPath("a", "/leads")).json(200, addedJson(1)).hold();
  ListPicker *picker = open(LeadTarget::ids({"x"}));
  ASSERT_NE(picker, nullptr);
  picker->setChoice("a");
  picker->submit();
  // The modal may be closed only once the request has reached the server; sooner, and the test
  // would not cover an add that is under way.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  model->overlays()->close();
  presentNewListModal(model.get());
  auto *other = qobject_cast<NewListModal *>(model->overlays()->modal()->content());
  ASSERT_NE(other, nullptr);
  // Counted just before the release, so the growth waited for below comes after the add's answer
  // and not from opening the modals.
  const qsizetype listLoads = sent("GET", listsPath).size();
  server.release();
  ASSERT_TRUE(waitUntil([&] { return sent("GET", listsPath).size() > listLoads; }))
      << "the add completes and the lists reload";
  // Gives a late finish of the closed picker its chance to retitle or close whatever modal now
  // stands, before checking that it did neither.
  settle();
  EXPECT_EQ(model->overlays()->modal()->content(), other);
  EXPECT_EQ(title(), "New list");
}

// The new list's name row comes and goes with a fade of the form, and the fade goes away.
TEST_F(ListPickerTest, TheNameRowFadesInAndOut) {
  loadedWithLists();
  ListPicker picker(&store(), LeadTarget::ids({"x"}), model.get());
  // heightForWidth() is -1 for a widget whose layout has no such height, so the size hint serves
  // as the lower bound.
  picker.resize(372, std::max(picker.heightForWidth(372), picker.sizeHint().height()));
  picker.show();
  QCoreApplication::processEvents();
  // Looks the overlays up anew on each call, so it can be polled until they are gone.
  const auto fading = [&] { return picker.findChildren<QWidget *>("fadeOver").size(); };
  ASSERT_FALSE(picker.nameBox()->isHidden());
  // The row is hidden at once. What fades is a separate child laid over the form, so the row's
  // state is right even while the fade runs.
  picker.setChoice("a");
  EXPECT_TRUE(picker.nameBox()->isHidden());
  EXPECT_EQ(fading(), 1);
  EXPECT_TRUE(waitUntil([&] { return fading() == 0; })) << "gone once faded";
  picker.setChoice("b");
  EXPECT_EQ(fading(), 0) << "no row came or went";
  // With reduced motion the row comes back without a fade. The setting is shared by the process
  // and is put back straight after the change it was needed for.
  ThemeEnvironment::shared().setReduceMotion(true);
  picker.setChoice(ListPicker::newChoice);
  EXPECT_FALSE(picker.nameBox()->isHidden());
  ThemeEnvironment::shared().setReduceMotion(false);
  EXPECT_EQ(fading(), 0);
}

// Pictures of the picker's steps, light and dark, for looking at.
TEST_F(ListPickerTest, Pictures) {
  loadedWithLists();
  // Without motion no picture can catch the form halfway through a fade.
  ThemeEnvironment::shared().setReduceMotion(true);
  const QDir folder(QCoreApplication::applicationDirPath());
  server.on("POST", listPath("a", "/leads")).json(500, problemJson());
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    const QString suffix = scheme == ColorScheme::dark ? "dark" : "light";
    // Sizes, shows and saves one step of the picker, then checks its layout. The caller sets the
    // step up first and passes the name that decides whether a banner is expected.
    const auto save = [&](ListPicker *picker, const QString &name) {
      picker->resize(372, std::max(picker->heightForWidth(372), picker->sizeHint().height()));
      picker->show();
      settle();
      EXPECT_TRUE(picker->grab().save(folder.filePath(name + "-" + suffix + ".png")));
      // Nothing cut; the failure's banner only after the failed add, apart from the fields and
      // the buttons.
      SCOPED_TRACE((name + " " + suffix).toStdString());
      EXPECT_TRUE(laidOut(picker));
      // A step's widgets are made when it shows and go when it is left.
      const auto shows = [picker](const QWidget *part) {
        return part != nullptr && part->isVisibleTo(picker);
      };
      EXPECT_EQ(shows(picker->banner()), name == "listpicker-banner");
      QList<const QWidget *> parts;
      // The casts give the list a single element type, which a braced list in a range-for needs.
      // Parts that are null or hidden, such as the cap row for ticked ids, are left out before the
      // spacing is checked.
      for (const QWidget *part : {static_cast<const QWidget *>(picker->listSelect()),
                                  static_cast<const QWidget *>(picker->capBox()),
                                  static_cast<const QWidget *>(picker->banner()),
                                  static_cast<const QWidget *>(picker->cancelButton()),
                                  static_cast<const QWidget *>(picker->primaryButton())}) {
        if (shows(part)) {
          parts.append(part);
        }
      }
      EXPECT_TRUE(apart(parts));
    };
    ListPicker fresh(&store(), LeadTarget::filter(search(), countOf(1200, false)), model.get());
    // The sign is dropped on entry, so the picture shows a plain 5 in the cap field.
    fresh.capField()->editor()->insert("-5");
    save(&fresh, "listpicker-new");
    // The failed step is pictured from a picker in the overlay with one ticked lead, so it has no
    // cap row, unlike the fresh one above.
    presentAddToListPicker(&store(), LeadTarget::ids({"x"}), model.get());
    auto *shown = qobject_cast<ListPicker *>(model->overlays()->modal()->content());
    shown->setChoice("a");
    shown->submit();
    ASSERT_TRUE(waitUntil([&] { return shown->error().has_value(); }));
    save(shown, "listpicker-banner");
    model->overlays()->dismiss();
  }
  // Back to following no preferred scheme, as the loop leaves dark set for whatever runs next.
  ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  ThemeEnvironment::shared().setReduceMotion(false);
}

} // namespace listpickertest
} // namespace vto::test
