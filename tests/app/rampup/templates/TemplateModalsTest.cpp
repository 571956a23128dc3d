/*
 * Drives the dialogs that create, rename, restore and delete ramp-up templates, and checks the two
 * static helpers behind their name rules and the archived row's meta line. The helper tests walk
 * tables of cases without a window. The fixture tests show the page against a scripted server:
 * they register an answer, act on a widget, then wait for the modal or the request count to
 * change. A held answer stays open until the test releases it, which exposes the state between
 * sending and answering.
 */
#include "TemplatesFixture.h"

#include "rampup/templates/ArchivedRow.h"
#include "rampup/templates/ArchivedTemplatesModal.h"
#include "rampup/templates/NewTemplateModal.h"
#include "rampup/templates/RenameTemplateModal.h"
#include "shell/palette/PaletteItems.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoIconButton.h"

namespace vto::test {
namespace templatemodalstest {

class TemplateModalsTest : public TemplatesFixture {
protected:
  // The message line may be null, so a box with no line and a line with no text both give an empty
  // string.
  QString fieldError(TemplateNameForm *form) const {
    TextBlock *line = form->nameBox()->messageLine();
    return line ? line->text() : QString();
  }
  // Holds every POST of the test so far, refused ones included, so expected sizes must count those
  // too.
  QList<RecordedRequest> creates() const { return sent("POST", templatesPath); }
};

// Each case runs in the order a submit needs: trim first, then judge the trimmed text. Without the
// trim, a name of spaces would not count as empty.
TEST(TemplateNameForm, TrimsSpacesAndCountsWhatTheReaderSees) {
  // Three emoji joined by two zero-width joiners: five code points and eight UTF-16 units, but one
  // visible character. With 79 letters before it the string's size() is 87, yet it must count as
  // 80.
  const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  const QString empty = QStringLiteral("Give the template a name");
  const QString tooLong = QStringLiteral("Keep the name under 80 characters");
  struct Row {
    const char *name;
    QString typed;
    QString trimmed;
    std::optional<QString> problem;
  };
  // Tabs, no-break spaces and em spaces are trimmed at the ends but a line break is not, so
  // QString::trimmed(), which drops line breaks as well, would fail the third case. The limit is
  // inclusive: 80 visible characters pass and 81 fail. The accented name takes 160 bytes in UTF-8
  // and still passes, so bytes are not what is counted.
  const QList<Row> rows{
      {"spaces only", QStringLiteral(" \t\u00a0\u2003 "), QString(), empty},
      {"spaces around", QStringLiteral("\u2003 Spring \t"), QStringLiteral("Spring"), std::nullopt},
      {"a line break stays", QStringLiteral("Spring\n"), QStringLiteral("Spring\n"), std::nullopt},
      {"80", QString(80, u'a'), QString(80, u'a'), std::nullopt},
      {"81", QString(81, u'a'), QString(81, u'a'), tooLong},
      {"79 and an emoji", QString(79, u'a') + family, QString(79, u'a') + family, std::nullopt},
      {"80 and an emoji", QString(80, u'a') + family, QString(80, u'a') + family, tooLong},
      {"accents count once", QString(80, QChar(0x00e9)), QString(80, QChar(0x00e9)), std::nullopt},
  };
  for (const Row &row : rows) {
    const QString trimmed = TemplateNameForm::trimmed(row.typed);
    EXPECT_EQ(trimmed, row.trimmed) << row.name;
    EXPECT_EQ(NewTemplateModal::problem(trimmed), row.problem) << row.name;
  }
}

TEST(ArchivedRow, TheMetaLineCountsTheDaysLeftOfThirty) {
  // A fixed moment is passed to meta(), so the day counts do not depend on the machine's clock.
  const QDateTime now = QDateTime::fromString("2026-12-18T09:00:00Z", Qt::ISODate);
  // A negative argument gives a time after `now`: ago(-86400) is one day ahead.
  const auto ago = [&now](qint64 seconds) {
    return std::optional(now.addSecs(-seconds).toString(Qt::ISODate));
  };
  struct Row {
    const char *name;
    std::optional<QString> archivedAt;
    QString ending;
  };
  // A part of a day still counts as a day left: after 29 days 23 hours one hour remains, shown as
  // 1 day. The result stays within 0 and 30, so 31 days ago gives 0 rather than -1 and a date
  // ahead gives 30 rather than 31. With no readable date the countdown is dropped and the line
  // ends with the template's length.
  const QList<Row> rows{
      {"3 days", ago(3 * 86400), QStringLiteral(" \u00b7 goes for good in 27 days")},
      {"31 days", ago(31 * 86400), QStringLiteral(" \u00b7 goes for good in 0 days")},
      {"29 days 23 hours", ago(29 * 86400 + 23 * 3600),
       QStringLiteral(" \u00b7 goes for good in 1 day")},
      {"a day ahead", ago(-86400), QStringLiteral(" \u00b7 goes for good in 30 days")},
      {"none", std::nullopt, QStringLiteral("28 days")},
      {"unreadable", QStringLiteral("soon"), QStringLiteral("28 days")},
  };
  for (const Row &row : rows) {
    RoadmapTemplate t = templateOf("t1", "Old");
    t.archivedAt = row.archivedAt;
    const QString meta = ArchivedRow::meta(t, now);
    EXPECT_TRUE(meta.endsWith(row.ending)) << row.name << ": " << meta.toStdString();
    // The expected ending doubles as a flag: it starts with a space just in the cases with a
    // readable date, and those are the ones that must open with "Archived ".
    EXPECT_EQ(meta.startsWith(QStringLiteral("Archived ")), row.ending.startsWith(u' '))
        << row.name;
  }
}

TEST_P(TemplateModalsTest, AViewerGetsATheToastAndNoModal) {
  openWith({rampupRow("a")}, {templateOf("t1", "Google Workspace", true, "google")}, Role::viewer);
  // A refused present() returns null, so callers must check the pointer before using it.
  EXPECT_EQ(NewTemplateModal::present(&rampup(), model.get()), nullptr);
  EXPECT_FALSE(model->overlays()->modal());
  EXPECT_EQ(lastToast(), QStringLiteral("Only members can create templates."));
  EXPECT_EQ(model->toasts()->toasts().constLast().tone, Toasts::Tone::error);
}

TEST_P(TemplateModalsTest, NewTemplateChecksTheNameSendsOnceAndOpensItsPage) {
  openWith({rampupRow("a")}, {templateOf("t1", "Google Workspace", true, "google")});
  page->newTemplateButton()->click();
  settle();
  // shownModal casts the host's content, so it is null both when no modal is open and when another
  // kind is.
  auto *modal = shownModal<NewTemplateModal>();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("New template"));
  EXPECT_EQ(model->overlays()->modal()->width, 420);
  EXPECT_EQ(modal->primaryButton()->title(), QStringLiteral("Create template"));
  // Three spaces trim to nothing, so the form refuses the name itself and sends no request; the
  // count of two creates further down relies on that.
  type(modal->nameField(), QStringLiteral("   "));
  pressReturn();
  EXPECT_EQ(fieldError(modal), QStringLiteral("Give the template a name"));
  shoot(QStringLiteral("new-template-error"));
  // A single space is still no valid name, yet the message goes: editing clears it and the next
  // submit judges the name again.
  type(modal->nameField(), QStringLiteral(" "));
  EXPECT_FALSE(modal->error()) << "typing clears the message";

  // A refusal keeps the name and shows the service's text.
  server.on("POST", templatesPath).json(422, QJsonObject{{"title", "Name taken"}}).once();
  type(modal->nameField(), QStringLiteral("  Spring  "));
  modal->submit();
  ASSERT_TRUE(waitUntil([&] { return !modal->isBusy(); }));
  EXPECT_EQ(fieldError(modal), QStringLiteral("Name taken"));
  // Trimming applies to what is sent, not to the field, so the user's spaces are still there after
  // a refusal.
  EXPECT_EQ(modal->nameField()->text(), QStringLiteral("  Spring  "));

  RoadmapTemplate made = templateOf("t9", "Spring");
  // Holding the answer keeps the modal busy while the repeated submits below arrive.
  server.on("POST", templatesPath).json(201, made.toJson()).hold().once();
  // Starts from the opposite direction, so the 1 checked at the end must come from opening the new
  // template.
  model->router()->setDirection(-1);
  modal->submit();
  modal->submit();
  pressReturn();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Gives a wrongly sent second request time to reach the server before the count is taken.
  settle();
  // The two are the refused create and the held one; a repeat that got through would make it three
  // or more.
  EXPECT_EQ(creates().size(), 2) << "Return twice sends one request";
  EXPECT_EQ(bodyOf(creates().last()).value("name").toString(), QStringLiteral("Spring"));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal(); }));
  // The route takes the id from the server's answer, since the client knew only the name.
  EXPECT_EQ(model->router()->rampupTemplate(), std::optional<QString>(QStringLiteral("t9")));
  EXPECT_EQ(model->router()->direction(), 1);
}

TEST_P(TemplateModalsTest, ThePaletteCommandOpensNewTemplateOnTheRampupPage) {
  openWith({rampupRow("a")}, {});
  // Leaves the ramp-up page first, so the command has to switch pages as well as open the modal.
  model->router()->go(Page::dashboard);
  const QList<CommandItem> items = paletteItems(model.get());
  const auto command = std::find_if(items.cbegin(), items.cend(), [](const CommandItem &item) {
    return item.id == "act:new-template";
  });
  // Must stop the test here, because calling through the end iterator is undefined.
  ASSERT_NE(command, items.cend());
  command->action();
  settle();
  EXPECT_EQ(model->router()->page(), Page::rampup);
  EXPECT_NE(shownModal<NewTemplateModal>(), nullptr);
}

TEST_P(TemplateModalsTest, RenameSendsOnlyAChangedNameAndShowsRefusals) {
  const RoadmapTemplate t = templateOf("t2", "Cold outreach");
  openWith({rampupRow("a")}, {t});
  // Both texts equal the current name once trimmed, so the modal closes at once without a request.
  // No PUT answer is registered yet.
  for (const QString &typed :
       {QStringLiteral("Cold outreach"), QStringLiteral(" Cold outreach\t")}) {
    auto *modal = RenameTemplateModal::present(&rampup(), t, model.get());
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->nameField()->text(), t.name);
    EXPECT_EQ(modal->primaryButton()->title(), QStringLiteral("Save"));
    type(modal->nameField(), typed);
    pressReturn();
    EXPECT_FALSE(model->overlays()->modal()) << typed.toStdString();
  }
  EXPECT_TRUE(sent("PUT", templatesPath + "/t2").isEmpty());

  auto *modal = RenameTemplateModal::present(&rampup(), t, model.get());
  shoot(QStringLiteral("rename-template"));
  type(modal->nameField(), QString());
  pressReturn();
  EXPECT_EQ(fieldError(modal), QStringLiteral("Give the template a name"));
  // A 409 gets the form's own wording and the server's "Stale" is not shown, unlike the 422 on
  // create, whose title is displayed as it came.
  server.on("PUT", templatesPath + "/t2").json(409, QJsonObject{{"title", "Stale"}}).once();
  type(modal->nameField(), QStringLiteral("Warm outreach"));
  pressReturn();
  ASSERT_TRUE(waitUntil([&] { return !modal->isBusy(); }));
  EXPECT_EQ(fieldError(modal),
            QStringLiteral("This template changed since you opened it. Close and try again."));
  RoadmapTemplate renamed = t;
  renamed.name = QStringLiteral("Warm outreach");
  server.on("PUT", templatesPath + "/t2").json(200, renamed.toJson()).once();
  // The field still holds the new name after the refusal, so pressing Return again is enough to
  // retry.
  pressReturn();
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal(); }));
  EXPECT_EQ(rampup().roadmapTemplate("t2")->name, QStringLiteral("Warm outreach"));
  // The last PUT is the retry, so this checks the quoted tag that is sent after the conflict.
  EXPECT_EQ(sent("PUT", templatesPath + "/t2").last().header("If-Match"), "\"1\"");
}

TEST_P(TemplateModalsTest, TheArchiveLoadsEachOpeningRestoresAndDeletesForGood) {
  openWith({rampupRow("a")}, {});
  // Fails a single time, so the retry further down can get a different answer.
  server.on("GET", archivedTemplatesPath).reply(500).once();
  page->archiveButton()->click();
  settle();
  auto *modal = shownModal<ArchivedTemplatesModal>();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(model->overlays()->modal()->width, 520);
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == ArchivedTemplatesModal::Shown::error; }));
  shoot(QStringLiteral("archive-error"));

  RoadmapTemplate a = templateOf("a1", "Old spring");
  a.archivedAt = QStringLiteral("2026-12-15T09:00:00Z");
  // Has no archive date, unlike the first row, so the layout check covers both forms of the meta
  // line.
  RoadmapTemplate b = templateOf("a2", "Older");
  server.on("GET", archivedTemplatesPath).json(200, templatePageJson({a, b})).hold().once();
  // The error state's button loads again; the held request that follows proves the click sent one.
  modal->findChild<VtoErrorState *>()->findChild<VtoButton *>()->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == ArchivedTemplatesModal::Shown::rows; }));
  ASSERT_EQ(modal->rows().size(), 2);
  settle();
  // Beside its two buttons each row keeps its name and its meta line to one line each, inside
  // its own height, clear of the next row.
  for (ArchivedRow *row : modal->rows()) {
    const QList<TextBlock *> lines = row->findChildren<TextBlock *>();
    ASSERT_EQ(lines.size(), 2);
    for (TextBlock *line : lines) {
      EXPECT_EQ(line->height(), line->sizeHint().height()) << line->text().toStdString();
      EXPECT_TRUE(row->rect().contains(line->geometry())) << line->text().toStdString();
    }
  }
  shoot(QStringLiteral("archive"));

  // A second opening shows the held rows while it loads again.
  model->overlays()->dismiss();
  server.on("GET", archivedTemplatesPath).json(200, templatePageJson({a, b})).hold().once();
  // Matching goes by path without the query, so this count also holds the page's own load and the
  // earlier archive loads. Hence the check is for one more, not for a fixed number.
  const qsizetype loads = sent("GET", templatesPath).size();
  modal = ArchivedTemplatesModal::present(&rampup(), model.get());
  // Checked before the held answer is released, so these rows can only come from the earlier load.
  EXPECT_EQ(modal->shown(), ArchivedTemplatesModal::Shown::rows);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(sent("GET", templatesPath).size(), loads + 1) << "one load per opening";
  server.releaseAll();
  settle();

  // A declined confirmation sends nothing; restoring leaves the other row.
  modal->rows().value(1)->deleteButton()->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), QStringLiteral("Delete \u201cOlder\u201d for good?"));
  shoot(QStringLiteral("archive-confirm"));
  answerConfirm(false);
  settle();
  // The same modal object returns after the confirmation; a rebuilt one would fail this
  // comparison.
  EXPECT_EQ(shownModal<ArchivedTemplatesModal>(), modal) << "the archive comes back";
  EXPECT_TRUE(sent("DELETE", templatesPath + "/a2").isEmpty());

  server.on("POST", templatesPath + "/a1/restore")
      .json(200, templateOf("a1", "Old spring").toJson());
  modal->rows().value(0)->restoreButton()->click();
  ASSERT_TRUE(waitUntil([&] { return modal->rows().size() == 1; }));
  // A restored template must also return to the page's own list, not just leave the archive.
  EXPECT_TRUE(templateIds().contains(QStringLiteral("a1")));

  // Deleting the last for good closes the archive.
  server.on("DELETE", templatesPath + "/a2").reply(204);
  // The row that was at index 1 is now at 0, because the restored one has gone.
  modal->rows().value(0)->deleteButton()->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal(); }));
  // The query marks the delete as permanent; the path alone does not say so.
  EXPECT_EQ(sent("DELETE", templatesPath + "/a2").last().query(), "permanent=1");
}

// Restoring the last row keeps the modal open on its empty state, whereas deleting the last one
// for good closes it.
TEST_P(TemplateModalsTest, RestoringTheLastLeavesNothingArchived) {
  openWith({rampupRow("a")}, {});
  RoadmapTemplate a = templateOf("a1", "Old spring");
  server.on("GET", archivedTemplatesPath).json(200, templatePageJson({a}));
  auto *modal = ArchivedTemplatesModal::present(&rampup(), model.get());
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == ArchivedTemplatesModal::Shown::rows; }));
  server.on("POST", templatesPath + "/a1/restore").json(200, a.toJson());
  modal->rows().value(0)->restoreButton()->click();
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == ArchivedTemplatesModal::Shown::empty; }));
  EXPECT_EQ(shownModal<ArchivedTemplatesModal>(), modal);
  shoot(QStringLiteral("archive-empty"));
  // In the empty state the default button is the one that closes the modal.
  pressReturn();
  EXPECT_FALSE(model->overlays()->modal()) << "Done";
}

// Runs each fixture test once per scheme. The suffix must be unique and alphanumeric, as
// GoogleTest builds the test name from it.
INSTANTIATE_TEST_SUITE_P(Schemes, TemplateModalsTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? "Dark" : "Light";
                         });

} // namespace templatemodalstest
} // namespace vto::test
