/*
 * Drives the rename and new-list modals from opening through the request to the toast or message
 * that reports the result, then checks the unlock note and the drawn add summaries. A test fills
 * the store or signs in, opens a modal through the model's overlays, scripts the server's reply,
 * and only then saves or creates, since the reply has to be in place before the request goes out.
 * A reply marked `hold()` stays back until `server.release()`, which gives the test a steady
 * moment to inspect the busy state or open something else. The picture test works on widgets
 * directly, saves them as PNGs and reads pixels back to compare with the expected tones.
 */
#include "leads/LeadUseFixture.h"

#include "leads/lists/NewListModal.h"
#include "leads/lists/RenameListModal.h"
#include "leads/pickers/AddResultView.h"
#include "leads/pickers/UnlockNote.h"

#include "core/Router.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/Toasts.h"

#include "support/LookChecks.h"

#include <QDir>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vto::test {
namespace leadlistmodalstest {

// Reply body for a created list. The four counts stay at zero because the new-list modal sends no
// lead ids; the tests vary only the id and the name.
inline QJsonObject createdJson(const QString &id, const QString &name) {
  return {
      {"list", listJson(id, name, 0)}, {"added", 0}, {"already", 0}, {"skipped", 0}, {"queued", 0}};
}

// The tones whose colours show along the middle of `bar` in `picture` of `view`'s window, left
// to right, once for each stretch of one colour: what the bar shows of `tones`.
QList<BadgeTone> barTones(const QImage &picture, const QWidget *view, const QRectF &bar,
                          ColorScheme scheme, const QList<BadgeTone> &tones) {
  QList<BadgeTone> seen;
  std::optional<BadgeTone> last;
  for (int x = int(bar.left()); x < int(bar.right()); ++x) {
    // The point is mapped into the window's coordinates, so `picture` has to be a grab of the
    // whole window with one pixel per point; a grab of `view` alone would be read at the wrong
    // place.
    const QColor shown =
        picture.pixelColor(view->mapTo(view->window(), QPoint(x, int(bar.center().y()))));
    std::optional<BadgeTone> now;
    // The loop doesn't stop at a match, so if two tones both come near the pixel, the later one in
    // `tones` wins.
    for (const BadgeTone tone : tones) {
      if (colourNear(shown, Palette::dot(tone).resolved(scheme), 6)) {
        now = tone;
      }
    }
    if (now && now != last) {
      seen.append(*now);
    }
    // Set even when no tone matched, so a gap ends the stretch. Warning, gap, warning therefore
    // gives two entries, while two touching pixels of one tone give one.
    last = now;
  }
  return seen;
}

class LeadListModalsTest : public LeadUseFixture {
protected:
  // Null both when no modal is open and when the open one holds another type, so a non-null result
  // proves which modal is up.
  template <typename Modal> Modal *shown() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<Modal *>(modal->content()) : nullptr;
  }

  // Dereferences the store's entry for `id`, so the lists must be loaded first and `id` must be
  // among them.
  RenameListModal *openRename(const QString &id) {
    RenameListModal::open(*store().list(id), &store(), model.get());
    return shown<RenameListModal>();
  }

  NewListModal *openNew() {
    presentNewListModal(model.get());
    return shown<NewListModal>();
  }

  // Sends the key to the inner editor, so the test takes the same path as a user pressing Return
  // instead of calling the modal's slot.
  static void pressReturn(VtoTextField *field) { QTest::keyClick(field->editor(), Qt::Key_Return); }

  // Reads the message as drawn under the field, as opposed to the modal's own `nameError()`.
  // `isVisibleTo(field)` ignores whether the window itself is shown, so this also works on a modal
  // that isn't on screen.
  std::optional<QString> errorLine(VtoField *field) const {
    TextBlock *line = field->messageLine();
    if (line == nullptr || !line->isVisibleTo(field)) {
      return std::nullopt;
    }
    return line->text();
  }
};

TEST_F(LeadListModalsTest, RenameSendsTheTrimmedNameOnceAndSaysSo) {
  loadedWithLists();
  RenameListModal *modal = openRename("a");
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(model->overlays()->modal()->title, "Rename list");
  EXPECT_EQ(model->overlays()->modal()->width, 420);
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), modal->saveButton());
  EXPECT_EQ(modal->nameField()->text(), "Alpha");

  server.on("PATCH", listPath("a")).json(200, listJson("a", "Q3 owners")).hold();
  modal->nameField()->setText(" \tQ3 owners  ");
  pressReturn(modal->nameField());
  // A second submit while the first is still unanswered; the count of one PATCH below shows that
  // it's dropped.
  modal->save();
  // The request has arrived but has no answer yet, so the busy and loading checks can't race with
  // the reply.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(modal->isBusy());
  EXPECT_TRUE(modal->saveButton()->isLoading());
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  // Checked without another wait: by the time the toast exists, the modal must already be closed.
  EXPECT_FALSE(model->overlays()->modal());
  EXPECT_EQ(toastMessages(), QStringList{"Renamed to Q3 owners"});
  ASSERT_EQ(sent("PATCH", listPath("a")).size(), 1);
  EXPECT_EQ(sent("PATCH", listPath("a")).constFirst().body, R"({"name":"Q3 owners"})");
}

TEST_F(LeadListModalsTest, RenameToTheSameNameOrBlanksClosesQuietly) {
  loadedWithLists();
  // The first two trim to the current name "Alpha", the last two to nothing. Both kinds count as
  // no change, so a blank name closes the modal here, whereas the new-list modal refuses it.
  for (const QString &typed :
       {QStringLiteral("Alpha"), QStringLiteral(" Alpha\t"), QStringLiteral("   "), QString()}) {
    SCOPED_TRACE(typed.toStdString());
    RenameListModal *modal = openRename("a");
    ASSERT_NE(modal, nullptr);
    modal->nameField()->setText(typed);
    modal->save();
    // Each round waits for the close, so the next `openRename` starts with no modal up.
    ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal(); }));
  }
  // The absence of a request or toast can't be waited for, so pending work gets its chance to run
  // before the checks.
  settle();
  EXPECT_TRUE(sent("PATCH", listPath("a")).isEmpty());
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(LeadListModalsTest, AFailedRenameKeepsTheTextAndTheModal) {
  loadedWithLists();
  RenameListModal *modal = openRename("b");
  ASSERT_NE(modal, nullptr);
  server.on("PATCH", listPath("b")).json(500, problemJson());
  modal->nameField()->setText("Beta two");
  modal->save();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  // The message names the list by its old name, Beta, since the new one was never accepted.
  EXPECT_TRUE(toastMessages().constFirst().startsWith("Couldn\u2019t rename Beta. "))
      << toastMessages().constFirst().toStdString();
  // Compares pointers: the same modal must still be up, not a fresh one opened with the typed text
  // copied in.
  ASSERT_EQ(shown<RenameListModal>(), modal);
  EXPECT_EQ(modal->nameField()->text(), "Beta two");
  EXPECT_FALSE(modal->isBusy());
}

TEST_F(LeadListModalsTest, ARenameThatEndsAfterAnotherModalOpenedLeavesThatOneAlone) {
  loadedWithLists();
  RenameListModal *modal = openRename("a");
  ASSERT_NE(modal, nullptr);
  server.on("PATCH", listPath("a")).json(200, listJson("a", "Later")).hold();
  modal->nameField()->setText("Later");
  modal->save();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Opened while the rename is in flight. When the reply lands, the rename may close only its own
  // modal, not whichever one is showing.
  NewListModal *other = openNew();
  ASSERT_NE(other, nullptr);
  server.release();
  // The toast proves that the rename's completion has run; checking the modal before that would
  // pass too early. The rename modal itself isn't touched again, as it may be gone by now.
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Renamed to Later"); }));
  EXPECT_EQ(shown<NewListModal>(), other);
}

TEST_F(LeadListModalsTest, NewListTrimsSendsOnceAndToastsTheServicesName) {
  loadedWithLists();
  NewListModal *modal = openNew();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(model->overlays()->modal()->title, "New list");
  EXPECT_EQ(model->overlays()->modal()->description,
            "Name it after who is in it. Fill it from Search, or import a CSV into it.");
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), modal->createButton());

  // The service answers with a different name than the one sent, so the toast shows whether the
  // text comes from the reply or from the field.
  server.on("POST", listsPath).json(201, createdJson("n1", "Q3 owners (2)")).hold();
  // The leading no-break space checks that trimming covers Unicode spaces, not just ASCII blanks
  // and tabs.
  modal->nameField()->setText(QStringLiteral("\u00a0 Q3 owners\t "));
  pressReturn(modal->nameField());
  pressReturn(modal->nameField());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(modal->createButton()->isLoading());
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_FALSE(model->overlays()->modal());
  ASSERT_EQ(sent("POST", listsPath).size(), 1);
  // An exact text match works because `QJsonObject` keeps its keys sorted; a new key in the
  // request has to be added here in alphabetical place.
  EXPECT_EQ(sent("POST", listsPath).constFirst().body,
            R"({"leadIds":[],"name":"Q3 owners","skipInCampaigns":true,"skipInLists":true})");
  const Toasts::Toast toast = shownToasts().constFirst();
  EXPECT_EQ(toast.message, "Created Q3 owners (2)");
  EXPECT_EQ(toast.tone, Toasts::Tone::success);
  EXPECT_EQ(toast.actionLabel, "Open");

  // Starts from the opposite direction, so the 1 checked below can only come from the toast's
  // action.
  model->router()->setDirection(-1);
  model->toasts()->runAction(toast.id);
  EXPECT_EQ(model->router()->direction(), 1);
  EXPECT_EQ(model->router()->page(), Page::leads);
  EXPECT_EQ(model->router()->leadList(), "n1");
}

TEST_F(LeadListModalsTest, NewListAsksForANameAndKeepsItOnFailure) {
  loadedWithLists();
  NewListModal *modal = openNew();
  ASSERT_NE(modal, nullptr);
  modal->nameField()->setText("  \t ");
  modal->create();
  EXPECT_EQ(modal->nameError(), "Give the list a name");
  EXPECT_EQ(errorLine(modal->field()), "Give the list a name");
  EXPECT_FALSE(modal->isBusy());
  modal->nameField()->editor()->setFocus();
  // Types a real key into the editor, because the message should clear on the user's typing.
  QTest::keyClicks(modal->nameField()->editor(), "Q");
  EXPECT_FALSE(modal->nameError()) << "typing clears the message";
  EXPECT_TRUE(sent("POST", listsPath).isEmpty());

  server.on("POST", listsPath).json(500, problemJson());
  modal->nameField()->setText("Q3 owners");
  modal->create();
  // Failure raises no toast here, so the wait is on the message. The earlier one was cleared by
  // typing, so it can't satisfy this.
  ASSERT_TRUE(waitUntil([&] { return modal->nameError().has_value(); }));
  EXPECT_FALSE(modal->nameError()->isEmpty());
  EXPECT_EQ(shown<NewListModal>(), modal);
  EXPECT_EQ(modal->nameField()->text(), "Q3 owners");
  EXPECT_FALSE(modal->isBusy());
  EXPECT_TRUE(toastMessages().isEmpty()) << "the message stands in the modal";
}

TEST_F(LeadListModalsTest, OpenAfterAWorkspaceSwitchDoesNothing) {
  signedIn({workspace("north"), workspace("south")});
  server.on("POST", listsPath).json(201, createdJson("n1", "Mine"));
  NewListModal *modal = openNew();
  ASSERT_NE(modal, nullptr);
  modal->nameField()->setText("Mine");
  modal->create();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  const Toasts::Toast toast = shownToasts().constFirst();

  model->switchWorkspace(workspace("south"));
  ASSERT_TRUE(waitUntil([&] { return model->session()->workspace().slug == "south"; }));
  // Open would lead to the leads page, so the test stands on another page where any navigation
  // would show.
  model->router()->go(Page::campaigns);
  model->toasts()->runAction(toast.id);
  EXPECT_EQ(model->router()->page(), Page::campaigns);
  EXPECT_FALSE(model->router()->leadList());
}

TEST_F(LeadListModalsTest, TheUnlockNoteShowsOnlyForALockedUsage) {
  signedIn();
  QWidget host;
  auto *column = new QVBoxLayout(&host);
  auto *note = new UnlockNote(&store());
  column->addWidget(note);
  // `isVisible()` is true only when the parents are shown too, so without this the note would
  // count as hidden in every case.
  host.show();
  EXPECT_TRUE(note->text().isEmpty()) << "no usage yet";
  EXPECT_FALSE(note->isVisible());

  UnlockUsage usage;
  usage.locked = false;
  usage.left = 1250;
  store().setUnlockUsage(usage);
  EXPECT_TRUE(note->text().isEmpty());
  EXPECT_FALSE(note->isVisible());

  // The count left stays at 1250 and only `locked` changes, so the note's appearance is down to
  // that flag alone.
  usage.locked = true;
  store().setUnlockUsage(usage);
  EXPECT_TRUE(note->isVisible());
  EXPECT_TRUE(note->text().startsWith("Each lead you don\u2019t have yet uses one unlock. "));
  EXPECT_TRUE(note->text().endsWith(" left this month."));
}

// Pictures of the modals and the add summaries, light and dark, for looking at.
TEST_F(LeadListModalsTest, Pictures) {
  loadedWithLists();
  // Without reduced motion the grab could catch the bar while it's still growing, and the colours
  // along it would not match the full widths.
  ThemeEnvironment::shared().setReduceMotion(true);
  const QDir folder(QCoreApplication::applicationDirPath());
  using Part = AddResultView::Part;
  const QList<QList<Part>> results{
      {Part{"Added to Q3 owners", 1, BadgeTone::success}},
      {Part{"Added to Q3 owners", 1200, BadgeTone::success},
       Part{"Adding in the background", 300, BadgeTone::info},
       Part{"Already in this list", 40, BadgeTone::neutral},
       Part{"Skipped: already in a campaign or another list", 2, BadgeTone::warning}},
      {Part{"Added to Spring", 800, BadgeTone::success},
       Part{"Already in this campaign", 20, BadgeTone::neutral},
       Part{"Skipped: already in another campaign", 12, BadgeTone::warning},
       Part{"Skipped: already in a list", 1, BadgeTone::warning},
       Part{"Skipped: unsubscribed or bounced before", 3, BadgeTone::warning},
       Part{"Skipped: no valid email", 5, BadgeTone::danger}},
      {}};
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    const QString suffix = scheme == ColorScheme::dark ? "dark" : "light";
    int index = 0;
    for (const QList<Part> &parts : results) {
      SCOPED_TRACE(QStringLiteral("%1 parts %2").arg(parts.size()).arg(suffix).toStdString());
      QWidget host;
      host.resize(420, 10);
      auto *column = new QVBoxLayout(&host);
      // The headline number is the first part's count; the empty result has no first part, so it
      // passes 0.
      auto *view = new AddResultView(parts.isEmpty() ? 0 : parts.constFirst().n, parts);
      column->addWidget(view);
      column->addStretch();
      host.resize(420, host.sizeHint().height());
      host.show();
      const QImage picture = host.grab().toImage();
      EXPECT_TRUE(picture.save(
          folder.filePath(QStringLiteral("addresult-%1-%2.png").arg(index++).arg(suffix))));
      // The legend has the room its rows need, and the grown bar shows each part's colour in
      // turn along its middle, or the bare track when nothing was added.
      EXPECT_TRUE(laidOut(&host));
      EXPECT_EQ(view->growth(), 1);
      // Segments stand 2 points apart from the bar's start; one that would start past its end
      // (the narrowest is 4 points, so small parts may push the last out) is clipped away.
      const QRectF bar = view->barRect();
      const std::vector<double> widths = AddResultView::segmentWidths(parts, bar.width());
      QList<BadgeTone> tones;
      double start = 0;
      for (qsizetype i = 0; i < parts.size(); ++i) {
        // Expects a segment only if more than 2 points of the bar remain from its start. In a bar
        // 400 wide, one starting at 397 counts (399 < 400) and one at 398 doesn't.
        if (start + 2 < bar.width()) {
          tones.append(parts[i].tone);
        }
        start += widths[size_t(i)] + 2;
      }
      const int middle = int(bar.center().y());
      // Neighbours of one tone, like the three warnings in the third result, must show up
      // separately, which works because of the gap between them.
      EXPECT_EQ(barTones(picture, view, bar, scheme, tones), tones);
      if (parts.isEmpty()) {
        // With no tones to look for, the comparison above holds whatever is drawn, so the bare
        // track needs its own pixel check.
        EXPECT_TRUE(colourNear(
            picture.pixelColor(view->mapTo(&host, QPoint(int(bar.center().x()), middle))),
            Palette::neutralSoft.resolved(scheme)));
      }
    }
    NewListModal modal(&store(), model.get());
    modal.nameField()->setText("   ");
    // Runs before the resize so that the height hint already includes the message line.
    modal.create();
    modal.resize(372, modal.sizeHint().height());
    modal.show();
    EXPECT_TRUE(modal.grab().save(folder.filePath(QStringLiteral("newlist-%1.png").arg(suffix))));
    // The refused blank name says why under the field; the field and buttons stand apart.
    EXPECT_TRUE(errorLine(modal.field()).has_value());
    EXPECT_TRUE(apart({modal.field(), modal.cancelButton(), modal.createButton()}));
    EXPECT_TRUE(laidOut(&modal));
  }
  // The theme environment is shared by the whole process, so later tests would inherit the dark
  // scheme and the reduced motion. The checks above are all `EXPECT`s, which don't return early,
  // so a failed one still reaches this reset.
  ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  ThemeEnvironment::shared().setReduceMotion(false);
}

} // namespace leadlistmodalstest
} // namespace vto::test
