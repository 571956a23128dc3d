/*
 * Opens cards and checks their parts as widgets: the badges, fact tiles, field columns, campaign
 * rows, extra fields and bio, and how the record's arrival changes them. Parts are found under the
 * card by type or by object name, which is often the section's heading, so renaming a section
 * breaks the lookups. The record is stalled when the row alone matters, held and released when the
 * change itself is tested, and answered at once otherwise. Tests wait for the card's detail before
 * reading what the record brings. Selection and copying are driven with mouse and key events and
 * read back from the clipboard.
 */
#include "LeadCardFixture.h"

#include "leads/card/CampaignRows.h"
#include "leads/card/FactTile.h"
#include "leads/card/LeadTagChip.h"
#include "leads/card/LineEntrance.h"
#include "leads/card/PaintedFieldRows.h"
#include "leads/card/PaintedText.h"
#include "leads/card/SectionsFade.h"
#include "leads/results/SourceChip.h"

#include "design/controls/VtoBadge.h"
#include "design/controls/VtoPill.h"
#include "design/foundation/FrameClock.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/menus/TooltipModifier.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollArea>

namespace vto::test {
namespace leadcardsectionstest {

// The summary and the history of a card, as widgets.
class LeadCardSectionsTest : public LeadCardFixture {
protected:
  // The card of `row` with its record held back.
  LeadCard *openHeld(const QJsonObject &row) {
    // The stalled request keeps the record away for the whole test, so what the card shows comes
    // from the row.
    server.on("GET", recordPath(row.value("id").toString())).stall();
    return open(rowOf(row), 1400);
  }
  // Looks the badge up afresh at each call, so it can be used before and after the record replaces
  // the row. The card must be open.
  VtoBadge *verificationBadge() const {
    QWidget *badges = card->findChild<QWidget *>(QStringLiteral("badges"));
    return badges ? badges->findChild<VtoBadge *>() : nullptr;
  }
  // The x of each value of a field column, in the column's coordinates.
  QList<int> valueLefts(const QString &heading) const {
    // The column must exist. A named widget in it counts as a row when it holds exactly two
    // selectable texts, the label first and the value last; anything else is passed over.
    QWidget *column = card->findChild<QWidget *>(heading);
    QList<int> lefts;
    for (QWidget *row : column->findChildren<QWidget *>(QString(), Qt::FindChildrenRecursively)) {
      if (row->objectName().isEmpty() || row == column) {
        continue;
      }
      const QList<SelectableText *> texts = row->findChildren<SelectableText *>();
      if (texts.size() == 2) {
        lefts << texts.last()->mapTo(column, QPoint(0, 0)).x();
      }
    }
    return lefts;
  }
};

TEST_F(LeadCardSectionsTest, TheBadgeRowByVerificationProviderAndSource) {
  signedInAs(Role::member);
  struct Row {
    QString verification, esp, source;
    QString badge;
    BadgeTone tone;
    QString hint, pill, chip;
  };
  // The rows also cover spelling and gaps: "google" and "Google" give the same pill, "instagram"
  // and "Instagram" the same chip, and an unknown verification such as "risky" shows its own word
  // in the neutral tone.
  const std::vector<Row> rows{
      {"ok", "google", "linkedin", "Verified", BadgeTone::success, "Safe to send", "Google",
       "LinkedIn"},
      {"catch_all", "Google", "instagram", "Catch-all", BadgeTone::warning,
       "Domain accepts all mail, may bounce", "Google", "Instagram"},
      {"risky", "", "Instagram", "risky", BadgeTone::neutral, "Not checked yet", "", "Instagram"},
  };
  int n = 0;
  for (const Row &r : rows) {
    // A new id for each card, b0 to b2, gives each its own record path to stall.
    QJsonObject json = fullRowJson(QStringLiteral("b%1").arg(n++));
    json.insert("verification", r.verification);
    json.insert("esp", r.esp);
    json.insert("source", r.source);
    ASSERT_TRUE(openHeld(json));
    VtoBadge *badge = verificationBadge();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), r.badge);
    EXPECT_EQ(badge->tone(), r.tone);
    EXPECT_TRUE(badge->dot());
    EXPECT_EQ(TooltipModifier::of(badge)->text(), r.hint);
    QWidget *badges = card->findChild<QWidget *>(QStringLiteral("badges"));
    // The pill is there even without a provider; its text is then empty, as the third row expects.
    ASSERT_TRUE(badges->findChild<VtoPill *>());
    EXPECT_EQ(badges->findChild<VtoPill *>()->text(), r.pill);
    ASSERT_TRUE(badges->findChild<SourceChip *>());
    EXPECT_EQ(SourceChip::label(badges->findChild<SourceChip *>()->source()), r.chip);
    // The old card has to be gone before the next round, or its modal and widgets would still be
    // around when the new one is looked up.
    model->overlays()->dismiss();
    ground.reset();
  }
}

TEST_F(LeadCardSectionsTest, ARecordWithAnotherVerificationChangesTheBadgeInPlace) {
  signedInAs(Role::member);
  QJsonObject json = fullRowJson(QStringLiteral("v1"));
  json.insert("verification", "unverified");
  QJsonObject record = fullRecordJson(json);
  record.insert("verification", "ok");
  // Held, the answer is ready but not sent, which leaves time to check the row's own values before
  // release.
  server.on("GET", recordPath(QStringLiteral("v1"))).json(200, record).hold();
  ASSERT_TRUE(open(rowOf(json)));
  EXPECT_EQ(verificationBadge()->text(), QStringLiteral("Unverified"));
  // The tiles show the row's values at once.
  const QList<FactTile *> tiles = all<FactTile>();
  ASSERT_EQ(tiles.size(), 4);
  EXPECT_EQ(tiles[0]->shownValue(), QStringLiteral("120"));
  // The row's text "$12,500,000" is shortened for the tile; the full amount is left to the
  // tooltip.
  EXPECT_EQ(tiles[1]->shownValue(), QStringLiteral("$12.5M"));
  // The request must have reached the server before the release, so that there is an answer to let
  // go.
  ASSERT_TRUE(server.waitForRequests(1));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return card->detail().has_value(); }));
  settle();
  EXPECT_EQ(verificationBadge()->text(), QStringLiteral("Verified"));
  EXPECT_EQ(verificationBadge()->tone(), BadgeTone::success);
  EXPECT_EQ(TooltipModifier::of(verificationBadge())->text(), QStringLiteral("Safe to send"));
}

TEST_F(LeadCardSectionsTest, TilesShareTheirHeightCutTheirHintAndCarryTheRevenueTooltip) {
  signedInAs(Role::member);
  ASSERT_TRUE(openHeld(fullRowJson(QStringLiteral("t1"))));
  const QList<FactTile *> tiles = all<FactTile>();
  ASSERT_EQ(tiles.size(), 4);
  for (FactTile *tile : tiles) {
    EXPECT_EQ(tile->height(), tiles.first()->height());
    // The four tiles share one row, and a width that does not divide evenly leaves some a pixel
    // wider, so a difference of 1 is allowed.
    EXPECT_NEAR(tile->width(), tiles.first()->width(), 1);
  }
  // A tile without a hint shows a single space, which keeps the hint's line and so the tile's
  // height.
  EXPECT_EQ(tiles[2]->shownHint(), QStringLiteral(" "));
  EXPECT_EQ(TooltipModifier::of(tiles[1])->text(), QStringLiteral("$12,500,000 per year"));
  EXPECT_TRUE(TooltipModifier::of(tiles[0])->text().isEmpty());

  LeadCard::Fact fact;
  fact.label = QStringLiteral("Employees");
  // 300 digits cannot fit in the 150 pixels given below, so the value has to be cut.
  fact.value = QString(300, u'9');
  fact.hint = QStringLiteral("A hint far too long for a tile of this width to show whole");
  FactTile wide(fact);
  LeadCard::Fact bare;
  bare.label = QStringLiteral("ICP tier");
  FactTile plain(bare);
  wide.resize(150, wide.sizeHint().height());
  // A tile with value and hint asks for the same height as one with just a label, so a row of
  // mixed tiles stays level.
  EXPECT_EQ(wide.sizeHint().height(), plain.sizeHint().height());
  EXPECT_TRUE(wide.shownHint().endsWith(u'\u2026'));
  // A value past the tile's width stays on its line, cut, and never widens the tile.
  EXPECT_TRUE(wide.shownValue().endsWith(u'\u2026'));
  // A minimum width that grew with the value would force the row wider; staying below 150 lets the
  // tile shrink to its share.
  EXPECT_LT(wide.minimumSizeHint().width(), 150);
}

TEST_F(LeadCardSectionsTest, FieldValuesLineUpCutAfterThreeLinesAndCopyAsPlainText) {
  signedInAs(Role::member);
  QJsonObject json = fullRowJson(QStringLiteral("f1"));
  // 45 characters repeated 12 times make 540, with one space in each 45, so the title needs far
  // more than three lines and has few places to break.
  json.insert("title", QString(40, u'x').append(QStringLiteral(" word")).repeated(12));
  ASSERT_TRUE(openHeld(json));
  const QList<int> person = valueLefts(QStringLiteral("Person"));
  ASSERT_GE(person.size(), 5);
  // All values start at the same x when the count of the first one equals the size of the list.
  EXPECT_EQ(person.count(person.first()), person.size());
  const QList<int> company = valueLefts(QStringLiteral("Company"));
  ASSERT_GE(company.size(), 5);
  EXPECT_EQ(company.count(company.first()), company.size());

  QWidget *title = card->findChild<QWidget *>(QStringLiteral("Title"));
  ASSERT_TRUE(title);
  SelectableText *value = title->findChildren<SelectableText *>().last();
  const double line = QFontMetricsF(value->font()).lineSpacing();
  // More than two lines and at most three, rounded up: with a line spacing of 17.5 the height must
  // be above 35 and no more than 53.
  EXPECT_LE(value->height(), std::ceil(3 * line));
  EXPECT_GT(value->height(), 2 * line);
  EXPECT_EQ(value->textFormat(), Qt::PlainText);

  SelectableText *company1 = textOf(QStringLiteral("Acme Analytics"));
  ASSERT_TRUE(company1);
  // A known text in the clipboard shows whether anything was written to it; an unchanged "before"
  // means the selection copied nothing.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  company1->setSelection(0, int(company1->text().size()));
  // Selecting copies nothing by itself.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  company1->setFocus();
  QTest::keyClick(company1, Qt::Key_C, Qt::ControlModifier);
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  // Plain text as the sole format means a paste elsewhere brings no fonts or colours from the
  // card.
  EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
  EXPECT_EQ(data->text(), QStringLiteral("Acme Analytics"));
}

TEST_F(LeadCardSectionsTest, AbsentRowsAndSectionsTakeNoRoom) {
  signedInAs(Role::member);
  QJsonObject bare = leadJson(QStringLiteral("a1"));
  bare.insert("email", "");
  QJsonObject record = bare;
  record.insert("lists", QJsonArray());
  record.insert("campaigns", QJsonArray());
  record.insert("updatedAt", "2026-03-01");
  server.on("GET", recordPath(QStringLiteral("a1"))).json(200, record);
  ASSERT_TRUE(open(rowOf(bare)));
  ASSERT_TRUE(waitUntil([&] { return card->detail().has_value(); }));
  settle();
  for (const char *heading : {"Person", "Company"}) {
    QWidget *column = card->findChild<QWidget *>(QString::fromLatin1(heading));
    ASSERT_TRUE(column);
    // The Person and Company columns themselves remain; what goes is their rows, labels included.
    EXPECT_TRUE(column->findChildren<SelectableText *>().isEmpty()) << heading;
  }
  // These sections are not created at all, rather than hidden, so a lookup by name finds nothing.
  EXPECT_FALSE(card->findChild<QWidget *>(QStringLiteral("links")));
  EXPECT_FALSE(card->findChild<QWidget *>(QStringLiteral("Keywords")));
  EXPECT_FALSE(card->findChild<QWidget *>(QStringLiteral("Technologies")));
  // Empty arrays are a known answer, not a missing one: no campaigns and no lists each get a line
  // that says so.
  EXPECT_TRUE(textOf(QStringLiteral("Never enrolled in a campaign.")));
  EXPECT_TRUE(textOf(QStringLiteral("None")));
  // Sections stand 20 apart whatever is left out.
  QWidget *header = card->findChild<QWidget *>(QStringLiteral("header"));
  QWidget *facts = card->findChild<QWidget *>(QStringLiteral("facts"));
  // The gap is measured from the header's lower edge: a header at 0 with height 80 puts the facts
  // at 100.
  EXPECT_EQ(facts->y() - (header->y() + header->height()), 20);
}

TEST_F(LeadCardSectionsTest, ChipsAreCapsulesOfTheirTextsWidth) {
  for (const QString &tag :
       {QStringLiteral("Hubspot"), QStringLiteral("x"), QStringLiteral("Google Analytics")}) {
    LeadTagChip chip(tag);
    // Measured with the same font as the chip's, or the widths below would not agree.
    const double text = QFontMetricsF(VtoType::inter(12, QFont::Medium)).horizontalAdvance(tag);
    EXPECT_EQ(chip.sizeHint().height(), 22) << tag.toStdString();
    // The text plus 16 pixels of room, rounded up so the last letter is not cut: an advance of
    // 45.3 gives 61.3 and so 62.
    EXPECT_EQ(chip.sizeHint().width(), int(std::ceil(text + 16))) << tag.toStdString();
    // For the height of 22 the bound comes to 16, which keeps even a single letter from making too
    // narrow a capsule.
    EXPECT_GE(chip.sizeHint().width(), chip.sizeHint().height() / 2 * 2 - 6);
  }
}

TEST_F(LeadCardSectionsTest, TheHistoryAsWidgets) {
  signedInAs(Role::member);
  QJsonObject json = fullRowJson(QStringLiteral("h1"));
  // Markup in the keywords has to come out as the characters typed, which the plain text format
  // checked below ensures.
  json.insert("keywords", "<img src=x> and <b>bold</b> words.");
  QJsonObject record = fullRecordJson(json);
  QJsonArray campaigns = record.value("campaigns").toArray();
  // A copy of the first campaign under a new id, with a name of 300 letters, gives the third row a
  // name that must be cut.
  QJsonObject longOne = campaigns.at(0).toObject();
  longOne.insert("id", "c3");
  longOne.insert("name", QString(300, u'n'));
  campaigns.append(longOne);
  record.insert("campaigns", campaigns);
  server.on("GET", recordPath(QStringLiteral("h1"))).json(200, record);
  ASSERT_TRUE(open(rowOf(json)));
  ASSERT_TRUE(waitUntil([&] { return card->detail().has_value(); }));
  settle();

  SelectableText *bio = textOf(QStringLiteral("<img src=x> and <b>bold</b> words."));
  ASSERT_TRUE(bio);
  EXPECT_EQ(bio->textFormat(), Qt::PlainText);
  EXPECT_TRUE(card->findChild<QWidget *>(QStringLiteral("About the company")));

  const QList<CampaignRows *> rows = all<CampaignRows>();
  ASSERT_EQ(rows.size(), 1);
  // Three campaigns at 36 each make 108; the long name does not wrap and so adds no height.
  EXPECT_EQ(rows.first()->height(), 3 * 36);
  EXPECT_TRUE(rows.first()->shownName(2).endsWith(u'\u2026'));
  EXPECT_LT(rows.first()->shownName(2).size(), 300);
  EXPECT_EQ(rows.first()->shownName(0), QStringLiteral("Spring launch"));
  EXPECT_TRUE(textOf(QStringLiteral("Leeds CTOs, Q2 outreach, Analytics")));
  // The extra fields are painted; a press on a value puts selectable text over it.
  const QList<PaintedFieldRows *> extras = all<PaintedFieldRows>();
  ASSERT_EQ(extras.size(), 1);
  PaintedFieldRows *extra = extras.first();
  // What is painted is compared with the card's own list of raw fields, so the two cannot drift
  // apart unnoticed.
  EXPECT_EQ(extra->fields(), LeadCard::rawFields(*card->detail()));
  ASSERT_EQ(extra->fields().size(), 3);
  EXPECT_EQ(extra->fields().first(), (LeadCard::Field{"Company size", "51-200"}));
  // Assistive tools read the painted rows in view as texts.
  card->scroll()->scrollArea()->ensureWidgetVisible(extra);
  settle();
  QAccessibleInterface *readable = QAccessible::queryAccessibleInterface(extra);
  ASSERT_TRUE(readable);
  ASSERT_EQ(readable->childCount(), 3);
  EXPECT_EQ(readable->child(0)->text(QAccessible::Name), QStringLiteral("Company size: 51-200"));
  EXPECT_GT(extra->height(), 0);
  const QRect value = extra->valueRect(0);
  // The press lands just inside the value's upper left corner, which is what brings up the
  // selector; before a press there may be none.
  QTest::mouseDClick(extra, Qt::LeftButton, {}, value.topLeft() + QPoint(4, 6));
  ASSERT_TRUE(extra->selector());
  EXPECT_EQ(extra->selector()->text(), QStringLiteral("51-200"));
  // The selector covers the value's rectangle exactly, so the text does not jump when it takes the
  // painted value's place.
  EXPECT_EQ(extra->selector()->geometry(), value);
  // The label of the row stays painted beside the text put over its value.
  const QImage picture = extra->grab().toImage();
  QSet<QRgb> inks;
  for (int x = 0; x < 100; ++x) {
    for (int y = value.top(); y < value.top() + 14; ++y) {
      // The image is in device pixels while the rectangles are logical, so the point is scaled: at
      // a ratio of 2, x 50 reads pixel 100.
      inks.insert(picture.pixel(QPoint(x, y) * int(picture.devicePixelRatio())));
    }
  }
  // A bare strip would hold one colour. More than two means the label's letters, with their
  // softened edges, are still painted there.
  EXPECT_GT(inks.size(), 2);
  // A drag from a value's start to past its end selects it.
  QTest::mousePress(extra, Qt::LeftButton, {}, value.topLeft() + QPoint(1, 6));
  // The move is built by hand so that it reports the left button as held, which is what makes it a
  // drag.
  QMouseEvent drag(QEvent::MouseMove, QPointF(value.left() + 200, value.top() + 6),
                   extra->mapToGlobal(QPointF(value.left() + 200, value.top() + 6)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(extra, &drag);
  QTest::mouseRelease(extra, Qt::LeftButton, {}, QPoint(value.left() + 200, value.top() + 6));
  // The drag ends 200 pixels to the right, well past the text, and stops at its end: all six
  // characters are selected.
  EXPECT_EQ(extra->selector()->selectedText(), QStringLiteral("51-200"));
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(extra->selector(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(),
            QStringList{QStringLiteral("text/plain")});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("51-200"));
  // Rows stand 6 apart whatever their values.
  EXPECT_EQ(extra->valueRect(1).top() - value.bottom() - 1, 6);

  QWidget *tools = card->findChild<QWidget *>(QStringLiteral("Technologies"));
  ASSERT_TRUE(tools);
  QStringList chips;
  for (LeadTagChip *chip : tools->findChildren<LeadTagChip *>()) {
    chips << chip->tag();
  }
  // The chips keep the order of the text, whichever separator stands between two names.
  EXPECT_EQ(chips, (QStringList{"Hubspot", "Stripe", "React"}));
}

TEST_F(LeadCardSectionsTest, ALongBioShowsWholeAndIsSelectedAndCopied) {
  signedInAs(Role::member);
  QJsonObject json = fullRowJson(QStringLiteral("long1"));
  // With this source the keywords are shown as "Bio", where other leads have "About the company".
  json.insert("source", "instagram");
  QString bio;
  for (int i = 0; bio.size() < 60'000; ++i) {
    bio += QStringLiteral("Sentence %1 about calm <img src=x> homes and slow living. ").arg(i);
    // A line break after every fortieth sentence gives the text long paragraphs that must wrap by
    // themselves.
    if (i % 40 == 39) {
      bio += u'\n';
    }
    // A right-to-left paragraph, and an address longer than any line, among the others.
    if (i == 100) {
      bio +=
          QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd ").repeated(60) + u'\n';
      bio += QStringLiteral("https://example.test/") + QString(3000, u'a') + u'\n';
    }
  }
  bio += QStringLiteral("The end.");
  json.insert("keywords", bio);
  server.on("GET", recordPath(QStringLiteral("long1"))).json(200, fullRecordJson(json));
  ASSERT_TRUE(open(rowOf(json), 1400));
  ASSERT_TRUE(waitUntil([&] { return card->detail().has_value(); }));
  settle();

  QWidget *block = card->findChild<QWidget *>(QStringLiteral("Bio"));
  ASSERT_TRUE(block);
  const QList<PaintedText *> texts = block->findChildren<PaintedText *>();
  ASSERT_EQ(texts.size(), 1);
  PaintedText *text = texts.first();
  // The widget holds the whole text, with nothing shortened on the way from the record.
  EXPECT_EQ(text->text(), bio);
  // As wide as its block, and tall enough for every line at that width: the point past the
  // last line's end is the text's end.
  EXPECT_EQ(text->width(), text->parentWidget()->contentsRect().width());
  const double line = QFontMetricsF(text->font()).lineSpacing();
  // Line breaks alone would give one line more than their count; more lines than that prove that
  // paragraphs were wrapped.
  EXPECT_GT(text->lineCount(), bio.count(u'\n') + 1);
  EXPECT_GE(text->height(), int(std::floor(text->lineCount() * line)));
  EXPECT_EQ(text->height(), text->heightForWidth(text->width()));
  // The lower right corner maps to the end of the text, which would fail if the height left out
  // any last lines.
  EXPECT_EQ(text->positionAt(QPointF(text->width() - 1, text->height() - 1)), bio.size());
  EXPECT_EQ(text->positionAt(QPointF(0, 0)), 0);
  EXPECT_GE(block->height(), text->height());
  // The long address is cut between its characters: lines start inside it.
  const qsizetype address = bio.indexOf(QStringLiteral("https://example.test/"));
  int inside = 0;
  // Probes the left edge at the middle of each line, so each position found is where that line
  // starts. Starts strictly between the address's first character and its end are lines broken
  // inside it.
  for (double y = line / 2; y < text->height(); y += line) {
    const qsizetype start = text->positionAt(QPointF(0, y));
    inside += start > address && start < address + 3000 ? 1 : 0;
  }
  EXPECT_GE(inside, 3);

  // A drag over the first line selects from its start; a double press takes a word.
  QTest::mousePress(text, Qt::LeftButton, {}, QPoint(0, int(line / 2)));
  // The move carries the held left button and ends at half the width, still on the first line.
  QMouseEvent drag(QEvent::MouseMove, QPointF(text->width() / 2.0, line / 2),
                   text->mapToGlobal(QPointF(text->width() / 2.0, line / 2)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(text, &drag);
  QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(text->width() / 2, int(line / 2)));
  ASSERT_TRUE(text->hasSelectedText());
  EXPECT_TRUE(bio.startsWith(text->selectedText()));
  EXPECT_GT(text->selectedText().size(), 8);
  // Half a letter in from the left and one and a half lines down, which is the middle of the
  // second line.
  const QPoint second(int(QFontMetricsF(text->font()).horizontalAdvance(u'S') / 2),
                      int(line * 1.5));
  const qsizetype at = text->positionAt(second);
  QTest::mouseDClick(text, Qt::LeftButton, {}, second);
  const QString word = text->selectedText();
  EXPECT_FALSE(word.isEmpty());
  EXPECT_FALSE(word.contains(u' '));
  // The whole word under the press.
  const qsizetype start = bio.lastIndexOf(word, at);
  ASSERT_GE(start, 0);
  EXPECT_GE(start + word.size(), at);
  // The characters on both sides must not be letters or digits, or the selection would be part of
  // a longer word. The closing sentence guarantees that there is a character after it.
  EXPECT_FALSE(start > 0 && bio.at(start - 1).isLetterOrNumber());
  EXPECT_FALSE(bio.at(start + word.size()).isLetterOrNumber());

  // Copies are plain text: the selection, then after Ctrl+A the whole bio.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), word);
  // The keyboard moves the selection's end: two characters on, then a word back.
  QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);
  // Two characters on are the space after the word and the first letter of the next one.
  EXPECT_EQ(text->selectedText(), bio.mid(start, word.size() + 2));
  QTest::keyClick(text, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
  // A word back returns to the start of that next word, so the space remains selected: "slow l"
  // becomes "slow ".
  EXPECT_EQ(text->selectedText(), bio.mid(start, word.size() + 1));
  QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(),
            QStringList{QStringLiteral("text/plain")});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), bio);

  // A width it was asked before keeps its height.
  const int width = text->width();
  const int height = text->height();
  // Asks for half the width twice, then for the full width again, so a height remembered for one
  // width must not be handed out for another.
  EXPECT_EQ(text->heightForWidth(width / 2), text->heightForWidth(width / 2));
  EXPECT_GT(text->heightForWidth(width / 2), height);
  EXPECT_EQ(text->heightForWidth(width), height);
}

TEST_F(LeadCardSectionsTest, TheRecordReplacesThePlaceholdersInOneGlide) {
  // SetUp reduced motion; without turning it back on there would be no fade to see.
  ThemeEnvironment::shared().setReduceMotion(false);
  signedInAs(Role::member);
  QJsonObject json = fullRowJson(QStringLiteral("g1"));
  // Gone from the JSON before the record is made from it, so the section exists as a placeholder
  // and then disappears.
  json.remove("keywords");
  server.on("GET", recordPath(QStringLiteral("g1"))).json(200, fullRecordJson(json)).hold();
  ASSERT_TRUE(open(rowOf(json)));
  EXPECT_EQ(skeletons(), 6);
  EXPECT_TRUE(card->findChild<QWidget *>(QStringLiteral("Keywords")));
  ASSERT_TRUE(server.waitForRequests(1));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return card->detail().has_value(); }));
  // Read without settling first, as settle would move frame time on by 5 seconds and finish the
  // fade.
  EXPECT_EQ(skeletons(), 0);
  // Keywords are gone with the record; the old sections fade out over the new ones.
  EXPECT_FALSE(card->findChild<QWidget *>(QStringLiteral("Keywords")));
  QList<SectionsFade *> fades = card->column()->findChildren<SectionsFade *>();
  // One fade covers all the old sections together, instead of one for each.
  ASSERT_EQ(fades.size(), 1);
  EXPECT_TRUE(fades.first()->isFading());
  EXPECT_FALSE(card->findChild<LineEntrance *>()) << "the e-mail line stays the address";
  now += 0.5;
  settle();
  // processEvents does not carry out deferred deletions by itself, so they are sent here before
  // checking that the fade is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(card->column()->findChildren<SectionsFade *>().isEmpty());
}

// A locked row whose record comes unlocked: the address grows into the place of "Unlock" from
// 0.98 of its size at its leading edge, fading in, within the sections' glide.
TEST_F(LeadCardSectionsTest, TheAddressGrowsIntoThePlaceOfUnlock) {
  ThemeEnvironment::shared().setReduceMotion(false);
  signedInAs(Role::member);
  QJsonObject row = fullRowJson(QStringLiteral("u1"));
  // The row is locked and has no address, while the record is unlocked and brings one; this change
  // is what starts the entrance.
  row.insert("locked", true);
  row.insert("email", "");
  QJsonObject record = fullRecordJson(fullRowJson(QStringLiteral("u1")));
  record.insert("locked", false);
  server.on("GET", recordPath(QStringLiteral("u1"))).json(200, record).hold();
  ASSERT_TRUE(open(rowOf(row)));
  EXPECT_TRUE(buttonOf(card, QStringLiteral("Unlock")));
  EXPECT_FALSE(card->findChild<LineEntrance *>());
  ASSERT_TRUE(server.waitForRequests(1));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return card->detail().has_value(); }));
  auto *line = card->column()->findChild<QWidget *>(QStringLiteral("email"));
  ASSERT_TRUE(line);
  // The entrance is a graphics effect set on the line itself, so it is read from the widget rather
  // than searched for.
  auto *entrance = qobject_cast<LineEntrance *>(line->graphicsEffect());
  ASSERT_TRUE(entrance);
  // Frame time has not moved since the record arrived, so the entrance stands at its very start,
  // though the address is already in place.
  EXPECT_EQ(entrance->progress(), 0);
  EXPECT_TRUE(textOf(QStringLiteral("ada@acme.test")));

  // Moves frame time by an exact amount with a single tick, where settle would jump past the whole
  // entrance.
  const auto step = [&](double seconds) {
    now += seconds;
    FrameClock::shared().tick();
    QCoreApplication::processEvents();
  };
  // 0.2 seconds in, the entrance must be under way but unfinished; with the 0.5 added next, 0.7 in
  // all, it must have reached its end.
  step(0.2);
  const double midway = entrance->progress();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 1);
  step(0.5);
  EXPECT_EQ(entrance->progress(), 1);
}

} // namespace leadcardsectionstest
} // namespace vto::test
