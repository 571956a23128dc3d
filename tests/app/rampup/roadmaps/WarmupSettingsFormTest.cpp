/*
 * Checks how the warm-up settings form turns saved settings into editable text and back again. The
 * form is a plain value here, so no window or server is needed. The conversion cases start from
 * one baseline, edit the form's texts and compare the whole result, which also shows that the
 * untouched settings survive. The mailbox record is optional and decides the campaigns switch and
 * the tracking sentence.
 */
#include "rampup/roadmaps/WarmupSettingsModal.h"

#include <gtest/gtest.h>

namespace vto::test {
namespace warmupsettingsformtest {

using Form = WarmupSettingsModal::Form;

// Every value lies inside its limits, so an unedited form has to give back exactly these settings.
WarmupSettings baseline() {
  WarmupSettings s;
  s.enabled = true;
  s.dailyLimit = 40;
  s.increasePerDay = 2;
  s.replyRate = 30;
  s.filterTag = QStringLiteral("wx");
  s.openRate = 80;
  s.importantRate = 10;
  s.spamSaveRate = 100;
  return s;
}

TEST(WarmupSettingsForm, TurnsItsTextsIntoSettings) {
  // `edit` changes the form and `expect` makes the matching change to a copy of the baseline; an
  // empty `expect` means nothing may change.
  struct Case {
    const char *name;
    std::function<void(Form &)> edit;
    std::function<void(WarmupSettings &)> expect;
  };
  // Out-of-range numbers are cut to the nearest limit: 750 to 500 for the daily limit, 75 to 50
  // for the increase, 99999 to 100 for a rate. The increase has a floor of 1, so empty and 0 both
  // save 1, while switching it off saves no value at all. "12½" counts as empty, not as 12.
  const Case cases[] = {
      {"unchanged", [](Form &) {}, [](WarmupSettings &) {}},
      {"an empty limit and rate save 0",
       [](Form &f) {
         f.dailyLimit.clear();
         f.replyRate.clear();
         f.openRate.clear();
       },
       [](WarmupSettings &s) {
         s.dailyLimit = 0;
         s.replyRate = 0;
         s.openRate = 0;
       }},
      {"an empty increase saves 1", [](Form &f) { f.increaseBy.clear(); },
       [](WarmupSettings &s) { s.increasePerDay = 1; }},
      {"a 0 increase saves 1", [](Form &f) { f.increaseBy = "0"; },
       [](WarmupSettings &s) { s.increasePerDay = 1; }},
      {"an increase above 50 saves 50", [](Form &f) { f.increaseBy = "75"; },
       [](WarmupSettings &s) { s.increasePerDay = 50; }},
      {"the increase off saves none", [](Form &f) { f.increase = false; },
       [](WarmupSettings &s) { s.increasePerDay.reset(); }},
      {"750 in the limit saves 500", [](Form &f) { f.dailyLimit = "750"; },
       [](WarmupSettings &s) { s.dailyLimit = 500; }},
      {"a rate above 100 saves 100", [](Form &f) { f.spamSaveRate = "99999"; },
       [](WarmupSettings &s) { s.spamSaveRate = 100; }},
      {"numerals that are no ASCII digits read as an empty field",
       [](Form &f) {
         f.replyRate = QStringLiteral("\u0664\u0665");
         f.dailyLimit = QStringLiteral("12\u00BD");
         f.increaseBy = QStringLiteral("\u00B2");
       },
       [](WarmupSettings &s) {
         s.replyRate = 0;
         s.dailyLimit = 0;
         s.increasePerDay = 1;
       }},
      {"trailing spaces and tabs on the tag are no change",
       [](Form &f) { f.filterTag = QStringLiteral(" \twx  "); }, [](WarmupSettings &) {}},
      {"warm-up off keeps the numbers", [](Form &f) { f.enabled = false; },
       [](WarmupSettings &s) { s.enabled = false; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Form form(baseline(), std::nullopt);
    c.edit(form);
    WarmupSettings expected = baseline();
    c.expect(expected);
    EXPECT_EQ(form.settings(), expected);
  }
}

TEST(WarmupSettingsForm, FillsFromTheSettingsAndTheRecord) {
  // Without a saved increase the switch is off, yet its field is already filled with the smallest
  // value allowed.
  WarmupSettings without = baseline();
  without.increasePerDay.reset();
  const Form none(without, std::nullopt);
  EXPECT_FALSE(none.increase);
  EXPECT_EQ(none.increaseBy, "1") << "switched on, the increase shows 1";
  EXPECT_TRUE(none.campaigns) << "no record: on";

  Mailbox held;
  EXPECT_TRUE(Form(baseline(), held).campaigns) << "no send-ready block: on";
  // The first member is false and the switch is still on: the mode decides, and "hold" is what
  // turns it off.
  held.sendReady = Mailbox::SendReady{false, QStringLiteral("auto"), std::nullopt, 0, 14};
  EXPECT_TRUE(Form(baseline(), held).campaigns);
  held.sendReady->mode = QStringLiteral("hold");
  EXPECT_FALSE(Form(baseline(), held).campaigns);
  EXPECT_EQ(Form(baseline(), held).increaseBy, "2");
}

TEST(WarmupSettingsForm, TagInputDropsLineBreaksAndKeepsSixtyCharacters) {
  // Three lines of 20 make exactly 60 once the breaks are gone, so "tail" is lost to the length
  // limit.
  const QString line = QStringLiteral("abcdefghijklmnopqrst"); // 20
  EXPECT_EQ(Form::tagInput(line + "\n" + line + "\r\n" + line + QChar(0x2028) + "tail"),
            line + line + line)
      << "three pasted lines run together and stop at 60";
  // Less common line separators and the vertical tab go as well, with no space left in their
  // place.
  EXPECT_EQ(Form::tagInput(QStringLiteral("a\u0085b\u2029c\u000Bd")), "abcd");
  // An emoji with a skin tone counts as one character, so 60 of the 70 stay, which is 240 units.
  const QString emoji = QStringLiteral("\U0001F44D\U0001F3FD"); // one character, four units
  QString many;
  for (int i = 0; i < 70; ++i) {
    many += emoji;
  }
  EXPECT_EQ(Form::tagInput(many).size(), 60 * emoji.size()) << "never half a character";

  struct Case {
    QString tag;
    bool tooLong;
  };
  // The limit is 40 characters after the ends are trimmed: 39 and an emoji pass, 40 and an emoji
  // don't. Input keeps up to 60, so a tag that is too long stays visible for shortening.
  const Case cases[] = {
      {QString(40, u'x'), false},
      {QString(41, u'x'), true},
      {QStringLiteral("  ") + QString(40, u'x') + QStringLiteral("\t"), false},
      {QString(39, u'x') + emoji, false},
      {QString(40, u'x') + emoji, true},
  };
  for (const Case &c : cases) {
    Form form(baseline(), std::nullopt);
    form.filterTag = c.tag;
    EXPECT_EQ(form.tagTooLong(), c.tooLong) << c.tag.toStdString();
  }
}

TEST(WarmupSettingsForm, TrackingTextFollowsTheRecord) {
  // The two records differ only in the verification time, so that alone picks the sentence.
  Mailbox verified;
  verified.trackingDomain = QStringLiteral("go.north.example");
  verified.trackingDomainVerifiedAt = QStringLiteral("2026-12-01T00:00:00Z");
  Mailbox unverified = verified;
  unverified.trackingDomainVerifiedAt.reset();
  const QString none = QStringLiteral(
      "Add a tracking domain in the account\u2019s settings first. Until then no link goes out.");
  EXPECT_EQ(Form::trackingText(verified),
            "Links go.north.example in about half of this account\u2019s warm-up emails once link "
            "tracking goes live.");
  EXPECT_EQ(Form::trackingText(unverified),
            "go.north.example isn\u2019t verified yet: check its DNS in the account\u2019s "
            "settings. Until then no link goes out.");
  // A record without a domain and no record at all give the same advice.
  EXPECT_EQ(Form::trackingText(Mailbox{}), none);
  EXPECT_EQ(Form::trackingText(std::nullopt), none);
}

} // namespace warmupsettingsformtest
} // namespace vto::test
