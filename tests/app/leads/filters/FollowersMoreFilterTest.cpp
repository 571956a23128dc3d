/*
 * Types, pastes and clicks in the followers and the more filters, then checks how an entry is
 * cleaned, what the search stores and when the request goes out. Typed text reaches the search at
 * once, but its request waits until the manual clock has moved 350 ms; presets and the phone
 * switch send without that wait. The fields also follow the search the other way, so a preset or
 * an edit made elsewhere shows up in them. pass() moves the manual clock, while drain() only gives
 * requests already sent the time to arrive.
 */
#include "FilterPanelFixture.h"

#include "leads/filters/FilterColumn.h"
#include "leads/filters/FilterGroupView.h"
#include "leads/filters/FollowersFilter.h"
#include "leads/filters/MoreFilter.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace vto::test {
namespace followersmorefiltertest {

using namespace std::chrono_literals;

// A preset is current when the minimum equals it and no maximum is stored. With 10000 to 50000 the
// minimum matches, yet the preset is off, because the search is narrower than the preset alone.
TEST(FollowersFilter, APresetIsCurrentOnlyWithoutAMaximum) {
  struct Row {
    std::vector<std::pair<const char *, const char *>> values;
    bool current;
  };
  const std::vector<Row> rows{
      {{{"followersMin", "10000"}}, true},
      {{{"followersMin", "10000"}, {"followersMax", "50000"}}, false},
      {{{"followersMin", "1000"}}, false},
      {{}, false},
  };
  for (const Row &row : rows) {
    LeadSearch search;
    for (const auto &[key, value] : row.values) {
      search.values.insert(QString::fromLatin1(key), QString::fromLatin1(value));
    }
    EXPECT_EQ(FollowersFilter::isCurrent(search, QStringLiteral("10000")), row.current);
  }
}

class FollowersMoreFilterTest : public FilterPanelFixture {
protected:
  const LeadSearch &search() const { return results().search(); }
  // Opens the group if needed and searches its body for the filter by type, at any depth. The
  // result is null when the group has no body or the body holds no such filter, so the callers
  // assert it before use.
  template <typename Filter> Filter *openFilter(FilterGroupKey key) {
    FilterGroupView *view = panel->column()->groupSlot(key);
    EXPECT_TRUE(view);
    if (!view->isOpen()) {
      view->header()->click();
    }
    settle();
    return view->body() ? view->body()->findChild<Filter *>() : nullptr;
  }
  // Sends one key event per character at the caret, so the cleaning runs after each key as it does
  // for a user. The text adds to what the field holds: "12" followed by "500" makes "12500".
  static void type(VtoTextField *field, const QString &text) {
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), text);
  }
  // Gives nullopt when the box has no message line, which keeps "no message" apart from a line
  // with empty text.
  static std::optional<QString> message(VtoField *box) {
    return box->messageLine() ? std::optional(box->messageLine()->text()) : std::nullopt;
  }
  // Buttons are found by object name, which is the minimum they set, such as "10000". The result
  // is null when there is no such button.
  VtoButton *preset(FollowersFilter *filter, const char *minimum) {
    for (VtoButton *button : filter->presetButtons()) {
      if (button->objectName() == QLatin1String(minimum)) {
        return button;
      }
    }
    return nullptr;
  }
};

TEST_F(FollowersMoreFilterTest, TypedMinimumIsCleanedStoredAndSentOnceTheTypingPauses) {
  open();
  auto *followers = openFilter<FollowersFilter>(FilterGroupKey::followers);
  ASSERT_TRUE(followers);
  const qsizetype before = searches();
  // The comma goes without a word.
  type(followers->minField(), QStringLiteral("12,"));
  EXPECT_EQ(followers->minField()->text(), QStringLiteral("12"));
  EXPECT_EQ(message(followers->minBox()), std::nullopt);
  type(followers->minField(), QStringLiteral("500"));
  settle();
  EXPECT_EQ(followers->minField()->text(), QStringLiteral("12500"));
  // Cleaning rewrites the field's text, and the caret has to remain behind the last digit. If it
  // jumped, the next key would land in the wrong place.
  EXPECT_EQ(followers->minField()->editor()->cursorPosition(), 5);
  // The value is in the search although the manual clock hasn't moved yet; only the request is
  // held back.
  EXPECT_EQ(search()[QStringLiteral("followersMin")], QStringLiteral("12500"));
  // 340 ms is just short of the pause. The drain() after it gives a request sent too early the
  // time to be counted, so the unchanged number means something. The next 10 ms complete the 350.
  pass(340ms);
  drain();
  EXPECT_EQ(searches(), before);
  pass(10ms);
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  // Waits again to show that the pause produced one request, not one for each key.
  drain();
  EXPECT_EQ(searches(), before + 1);
  EXPECT_EQ(lastQuery(leadsPath).queryItemValue(QStringLiteral("followersMin")),
            QStringLiteral("12500"));

  // A maximum below the minimum is stored as typed; a letter goes and stores nothing more.
  type(followers->maxField(), QStringLiteral("100"));
  type(followers->maxField(), QStringLiteral("k"));
  EXPECT_EQ(followers->maxField()->text(), QStringLiteral("100"));
  EXPECT_EQ(message(followers->maxBox()), std::nullopt);
  EXPECT_EQ(search()[QStringLiteral("followersMax")], QStringLiteral("100"));
  // After the rejected letter the field still takes digits at its end, so 100 becomes 1000.
  type(followers->maxField(), QStringLiteral("0"));
  EXPECT_EQ(search()[QStringLiteral("followersMax")], QStringLiteral("1000"));

  // A paste keeps its digits, the caret after them; letters alone remove the key.
  followers->minField()->editor()->selectAll();
  QGuiApplication::clipboard()->setText(QStringLiteral("1.5K"));
  followers->minField()->editor()->paste();
  EXPECT_EQ(followers->minField()->text(), QStringLiteral("15"));
  EXPECT_EQ(followers->minField()->editor()->cursorPosition(), 2);
  EXPECT_EQ(message(followers->minBox()), std::nullopt);
  EXPECT_EQ(search()[QStringLiteral("followersMin")], QStringLiteral("15"));
  followers->minField()->editor()->selectAll();
  // The key first replaces the selected 15 and is then dropped itself, which leaves the field
  // empty and takes the key out of the search.
  type(followers->minField(), QStringLiteral("x"));
  EXPECT_EQ(followers->minField()->text(), QString());
  EXPECT_FALSE(search().values.contains(QStringLiteral("followersMin")));
}

// Each case pasted over the minimum: what the field keeps is what the search stores, and
// neither bound ever shows a message.
TEST_F(FollowersMoreFilterTest, BoundsKeepNumeralsAsTypedAndStoreThemWithoutAMessage) {
  open(searchOf({{"followersMin", "7"}}));
  auto *followers = openFilter<FollowersFilter>(FilterGroupKey::followers);
  ASSERT_TRUE(followers);
  struct Row {
    QString typed;
    QString kept;
  };
  // Twenty nines are more than a 64-bit integer can hold, so this row passes only if the bound is
  // handled as text.
  const QString nines20(20, u'9');
  // Signs, points, commas and letters go, and what remains is joined: "1e3" becomes 13, not 1000.
  // Numerals outside 0 to 9 stay as typed: the half, the Arabic-Indic three, the superscript two
  // and the Roman twelve.
  const std::vector<Row> rows{
      {"12", "12"},
      {"3.5", "35"},
      {"-3", "3"},
      {"1e3", "13"},
      {"12,500", "12500"},
      {QString::fromUtf8("\u00bd"), QString::fromUtf8("\u00bd")},
      {QString::fromUtf8("12\u00bd"), QString::fromUtf8("12\u00bd")},
      {QString::fromUtf8("\u0663"), QString::fromUtf8("\u0663")},
      {QString::fromUtf8("\u00b2"), QString::fromUtf8("\u00b2")},
      {QString::fromUtf8("\u216b"), QString::fromUtf8("\u216b")},
      {nines20, nines20},
      {"", ""},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.typed.toStdString());
    followers->minField()->editor()->setFocus();
    // Selecting everything makes each row replace the value the row before it left behind.
    followers->minField()->editor()->selectAll();
    if (row.typed.isEmpty()) {
      // The empty row deletes the selection with a key press, as there is no text to insert.
      QTest::keyClick(followers->minField()->editor(), Qt::Key_Delete);
    } else {
      followers->minField()->editor()->insert(row.typed);
    }
    EXPECT_EQ(followers->minField()->text(), row.kept);
    // An emptied field must leave no key at all, so the expected value is nullopt and not an empty
    // text.
    EXPECT_EQ(search()[QStringLiteral("followersMin")],
              row.kept.isEmpty() ? std::nullopt : std::optional(row.kept));
    EXPECT_EQ(message(followers->minBox()), std::nullopt);
    EXPECT_EQ(message(followers->maxBox()), std::nullopt);
  }
}

TEST_F(FollowersMoreFilterTest, PresetsPickClearAndDropTheMaximum) {
  open(searchOf({{"followersMax", "500"}}));
  auto *followers = openFilter<FollowersFilter>(FilterGroupKey::followers);
  ASSERT_TRUE(followers);
  EXPECT_EQ(followers->maxField()->text(), QStringLiteral("500"));
  const qsizetype before = searches();
  preset(followers, "10000")->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  // The old maximum of 500 lies below the new minimum and is dropped in the same edit. The first
  // request after the click already belongs to a search with the minimum alone.
  EXPECT_EQ(search().values, (QMap<QString, QString>{{"followersMin", "10000"}}));
  settle();
  EXPECT_EQ(preset(followers, "10000")->variant(), ButtonVariant::primary);
  EXPECT_EQ(preset(followers, "1000")->variant(), ButtonVariant::secondary);
  // The fields follow the search.
  EXPECT_EQ(followers->minField()->text(), QStringLiteral("10000"));
  EXPECT_EQ(followers->maxField()->text(), QString());
  // Clicking the preset that is current takes it away again, and the search ends up empty.
  preset(followers, "10000")->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 2; }));
  EXPECT_TRUE(search().values.isEmpty());
  settle();
  EXPECT_EQ(preset(followers, "10000")->variant(), ButtonVariant::secondary);
  EXPECT_EQ(followers->minField()->text(), QString());
}

TEST_F(FollowersMoreFilterTest, DomainIsStoredTrimmedAndLowerCasedWhileTheFieldKeepsTheText) {
  open();
  auto *more = openFilter<MoreFilter>(FilterGroupKey::more);
  ASSERT_TRUE(more);
  const qsizetype before = searches();
  type(more->domainField(), QStringLiteral(" Acme.COM "));
  EXPECT_EQ(search()[QStringLiteral("domain")], QStringLiteral("acme.com"));
  // The field usually follows the search, but here it must not be rewritten to "acme.com": the
  // stored value came from its own text, and replacing that would disturb the typing.
  EXPECT_EQ(more->domainField()->text(), QStringLiteral(" Acme.COM "));
  pass(350ms);
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  drain();
  EXPECT_EQ(searches(), before + 1);

  // Emptying the field removes the key; a domain removed elsewhere empties the field.
  more->domainField()->editor()->selectAll();
  QTest::keyClick(more->domainField()->editor(), Qt::Key_Delete);
  EXPECT_FALSE(search().values.contains(QStringLiteral("domain")));
  type(more->domainField(), QStringLiteral("Acme.com"));
  // This edit goes through the store and not the field. The stored domain no longer matches what
  // was typed, so the field has to give up its text.
  store().editSearch(std::nullopt, [](LeadSearch &s) { s.setValue("domain", std::nullopt); });
  settle();
  EXPECT_EQ(more->domainField()->text(), QString());
  // A value set from outside is taken over into the field as it stands.
  store().editSearch(std::nullopt, [](LeadSearch &s) { s.setValue("domain", "beta.io"); });
  settle();
  EXPECT_EQ(more->domainField()->text(), QStringLiteral("beta.io"));
}

TEST_F(FollowersMoreFilterTest, HasPhoneNumberStoresOneAndReloadsAtOnce) {
  open(searchOf({{"hasPhone", "yes"}}));
  auto *more = openFilter<MoreFilter>(FilterGroupKey::more);
  ASSERT_TRUE(more);
  // Any stored value shows the switch on.
  EXPECT_TRUE(more->phoneToggle()->isOn());
  const qsizetype before = searches();
  // No pass() is needed before the wait, because the switch sends its request without the typing
  // pause.
  more->phoneToggle()->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  EXPECT_FALSE(search().values.contains(QStringLiteral("hasPhone")));
  EXPECT_FALSE(more->phoneToggle()->isOn());
  more->phoneToggle()->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 2; }));
  // Switching on writes "1" and doesn't bring back the earlier "yes". Switching off removed the
  // key instead of storing a value for off.
  EXPECT_EQ(search()[QStringLiteral("hasPhone")], QStringLiteral("1"));
  EXPECT_TRUE(more->phoneToggle()->isOn());
}

} // namespace followersmorefiltertest
} // namespace vto::test
