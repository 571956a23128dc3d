/*
 * Tests the forms behind a campaign's settings, from the stored campaign through user edits to the
 * patch that is sent. Most tests build a SettingsForm or ScheduleForm from a small campaign,
 * change its text fields, and then read the error checks, the rebased form or the patch JSON. The
 * form holds numbers as typed text, so bad input survives until a check refuses it and parsing
 * waits for the patch. The last two tests drive real widgets, NumberField and ScheduleWindowCard,
 * and watch the signals through which they report each edit to their host.
 */
#include "campaigns/settings/SettingsForm.h"
#include "campaigns/settings/NumberField.h"
#include "campaigns/settings/ScheduleWindowCard.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoTextField.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignPatch.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace vto::test {
namespace settingsformtest {

// Sets nothing but the id and name, so every other value a test sees comes from the model's or the
// form's own defaults.
Campaign bare() {
  Campaign c;
  c.id = QStringLiteral("c1");
  c.name = QStringLiteral("Spring outreach");
  return c;
}

// An empty ramp means that no ramp figure limits the sender today, which leaves the caps alone to
// decide.
CampaignSender readySender(const QString &id, qint64 capToday, std::optional<qint64> ramp,
                           bool ready = true) {
  CampaignSender s;
  s.mailboxId = id;
  s.ready = ready;
  s.capToday = capToday;
  s.rampToday = ramp;
  return s;
}

// Compared word for word with the helper text. The tails in the ramp test start with a space
// because they are appended straight after this final full stop.
const QString rampRule = QStringLiteral(
    "The most it climbs to, all campaigns on the inbox together. Each inbox ramps up by itself: 2 "
    "more than its busiest of the last 3 days.");

TEST(SettingsFormTest, ABareCampaignBuildsTheDefaults) {
  const SettingsForm form = SettingsForm::from(bare());
  EXPECT_EQ(form.name, QStringLiteral("Spring outreach"));
  EXPECT_EQ(form.dailyCap, QStringLiteral("30"));
  EXPECT_EQ(form.gap, QStringLiteral("3"));
  // The form holds the gap twice, as minutes for the field and as the stored seconds: 3 minutes is
  // 180 seconds.
  EXPECT_EQ(form.gapSeconds, 180);
  EXPECT_TRUE(form.stopOnReply);
  EXPECT_FALSE(form.prioritizeNew || form.stopOnAutoReply || form.stopCompany ||
               form.unsubscribeHeader);
  EXPECT_TRUE(form.dailyLimit.isEmpty() && form.maxNew.isEmpty() && form.cc.isEmpty() &&
              form.bcc.isEmpty());
  EXPECT_EQ(form.rampHelper, rampRule);
  // Two builds of the same campaign must compare equal, or an untouched form would look edited.
  EXPECT_EQ(form, SettingsForm::from(bare())) << "no Discard";

  const ScheduleForm schedule = ScheduleForm::from(bare());
  ASSERT_EQ(schedule.windows.size(), 1);
  // The expected window reads the machine's own zone, so the test passes wherever it runs.
  EXPECT_EQ(schedule.windows.at(0),
            ScheduleWindow::fresh(QString::fromUtf8(QTimeZone::systemTimeZoneId()),
                                  QStringLiteral("Main schedule")));
  EXPECT_TRUE(schedule.startDate.isEmpty() && schedule.endDate.isEmpty());

  // Senders that joined through a tag are not ticks; stored lists come back joined.
  Campaign c = bare();
  CampaignSender tagged = readySender("m2", 10, std::nullopt);
  tagged.viaTag = true;
  c.senders = QList<CampaignSender>{readySender("m1", 10, std::nullopt), tagged};
  CampaignOptions options;
  options.cc = QList<QString>{"a@x.example", "b@x.example"};
  c.settings = options;
  // Twenty seconds is less than a minute, yet it must show as 1: a 0 would fail the form's own
  // check of 1 to 1440 minutes.
  c.gapSeconds = 20;
  const SettingsForm built = SettingsForm::from(c);
  EXPECT_EQ(built.senderIds, QSet<QString>{"m1"});
  EXPECT_EQ(built.cc, QStringLiteral("a@x.example, b@x.example"));
  EXPECT_EQ(built.gap, QStringLiteral("1"));
}

TEST(SettingsFormTest, TheRampHelperSaysWhatTodaysReadySendersMaySend) {
  struct Case {
    const char *name;
    QList<CampaignSender> senders;
    QString tail;
  };
  // Each ready sender counts with the lowest figure that applies to it. For m1 the ramp of 12 is
  // below its cap of 40; m2 has no ramp and a cap of 45, so the campaign's default of 30 a day
  // holds it. Equal or single figures need no range, and a sender that is not ready adds no tail.
  const QList<Case> cases{
      {"no ready sender", {readySender("m1", 40, std::nullopt, false)}, QString()},
      {"one", {readySender("m1", 40, 12)}, QStringLiteral(" Today: up to 12.")},
      {"12 and 30",
       {readySender("m1", 40, 12), readySender("m2", 45, std::nullopt)},
       QStringLiteral(" Today: up to 12 to 30.")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Campaign campaign = bare();
    campaign.senders = c.senders;
    EXPECT_EQ(rampHelper(campaign), rampRule + c.tail);
  }
}

TEST(SettingsFormTest, ChecksSayWhatIsWrongUnderTheirFields) {
  struct Case {
    const char *name;
    QString cap;
    QString gap;
    QString title;
    // An empty optional means that the field has no error to show.
    std::optional<QString> capError, gapError, nameError;
  };
  const QString capMessage = QStringLiteral("1 to 2,000");
  const QString gapMessage = QStringLiteral("1 to 1440 minutes");
  // The rows sit on both sides of each upper limit: 2000 passes and 2001 fails for the cap, 1440
  // passes and 1441 fails for the gap. A name made of a space and a tab counts as blank.
  const QList<Case> cases{
      {"cap 0", "0", "3", "A", capMessage, {}, {}},
      {"cap 2000", "2000", "3", "A", {}, {}, {}},
      {"cap 2001", "2001", "3", "A", capMessage, {}, {}},
      {"empty cap", "", "3", "A", capMessage, {}, {}},
      // What a number field keeps but no ASCII digit reads as: no number.
      {"a fraction", "12\u00bd", "3", "A", capMessage, {}, {}},
      {"an Arabic-Indic three", "\u0663", "\u0663", "A", capMessage, gapMessage, {}},
      {"a superscript two", "\u00b2", "3", "A", capMessage, {}, {}},
      {"gap 1440", "30", "1440", "A", {}, {}, {}},
      {"gap 1441", "30", "1441", "A", {}, gapMessage, {}},
      {"blank name", "30", "3", " \t ", {}, {}, QStringLiteral("Give the campaign a name")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SettingsForm form = SettingsForm::from(bare());
    form.dailyCap = c.cap;
    form.gap = c.gap;
    form.name = c.title;
    EXPECT_EQ(form.capError(), c.capError);
    EXPECT_EQ(form.gapError(), c.gapError);
    EXPECT_EQ(form.nameError(), c.nameError);
    // The rest of the form comes from the bare campaign and is valid, so the form must pass
    // exactly when these three fields have no error.
    EXPECT_EQ(form.passes(), !c.capError && !c.gapError && !c.nameError);
  }
}

TEST(SettingsFormTest, DatesMustNameARealDayAndGoOutAsFullDays) {
  struct Case {
    const char *text;
    bool passes;
    // Empty for a blank date and for a bad one alike, so the schedule alone cannot tell them
    // apart; passes() is what does.
    std::optional<QString> sent;
  };
  // A date needs both the right shape and a real day: 2024-02-29 exists in a leap year, 2024-02-30
  // does not. Spaces around the date and missing leading zeros are accepted, and 2024-1-5 goes out
  // padded as 2024-01-05.
  const QList<Case> cases{
      {"", true, std::nullopt},
      {"2024-02-29", true, QStringLiteral("2024-02-29")},
      {"2024-02-30", false, std::nullopt},
      {"note-2024-01-01", false, std::nullopt},
      {"2024-1-5", true, QStringLiteral("2024-01-05")},
      {" 2024-03-01 ", true, QStringLiteral("2024-03-01")},
      {"2024/03/01", false, std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(dateError(text).has_value(), !c.passes);
    if (!c.passes) {
      EXPECT_EQ(dateError(text), QStringLiteral("Use YYYY-MM-DD"));
    }
    ScheduleForm form = ScheduleForm::from(bare());
    form.startDate = text;
    EXPECT_EQ(form.passes(), c.passes);
    EXPECT_EQ(form.schedule().startDate, c.sent);
  }
}

TEST(SettingsFormTest, ThePatchCarriesEveryFieldAsTheServiceReadsIt) {
  Campaign c = bare();
  // 150 seconds is two and a half minutes, which the field can only show as 3. Sending 3 times 60
  // would turn 150 into 180 without any edit, so the patch must send the stored seconds while the
  // text is unchanged. A typed 4 does become 240.
  c.gapSeconds = 150;
  const SettingsForm stored = SettingsForm::from(c);
  ASSERT_EQ(stored.gap, QStringLiteral("3"));
  struct Case {
    const char *name;
    QString gap;
    QString limit;
    QString cc;
    QJsonValue gapSeconds;
    QJsonValue dailyLimit;
    QJsonArray ccSent;
  };
  const QList<Case> cases{
      {"untouched gap keeps its seconds", "3", "", "", 150, QJsonValue::Null, {}},
      {"a new gap in minutes", "4", "500", "", 240, 500, {}},
      {"copies split at ; line breaks and a stray ,", "3", "", " a@x.example;\nb@x.example, ", 150,
       QJsonValue::Null, QJsonArray{"a@x.example", "b@x.example"}},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.name);
    // Copied from the stored form so that each case keeps the original gapSeconds next to its own
    // gap text.
    SettingsForm form = stored;
    form.gap = test.gap;
    form.dailyLimit = test.limit;
    form.cc = test.cc;
    form.name = QStringLiteral("  Spring outreach  ");
    // Tags and sender ids are given out of order here and expected sorted below, so the body does
    // not depend on the order they were picked in.
    form.tags = {"zeta", "alpha"};
    form.senderIds = {"m2", "m1"};
    const QJsonObject body = form.patch().toJson();
    EXPECT_EQ(body.value("gapSeconds"), test.gapSeconds);
    EXPECT_EQ(body.value("name"), QJsonValue("Spring outreach"));
    EXPECT_EQ(body.value("dailyCapPerInbox"), QJsonValue(30));
    EXPECT_EQ(body.value("tags"), QJsonValue(QJsonArray{"alpha", "zeta"}));
    EXPECT_EQ(body.value("senderMailboxIds"), QJsonValue(QJsonArray{"m1", "m2"}));
    // The schedule has a form of its own, and a settings patch must leave it out.
    EXPECT_FALSE(body.contains("schedule"));
    const QJsonObject settings = body.value("settings").toObject();
    ASSERT_TRUE(settings.contains("dailyLimit")) << "an empty limit is sent as null";
    EXPECT_EQ(settings.value("dailyLimit"), test.dailyLimit);
    EXPECT_EQ(settings.value("maxNewPerDay"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(settings.value("cc"), QJsonValue(test.ccSent));
    EXPECT_EQ(settings.value("bcc"), QJsonValue(QJsonArray{}));
  }
  // A carriage return with its line feed leaves no empty address between them, nor does a double
  // comma. The Unicode line separator splits too, and the repeated address is kept.
  EXPECT_EQ(splitAddresses(QStringLiteral("a\r\nb\u2028c,,a")),
            (QList<QString>{"a", "b", "c", "a"}));
}

TEST(SettingsFormTest, ARebaseTakesNewValuesOnlyForFieldsLeftAsBuilt) {
  Campaign c = bare();
  const SettingsForm base = SettingsForm::from(c);
  // Three versions meet here: the form as first built, the user's edit of it, and the form built
  // from the newer campaign. Only the cap differs from the base, so 50 survives the incoming 40
  // while the name and gap follow the campaign.
  SettingsForm edited = base;
  edited.dailyCap = QStringLiteral("50");
  c.name = QStringLiteral("Renamed");
  c.dailyCapPerInbox = 40;
  c.gapSeconds = 300;
  const SettingsForm next = SettingsForm::from(c);
  const SettingsForm moved = edited.rebased(base, next);
  EXPECT_EQ(moved.name, QStringLiteral("Renamed"));
  EXPECT_EQ(moved.dailyCap, QStringLiteral("50"));
  EXPECT_EQ(moved.gap, QStringLiteral("5"));
  // The seconds must move along with the gap text, because the patch sends them for a gap that was
  // not edited.
  EXPECT_EQ(moved.gapSeconds, 300);
}

TEST(SettingsFormTest, NumberFieldsKeepTheFirstSevenNumeralsAsTyped) {
  struct Case {
    const char *name;
    QString typed;
    QString kept;
  };
  // Characters are filtered, not parsed as a number, so 1e3 keeps its two digits and becomes 13.
  // Fractions and non-ASCII digits stay in the field, and the form's checks are what refuse them.
  // Nine digits are cut to the first seven.
  const QList<Case> cases{
      {"a number", QStringLiteral("12"), QStringLiteral("12")},
      {"a decimal point", QStringLiteral("3.5"), QStringLiteral("35")},
      {"a sign", QStringLiteral("-3"), QStringLiteral("3")},
      {"an exponent", QStringLiteral("1e3"), QStringLiteral("13")},
      {"grouping", QStringLiteral("1,500"), QStringLiteral("1500")},
      {"a fraction", QStringLiteral("\u00bd"), QStringLiteral("\u00bd")},
      {"a fraction after digits", QStringLiteral("12\u00bd"), QStringLiteral("12\u00bd")},
      {"an Arabic-Indic three", QStringLiteral("\u0663"), QStringLiteral("\u0663")},
      {"a superscript two", QStringLiteral("\u00b2"), QStringLiteral("\u00b2")},
      {"nine digits", QStringLiteral("123456789"), QStringLiteral("1234567")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NumberField field(QStringLiteral("30"));
    field.show();
    // A starting value that no case expects, so a signal that never fires cannot pass for a
    // reported text.
    QString reported = QStringLiteral("unset");
    QObject::connect(&field, &NumberField::textChanged,
                     [&reported](const QString &text) { reported = text; });
    // One key event carrying the whole text, as a paste or an input method gives it.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.typed);
    QApplication::sendEvent(field.field()->editor(), &typed);
    EXPECT_EQ(field.text(), c.kept);
    EXPECT_EQ(reported, c.kept);
    EXPECT_TRUE(field.findChildren<TextBlock *>().isEmpty()) << "nothing says what went";
  }

  // Emptied, the field reports the empty text for the host to read as no number.
  NumberField field(QStringLiteral("30"));
  field.show();
  QString reported = QStringLiteral("unset");
  QObject::connect(&field, &NumberField::textChanged,
                   [&reported](const QString &text) { reported = text; });
  // Typed key by key this time. The dropped comma must not move the cursor, which ends after the
  // two kept digits.
  QTest::keyClicks(field.field()->editor(), QStringLiteral("1,5"));
  EXPECT_EQ(field.text(), QStringLiteral("15"));
  EXPECT_EQ(field.field()->editor()->cursorPosition(), 2);
  field.field()->editor()->selectAll();
  QTest::keyClick(field.field()->editor(), Qt::Key_Backspace);
  EXPECT_EQ(reported, QString());
}

TEST(SettingsFormTest, AWindowCardKeepsDaysInOrderAndSaysWhatIsWrong) {
  ScheduleWindow window = ScheduleWindow::fresh(QStringLiteral("Europe/London"), "Main");
  // Without any day the card has to show its message at once, before any click.
  window.days = {};
  // The false keeps the remove button hidden.
  ScheduleWindowCard card(window, false);
  card.show();
  ScheduleWindow last = window;
  QObject::connect(&card, &ScheduleWindowCard::edited,
                   [&last](const ScheduleWindow &w) { last = w; });
  EXPECT_FALSE(card.daysMessage()->isHidden());
  EXPECT_TRUE(card.removeButton()->isHidden());
  EXPECT_TRUE(card.zoneKnown());
  static_cast<QAbstractButton *>(card.dayChip(7))->click();
  EXPECT_TRUE(card.daysMessage()->isHidden());
  // Day 7 was clicked first, yet the reported list is sorted by day number.
  static_cast<QAbstractButton *>(card.dayChip(1))->click();
  EXPECT_EQ(last.days, (QList<qint64>{1, 7}));

  // A day held twice goes with one click; the order check is plain text order.
  ScheduleWindow twice = last;
  // Sets up several faults at once: a repeated day, a start equal to the end, which counts as out
  // of order, and a zone name that does not exist.
  twice.days = {3, 3, 5};
  twice.start = QStringLiteral("09:00");
  twice.end = QStringLiteral("09:00");
  twice.timeZone = QStringLiteral("Europe/Lodnon");
  card.setWindow(twice);
  EXPECT_FALSE(card.orderMessage()->isHidden());
  EXPECT_FALSE(card.zoneKnown());
  static_cast<QAbstractButton *>(card.dayChip(3))->click();
  EXPECT_EQ(last.days, (QList<qint64>{5}));
  // Zero-padded times sort the same as text and as clock times, so 23:30 comes before 23:59.
  twice.start = QStringLiteral("23:30");
  twice.end = QStringLiteral("23:59");
  twice.timeZone = QString();
  card.setWindow(twice);
  EXPECT_TRUE(card.orderMessage()->isHidden());
  EXPECT_FALSE(card.zoneKnown()) << "an empty zone is no zone";

  // The 48 half hours from 00:00 to 23:30 fill indexes 0 to 47, and 23:59 is added at index 48 so
  // that a window can run to the end of the day.
  EXPECT_EQ(ScheduleWindowCard::times().size(), 49);
  EXPECT_EQ(ScheduleWindowCard::times().at(1), QStringLiteral("00:30"));
  EXPECT_EQ(ScheduleWindowCard::times().at(47), QStringLiteral("23:30"));
  EXPECT_EQ(ScheduleWindowCard::times().last(), QStringLiteral("23:59"));
}

} // namespace settingsformtest
} // namespace vto::test
