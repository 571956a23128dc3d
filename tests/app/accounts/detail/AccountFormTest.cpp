/*
 * Checks how the settings form turns edits into a patch. A mailbox built from JSON fills a form, a
 * copy of that form is edited, and the copy is asked for its patch against the mailbox and the
 * untouched form. The untouched form is the baseline for what counts as edited, so the mailbox
 * passed in may have changed since. The last test checks the rule for tracking hosts, which needs
 * no form.
 */
#include "accounts/AccountsFixture.h"

#include "accounts/detail/AccountDetail.h"

#include <QJsonDocument>

namespace vto::test {
namespace accountformtest {

using Form = AccountDetail::SettingsForm;

Mailbox stored(const QJsonObject &extra = {}) {
  return mailboxOf(mailboxJson("m1", "ada@north.example", "active", extra));
}

// Patches are compared as JSON, so a missing key and an explicit null stay apart: leaving the
// domain alone gives {}, clearing it gives a null.
QJsonObject body(const MailboxPatch &patch) {
  return patch.toJson();
}

TEST(AccountFormTest, AnUntouchedFormIsNotDirty) {
  const struct {
    const char *name;
    QJsonObject extra;
  } cases[] = {
      {"every setting absent", {}},
      {"a tag in capitals", {{"tags", QJsonArray{"VIP", "eu"}}}},
      {"a name with a trailing space", {{"displayName", "Ann "}}},
      {"a domain in capitals", {{"trackingDomain", "Track.North.Example"}}},
      {"every setting present",
       {{"sendLimit", 40},
        {"sendingGapMinutes", 9},
        {"signature", "Best,\nAda"},
        {"trackingDomain", "t.north.example"}}},
  };
  for (const auto &c : cases) {
    const Mailbox mailbox = stored(c.extra);
    const Form form(mailbox);
    // The form is its own baseline here. Stored values such as "VIP" or "Track.North.Example" are
    // not in the lower case that sending gives them, and that alone must not count as an edit.
    EXPECT_FALSE(form.differs(mailbox, form)) << c.name;
    EXPECT_TRUE(form.patch(mailbox, form).isEmpty()) << c.name;
  }
}

TEST(AccountFormTest, SendsOnlyWhatWasEditedInItsNormalForm) {
  const Mailbox mailbox = stored({{"displayName", "Ada"},
                                  {"sendLimit", 40},
                                  {"sendingGapMinutes", 9},
                                  {"trackingDomain", "t.north.example"},
                                  {"tags", QJsonArray{"VIP"}}});
  const Form filled(mailbox);
  // Clearing a field means something different for each: the name goes out as "", the limit as 0
  // and the domain as null.
  const struct {
    const char *name;
    std::function<void(Form &)> edit;
    // Empty when the edit must not count. Otherwise it holds all the keys sent, so an untouched
    // field in the patch fails the case too.
    QJsonObject body;
  } cases[] = {
      {"a space after the name", [](Form &f) { f.displayName += u' '; }, {}},
      {"the name emptied", [](Form &f) { f.displayName.clear(); }, {{"displayName", ""}}},
      {"the limit emptied", [](Form &f) { f.sendLimit.clear(); }, {{"sendLimit", 0}}},
      {"a new wait", [](Form &f) { f.gap = QStringLiteral("15"); }, {{"sendingGapMinutes", 15}}},
      {"the domain typed in capitals",
       [](Form &f) { f.trackingDomain = QStringLiteral(" T.North.Example "); },
       {}},
      {"the domain cleared",
       [](Form &f) { f.trackingDomain.clear(); },
       {{"trackingDomain", QJsonValue::Null}}},
      {"a new domain, trimmed and lower-cased",
       [](Form &f) { f.trackingDomain = QStringLiteral("\tLinks.North.Example "); },
       {{"trackingDomain", "links.north.example"}}},
      {"the signature with a blank line",
       [](Form &f) { f.signature = QStringLiteral("Best,\n\nAda "); },
       {{"signature", "Best,\n\nAda "}}},
      {"a tag added keeps the old one lower-cased",
       [](Form &f) { f.tags << QStringLiteral(" EU "); },
       {{"tags", QJsonArray{"vip", "eu"}}}},
      {"tags that differ in case are both sent",
       [](Form &f) {
         // Normalised, these are "sales", "sales" and "". The blank one is dropped, the duplicate
         // stays.
         f.tags = {QStringLiteral("Sales"), QStringLiteral("sales "), QStringLiteral(" ")};
       },
       {{"tags", QJsonArray{"sales", "sales"}}}},
  };
  for (const auto &c : cases) {
    Form form = filled;
    c.edit(form);
    EXPECT_EQ(body(form.patch(mailbox, filled)), c.body) << c.name;
    EXPECT_EQ(form.differs(mailbox, filled), !c.body.isEmpty()) << c.name;
  }
}

TEST(AccountFormTest, TwentyOneTagsAreSentAsTheFirstTwenty) {
  const Mailbox mailbox = stored();
  const Form filled(mailbox);
  Form form = filled;
  for (int i = 0; i < 21; ++i) {
    form.tags << QStringLiteral("t%1").arg(i);
  }
  const MailboxPatch patch = form.patch(mailbox, filled);
  // Stops the test here when no tags were set, as the lines below read through the optional.
  ASSERT_TRUE(patch.tags);
  EXPECT_EQ(patch.tags->size(), 20);
  // t0 to t19 make twenty, so the cut took t20 from the end.
  EXPECT_EQ(patch.tags->constLast(), QStringLiteral("t19"));
}

TEST(AccountFormTest, AChangeMadeElsewhereSinceFillingIsNotReverted) {
  const Mailbox before = stored({{"sendLimit", 40}, {"displayName", "Ada"}});
  const Form filled(before);
  Form form = filled;
  form.gap = QStringLiteral("12");
  // Another member renamed the mailbox and lowered its limit meanwhile.
  const Mailbox after = stored({{"sendLimit", 20}, {"displayName", "Ada L."}});
  // The form still holds 40 and "Ada". Compared with `after`, both would look edited and undo the
  // other member's change; compared with `filled`, only the wait differs.
  EXPECT_EQ(body(form.patch(after, filled)), (QJsonObject{{"sendingGapMinutes", 12}}));
}

TEST(AccountFormTest, TrackingHostsFollowTheHostPattern) {
  // The cases sit at the edges of the rule: 63 letters pass and 64 fail, and "t.co" passes where
  // "a.b" does not. The final line feed matters because `$` in a pattern also matches just before
  // one.
  const struct {
    QString host;
    bool passes;
  } cases[] = {
      {QString(), true},
      {QStringLiteral("   "), true},
      {QStringLiteral("t.co"), true},
      {QStringLiteral(" Track.North.Example "), true},
      {QStringLiteral("localhost"), false},
      {QStringLiteral("-a.com"), false},
      {QStringLiteral("a-.com"), false},
      {QString(64, u'a') + QStringLiteral(".com"), false},
      {QString(63, u'a') + QStringLiteral(".com"), true},
      {QStringLiteral("a.b"), false},
      {QStringLiteral("a.c0m"), false},
      {QStringLiteral("x.com\n"), false},
      {QStringLiteral("x.com\nevil.com"), false},
      {QStringLiteral("t_x.com"), false},
  };
  for (const auto &c : cases) {
    const std::optional<QString> problem = AccountDetail::trackingProblem(c.host);
    EXPECT_EQ(!problem.has_value(), c.passes) << c.host.toStdString();
    if (problem) {
      EXPECT_EQ(*problem,
                QStringLiteral("Enter a host name such as ") + AccountDetail::exampleTrackingHost);
    }
  }
  // The error text recommends this host, so it has to pass the check itself.
  EXPECT_FALSE(AccountDetail::trackingProblem(AccountDetail::exampleTrackingHost));
}

} // namespace accountformtest
} // namespace vto::test
