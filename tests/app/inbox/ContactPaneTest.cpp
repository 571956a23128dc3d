/*
 * Tests the pane that shows a thread's contact: its texts, its fact rows, its status menu and the
 * PATCH request a chosen status sends. The static text functions are checked on parsed threads
 * alone, while the fixture builds a real pane for a signed-in role and feeds it further threads
 * through setThread. Menu choices run through the items' own actions against the fixture's server,
 * and the tests then read back the recorded requests and the toasts.
 */
#include "InboxFixture.h"

#include "inbox/ContactPane.h"

#include "api/Format.h"
#include "core/AppModel.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QDir>
#include <QTest>

namespace vto::test {
namespace contactpanetest {

// The parsed result is dereferenced unchecked, so the extra fields must still leave a thread that
// parses.
InboxThread contactThread(const QJsonObject &extra = {}) {
  return *InboxThread::fromJson(threadJson("t1", extra));
}

class ContactPaneTest : public InboxFixture {
protected:
  // The fixture keeps ownership, so the returned reference is valid until the next call replaces
  // the pane or the test ends.
  ContactPane &paneFor(const Role &role, const QJsonObject &thread = {}) {
    signedIn(role);
    holdPage(pageJson({"t1"}));
    pane = std::make_unique<ContactPane>(&inbox(), contactThread(thread), model.get());
    pane->resize(280, 600);
    pane->show();
    return *pane;
  }

  // A separator becomes "-", so one list comparison covers the items, their order and the place of
  // the divider.
  static QStringList ids(const QList<VtoMenuItem> &items) {
    QStringList out;
    for (const VtoMenuItem &item : items) {
      out << (item.kind == VtoMenuItem::Kind::separator ? QStringLiteral("-") : item.id);
    }
    return out;
  }
  // Collects every ticked id, so comparing with a one-element list also proves that no second item
  // is ticked.
  static QStringList checked(const QList<VtoMenuItem> &items) {
    QStringList out;
    for (const VtoMenuItem &item : items) {
      if (item.checked) {
        out << item.id;
      }
    }
    return out;
  }

  // Being a member of the derived fixture, the pane is destroyed before the inherited model whose
  // pointer it was given.
  std::unique_ptr<ContactPane> pane;
};

TEST(ContactPaneTexts, LeadLineAndSetterText) {
  // An effective mode wins over the stored one by being present, not by being filled: "" beside a
  // stored "auto" still gives "-". A title without a company gives no lead line, while a company
  // stands alone.
  const struct {
    const char *name;
    QJsonObject thread;
    QString lead;
    QString setter;
  } cases[] = {
      {"title and company, effective mode wins",
       {{"lead", QJsonObject{{"id", "l1"}, {"title", "CTO"}, {"company", "Acme"}}},
        {"effectiveMode", "auto"},
        {"setterMode", "off"}},
       "CTO at Acme",
       "Auto-send"},
      {"company alone, stored mode",
       {{"lead", QJsonObject{{"id", "l1"}, {"company", "Acme"}}}, {"setterMode", "draft"}},
       "Acme",
       "Draft for approval"},
      {"title alone",
       {{"lead", QJsonObject{{"id", "l1"}, {"title", "CTO"}}}, {"setterMode", "off"}},
       "",
       "Setter off"},
      {"empty title",
       {{"lead", QJsonObject{{"id", "l1"}, {"title", ""}, {"company", "Acme"}}}},
       "Acme",
       "-"},
      {"no lead, present empty mode", {{"effectiveMode", ""}, {"setterMode", "auto"}}, "", "-"},
      {"unknown mode", {{"effectiveMode", "paused"}}, "", "-"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const InboxThread thread = contactThread(c.thread);
    EXPECT_EQ(ContactPane::leadText(thread), c.lead);
    EXPECT_EQ(ContactPane::setterText(thread), c.setter);
  }
}

TEST_F(ContactPaneTest, FactRowsShowWhatTheThreadHolds) {
  ContactPane &contact = paneFor(Role::member);
  using Facts = QList<std::pair<QString, QString>>;
  // Rows are compared in order. Step, follow-ups and last reply have rows only when the thread
  // carries them, and an unreadable date keeps its row with "-". The count of 2 comes from the
  // fixture's default thread.
  const struct {
    const char *name;
    QJsonObject thread;
    Facts facts;
  } cases[] = {
      {"plain",
       {{"messageCount", 1234}},
       {{"Mailbox", "sales@north.io"}, {"Messages", Format::num(1234)}, {"Setter", "-"}}},
      {"step and one follow-up",
       {{"campaignStep", 2}, {"followupsSent", 1}, {"effectiveMode", "draft"}},
       {{"Mailbox", "sales@north.io"},
        {"Campaign step", "Step 2"},
        {"Messages", "2"},
        {"AI follow-ups", "1"},
        {"Setter", "Draft for approval"}}},
      {"last reply not a date",
       {{"lastInboundAt", "soon"}},
       {{"Mailbox", "sales@north.io"}, {"Messages", "2"}, {"Setter", "-"}, {"Last reply", "-"}}},
  };
  // One pane takes each thread in turn, so a row left over from the case before, such as "Campaign
  // step", would fail the next comparison.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    contact.setThread(contactThread(c.thread));
    EXPECT_EQ(contact.facts(), c.facts);
  }
  contact.setThread(
      contactThread({{"contactName", "Ada Lovelace"},
                     {"lead", QJsonObject{{"id", "l1"}, {"title", "CTO"}, {"company", "Acme"}}}}));
  EXPECT_EQ(contact.nameText(), "Ada Lovelace");
  EXPECT_EQ(contact.leadLine(), "CTO at Acme");
  EXPECT_EQ(contact.statusText(), "No status yet");
}

TEST_F(ContactPaneTest, StatusItemsAreTheWorkspaceLabelsElseTheBuiltInOnes) {
  ContactPane &contact = paneFor(Role::member, {{"label", "won"}});
  QList<VtoMenuItem> items = contact.statusItems();
  EXPECT_EQ(ids(items), (QStringList{"interested", "meeting_booked", "meeting_completed", "won",
                                     "not_now", "not_interested", "out_of_office", "wrong_person",
                                     "lost", "unsubscribe", "-", "none"}));
  EXPECT_EQ(items[0].label, "Interested");
  EXPECT_EQ(items.constLast().label, "No status");
  EXPECT_EQ(checked(items), QStringList{"won"});

  // The second label reuses the built-in id "won" with another name, which shows that the
  // workspace's wording replaces the built-in "Won".
  ReplyLabel hot{"c_hot", "Hot lead", "positive", std::nullopt, false};
  ReplyLabel won{"won", "Closed", "positive", std::nullopt, true};
  inbox().setLabels({hot, won});
  contact.setThread(contactThread());
  items = contact.statusItems();
  EXPECT_EQ(ids(items), (QStringList{"c_hot", "won", "-", "none"}));
  EXPECT_EQ(items[0].label, "Hot lead");
  EXPECT_EQ(items[1].label, "Closed");
  EXPECT_EQ(checked(items), QStringList{"none"});
}

TEST_F(ContactPaneTest, ChoosingSendsOnlyTheLabelAndNoStatusSendsNull) {
  ContactPane &contact = paneFor(Role::member, {{"label", "interested"}});
  // The same status is chosen twice on purpose: the repeat must still send its own request.
  const struct {
    QString id;
    QJsonObject body;
    QString toast;
    QJsonObject answer;
  } cases[] = {
      {"none", {{"label", QJsonValue::Null}}, "Label cleared", {}},
      {"won", {{"label", "won"}}, "Labelled Won", {{"label", "won"}}},
      {"won", {{"label", "won"}}, "Labelled Won", {{"label", "won"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    // The last two cases expect the same toast, so without clearing, the wait below would be met
    // by the earlier one.
    clearToasts();
    server.on("PATCH", threadPath("t1")).json(200, threadJson("t1", c.answer));
    // Recorded requests add up over the cases, so each case checks for one more than before.
    const qsizetype before = count("PATCH", threadPath("t1"));
    for (const VtoMenuItem &item : contact.statusItems()) {
      if (item.id == c.id) {
        item.action();
      }
    }
    ASSERT_TRUE(waitUntil([&] { return toastMessages().contains(c.toast); }));
    ASSERT_EQ(count("PATCH", threadPath("t1")), before + 1);
    // The whole body is compared, so any field sent beside the label would fail.
    EXPECT_EQ(bodyOf(requestsTo("PATCH", threadPath("t1")).constLast()), c.body);
  }
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    forceScheme(&contact, scheme);
    // A long mailbox address and every optional row put the 280-pixel pane under strain. The test
    // checks just that the picture is saved; how it looks is for a person to judge.
    contact.setThread(contactThread(
        {{"contactName", "Ada Lovelace"},
         {"label", "meeting_booked"},
         {"campaignStep", 3},
         {"followupsSent", 2},
         {"mailboxAddress", "a-very-long-mailbox-name-for-outreach@sales.north-example.io"},
         {"lead", QJsonObject{{"id", "l1"}, {"title", "CTO"}, {"company", "Acme"}}}}));
    EXPECT_TRUE(contact.grab().save(
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("inbox-contact-%1.png")
                          .arg(scheme == ColorScheme::dark ? "dark" : "light"))));
  }
}

TEST_F(ContactPaneTest, AViewersMenuCannotOpen) {
  ContactPane &contact = paneFor(Role::viewer);
  EXPECT_FALSE(contact.statusButton()->isEnabled());
  QTest::mouseClick(contact.statusButton(), Qt::LeftButton);
  EXPECT_FALSE(contact.statusButton()->isOpen());
  EXPECT_FALSE(model->overlays()->menu().has_value());
  // Running the actions directly goes round the disabled button, so a viewer's choice must send
  // nothing even then. Items without an action, which may include the separator, are skipped.
  for (const VtoMenuItem &item : contact.statusItems()) {
    if (item.action) {
      item.action();
    }
  }
  // Counting at once could miss a request still on its way.
  settle();
  EXPECT_EQ(count("PATCH", threadPath("t1")), 0);
}

} // namespace contactpanetest
} // namespace vto::test
