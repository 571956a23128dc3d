/*
 * Checks the overlay model at two levels. The slot tests drive a bare Overlays and count its
 * signals, with no window and no event loop, so what they expect has to happen inside the call
 * itself. The confirmation tests mostly put the model behind a real host window, start a coroutine
 * that awaits the answer, end the confirmation in some way and then look at what the coroutine
 * recorded. That coroutine resumes from the event loop, so runEvents() stands between an ending
 * and the checks on its answer. Modals are told apart by id and widget lifetimes are followed with
 * QPointer.
 */
#include "OverlayTestSupport.h"

#include "design/controls/VtoIconButton.h"

#include <QSignalSpy>

using namespace vto;
using namespace vto::test;

namespace overlaystest {

// What observers heard, per slot.
struct Heard {
  // The spies count from construction on, so this has to exist before the calls whose signals are
  // to be counted.
  explicit Heard(Overlays &overlays)
      : tooltip(&overlays, &Overlays::tooltipChanged), menu(&overlays, &Overlays::menuChanged),
        modal(&overlays, &Overlays::modalChanged), heading(&overlays, &Overlays::headingChanged),
        window(&overlays, &Overlays::windowSizeChanged) {}

  QSignalSpy tooltip;
  QSignalSpy menu;
  QSignalSpy modal;
  QSignalSpy heading;
  QSignalSpy window;
};

// A caption and one item whose action does nothing, since these tests open and close menus but do
// not pick from them.
QList<VtoMenuItem> rows() {
  return {VtoMenuItem::caption(QStringLiteral("Workspaces")),
          VtoMenuItem(QStringLiteral("settings"), QStringLiteral("Workspace settings"),
                      QStringLiteral("settings"), false, false, std::nullopt, false, false,
                      std::nullopt, [] {})};
}

void openMenu(
    Overlays &overlays, std::function<void()> onClose = [] {}) {
  overlays.showMenu(rows(), QRectF(10, 10, 80, 24), MenuPlacement::bottom, 200, std::nullopt,
                    std::move(onClose));
}

// Serves as the builder handed to present(). The widget has no parent; it belongs to the modal
// until a panel takes it.
QWidget *label() {
  return new QWidget;
}

TEST(OverlaySlots, FollowTheirRules) {
  struct Case {
    const char *name;
    std::function<void(Overlays &, Heard &)> run;
  };
  const Case cases[] = {
      {"no tooltip while a menu is open; the next one after closeMenu shows",
       [](Overlays &o, Heard &) {
         openMenu(o);
         o.showTooltip(QStringLiteral("Filter"), QRectF(0, 0, 10, 10), TooltipPlacement::top);
         EXPECT_FALSE(o.tooltip());
         o.closeMenu();
         o.showTooltip(QStringLiteral("Filter"), QRectF(0, 0, 10, 10), TooltipPlacement::top);
         ASSERT_TRUE(o.tooltip());
         EXPECT_EQ(o.tooltip()->text, QStringLiteral("Filter"));
       }},
      {"showMenu empties the tooltip first, telling even when it was empty",
       [](Overlays &o, Heard &heard) {
         o.showTooltip(QStringLiteral("Sort"), QRectF(), TooltipPlacement::bottom);
         openMenu(o);
         EXPECT_FALSE(o.tooltip());
         // One signal from showTooltip and one from the menu clearing it. The second openMenu
         // below finds the slot empty and still makes it three.
         EXPECT_EQ(heard.tooltip.count(), 2);
         openMenu(o);
         EXPECT_EQ(heard.tooltip.count(), 3);
       }},
      {"showMenu replaces an open menu without telling its onClose",
       [](Overlays &o, Heard &) {
         int closed = 0;
         openMenu(o, [&closed] { ++closed; });
         const QUuid first = o.menu()->id;
         openMenu(o);
         EXPECT_EQ(closed, 0);
         EXPECT_NE(o.menu()->id, first);
       }},
      {"closeMenu tells onClose once, after the slot is empty; without a menu nothing",
       [](Overlays &o, Heard &heard) {
         o.closeMenu();
         int closed = 0;
         bool emptyInside = false;
         openMenu(o, [&] {
           ++closed;
           // Read inside the callback, so it shows the order: the slot must be emptied before
           // onClose runs, or an onClose that looks at the model would still find its own menu.
           emptyInside = !o.menu().has_value();
         });
         o.closeMenu();
         o.closeMenu();
         EXPECT_EQ(closed, 1);
         EXPECT_TRUE(emptyInside);
         // The four are the close without a menu, the opening, the close that ends it and the
         // repeated close. Only the third of them reaches onClose.
         EXPECT_EQ(heard.menu.count(), 4) << "every write tells";
       }},
      {"hideTooltip without a tooltip tells nobody; with one it removes it",
       [](Overlays &o, Heard &heard) {
         o.hideTooltip();
         EXPECT_EQ(heard.tooltip.count(), 0);
         o.showTooltip(QStringLiteral("Copy"), QRectF(), TooltipPlacement::left);
         o.hideTooltip();
         EXPECT_FALSE(o.tooltip());
         EXPECT_EQ(heard.tooltip.count(), 2);
       }},
      {"present twice leaves only the second, with a new identity",
       [](Overlays &o, Heard &) {
         o.present(QStringLiteral("First"), std::nullopt, 520, label);
         const QUuid first = o.modal()->id;
         QPointer<QWidget> firstContent = o.modal()->content();
         o.present(QStringLiteral("Second"), std::nullopt, 640, label);
         EXPECT_EQ(o.modal()->title, QStringLiteral("Second"));
         EXPECT_EQ(o.modal()->width, 640);
         EXPECT_NE(o.modal()->id, first);
         // No events have run since the second present, so a deferred deletion would leave this
         // pointer set; the old content must be deleted within the call.
         EXPECT_FALSE(firstContent) << "a content no panel took goes with its modal";
       }},
      {"present builds its content and footer at once",
       [](Overlays &o, Heard &) {
         int built = 0;
         o.present(
             QStringLiteral("Rename"), QStringLiteral("Pick a name."), 420,
             [&built] {
               ++built;
               return label();
             },
             [&built] {
               ++built;
               return label();
             });
         EXPECT_EQ(built, 2);
         EXPECT_TRUE(o.modal()->content());
         EXPECT_TRUE(o.modal()->footer());
         EXPECT_EQ(o.modal()->description, QStringLiteral("Pick a name."));
       }},
      {"present clears the heading; dismiss leaves it",
       [](Overlays &o, Heard &heard) {
         o.present(QStringLiteral("Step 1"), std::nullopt, 520, label);
         o.retitle(QStringLiteral("Step 2"), std::nullopt);
         EXPECT_EQ(o.heading(), (ModalHeading{QStringLiteral("Step 2"), std::nullopt}));
         o.dismiss();
         EXPECT_FALSE(o.modal());
         EXPECT_TRUE(o.heading());
         o.present(QStringLiteral("Other"), std::nullopt, 520, label);
         EXPECT_FALSE(o.heading());
         // The two are the retitle and the second present, which clears what the retitle left. The
         // first present has no heading to clear and dismiss does not touch it, so neither tells.
         EXPECT_EQ(heard.heading.count(), 2);
       }},
      {"retitle with the same heading tells nobody the second time",
       [](Overlays &o, Heard &heard) {
         o.present(QStringLiteral("Import"), QStringLiteral("Pick a file."), 520, label);
         o.retitle(QStringLiteral("Map columns"), std::nullopt);
         o.retitle(QStringLiteral("Map columns"), std::nullopt);
         EXPECT_EQ(heard.heading.count(), 1);
         // A retitle lies over the modal without changing it: the modal keeps its own description
         // while the heading has none.
         EXPECT_EQ(o.modal()->description, QStringLiteral("Pick a file."));
         EXPECT_FALSE(o.heading()->description);
       }},
      {"dismiss writes even when nothing shows",
       [](Overlays &o, Heard &heard) {
         o.dismiss();
         EXPECT_EQ(heard.modal.count(), 1);
       }},
      {"windowSize tells only of changes",
       [](Overlays &o, Heard &heard) {
         o.setWindowSize(QSizeF(900, 640));
         o.setWindowSize(QSizeF(900, 640));
         o.setWindowSize(QSizeF(900, 641));
         // The first and third calls change the size, the repeated one does not.
         EXPECT_EQ(heard.window.count(), 2);
         EXPECT_EQ(o.windowSize(), QSizeF(900, 641));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own model and spies, so counts start at zero. The spies are declared
    // after the model and so are destroyed before it.
    Overlays overlays;
    Heard heard(overlays);
    c.run(overlays, heard);
  }
}

// The menu follows the lifetime of the object that opened it, but only while that menu is the one
// showing. Deleting the opener empties the slot and emits menuOpenerGone in place of calling
// onClose.
TEST(OverlaySlots, AMenuClosesWithItsOpener) {
  Overlays overlays;
  QSignalSpy gone(&overlays, &Overlays::menuOpenerGone);
  int closed = 0;
  const auto open = [&](QObject *opener) {
    overlays.showMenu(
        rows(), QRectF(10, 10, 80, 24), MenuPlacement::bottom, 200, std::nullopt,
        [&closed] { ++closed; }, {}, opener);
  };

  auto *opener = new QObject;
  open(opener);
  ASSERT_EQ(overlays.menu()->opener, opener);
  delete opener;
  EXPECT_FALSE(overlays.menu());
  EXPECT_EQ(gone.count(), 1);
  EXPECT_EQ(closed, 0) << "onClose belongs to the opener that is going";

  // Closed, or replaced by another menu: the old opener no longer matters.
  opener = new QObject;
  open(opener);
  overlays.closeMenu();
  EXPECT_EQ(closed, 1);
  // This menu has no opener. Deleting the opener of the closed one must not take it down, which it
  // would if the model still watched the old object.
  open(nullptr);
  delete opener;
  EXPECT_TRUE(overlays.menu());
  auto *first = new QObject;
  open(first);
  auto *second = new QObject;
  open(second);
  delete first;
  // The first opener was replaced along with its menu, so the count of openers gone stays at 1
  // until the second one is deleted.
  EXPECT_TRUE(overlays.menu());
  EXPECT_EQ(gone.count(), 1);
  delete second;
  EXPECT_FALSE(overlays.menu());
  EXPECT_EQ(gone.count(), 2);
}

class ConfirmationTest : public OverlayTest {
public:
  // Filled by the case that confirms over a confirmation. The coroutine writes to this record
  // through a raw pointer, so it has to outlive the lambda that starts it.
  std::unique_ptr<Asked> second;
};

TEST_F(ConfirmationTest, EveryEndingAnswersOnceAndOnlyConfirmingIsTrue) {
  struct Case {
    const char *name;
    bool expected;
    std::function<void(ConfirmationTest &)> end;
  };
  const Case cases[] = {
      {"the confirm button", true,
       [](ConfirmationTest &t) { QTest::mouseClick(t.panel()->defaultButton(), Qt::LeftButton); }},
      {"Return, with the cancel button focused", true,
       [](ConfirmationTest &t) {
         // The cancel button is the first button in the footer; the confirming one is reached
         // through defaultButton(). Return has to confirm even from here.
         QWidget *cancel = t.panel()->footer()->findChildren<QAbstractButton *>().constFirst();
         cancel->setFocus();
         QTest::keyClick(cancel, Qt::Key_Return);
       }},
      {"the cancel button", false,
       [](ConfirmationTest &t) {
         QTest::mouseClick(t.panel()->footer()->findChildren<QAbstractButton *>().constFirst(),
                           Qt::LeftButton);
       }},
      {"the backdrop", false,
       [](ConfirmationTest &t) { QTest::mouseClick(t.layer(), Qt::LeftButton, {}, QPoint(8, 8)); }},
      {"Escape", false,
       [](ConfirmationTest &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
      {"the close button", false,
       [](ConfirmationTest &t) { QTest::mouseClick(t.panel()->closeButton(), Qt::LeftButton); }},
      {"dismiss() from code", false, [](ConfirmationTest &t) { t.overlays->dismiss(); }},
      {"a present over it", false,
       [](ConfirmationTest &t) {
         t.overlays->present(QStringLiteral("Rename"), std::nullopt, 420, label);
       }},
      {"a second confirm over it", false, [](ConfirmationTest &t) { t.second = ask(*t.overlays); }},
      {"sign-out", false, [](ConfirmationTest &t) { t.overlays->closeAll(); }},
      {"the model's end", false, [](ConfirmationTest &t) { t.overlays.reset(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The model is replaced before open(), which builds the host on whatever overlays points to at
    // that moment. One case destroys the model, so it cannot be carried over.
    overlays = std::make_unique<Overlays>();
    open();
    auto asked = ask(*overlays);
    runEvents();
    ASSERT_TRUE(panel());
    ASSERT_TRUE(overlays->awaitsAnswer());
    const QUuid confirmation = overlays->modal()->id;
    QPointer<ModalBox> box = panel();

    c.end(*this);
    EXPECT_EQ(asked->resumed, 0) << "the caller resumes from the event loop";
    runEvents();
    EXPECT_EQ(asked->resumed, 1);
    // An optional without a value equals neither true nor false, so this also fails when no answer
    // arrived.
    EXPECT_EQ(asked->answer, c.expected);
    EXPECT_TRUE(asked->finished());
    EXPECT_FALSE(box) << "the confirmation's panel is gone";
    // Empty after the case that ends the model. In the others the slot may hold a newer modal,
    // hence the comparison by id; an answer is still awaited only where a second confirmation was
    // asked.
    if (overlays) {
      EXPECT_FALSE(overlays->modal() && overlays->modal()->id == confirmation);
      EXPECT_EQ(overlays->awaitsAnswer(), second != nullptr);
    }
    if (second) {
      // Ends the second confirmation within its own turn. Resetting the record afterwards matters
      // too, as the next case reads it to decide whether an answer should be pending.
      overlays->close();
      runEvents();
      EXPECT_EQ(second->answer, false);
      second.reset();
    }
    // The window goes first, so its host is gone before the next turn replaces the model.
    window.reset();
    runEvents();
  }
}

// Five endings follow each other without runEvents(), so the later ones meet a confirmation that
// is already answered but whose caller has not resumed. The click on the confirm button must not
// turn the first false into true.
TEST_F(ConfirmationTest, AnswersOnceWhenEndingsComeInOneTurn) {
  open();
  auto asked = ask(*overlays);
  runEvents();
  QAbstractButton *cancel = panel()->footer()->findChildren<QAbstractButton *>().constFirst();
  QAbstractButton *ok = panel()->defaultButton();
  cancel->click();
  ok->click();
  QTest::keyClick(layer(), Qt::Key_Escape);
  overlays->close();
  overlays->dismiss();
  runEvents();
  EXPECT_EQ(asked->resumed, 1);
  EXPECT_EQ(asked->answer, false) << "the first ending wins";
}

TEST_F(ConfirmationTest, AnAnsweredConfirmationLeavesNoHookForTheNextModal) {
  open();
  auto asked = ask(*overlays);
  runEvents();
  panel()->defaultButton()->click();
  runEvents();
  EXPECT_FALSE(overlays->awaitsAnswer());
  presentForm();
  // A hook left over from the confirmation would catch this click. It has to dismiss the form
  // instead, with the earlier caller still resumed once and its answer still true.
  QTest::mouseClick(layer(), Qt::LeftButton, {}, QPoint(8, 8));
  runEvents();
  EXPECT_FALSE(overlays->modal());
  EXPECT_EQ(asked->resumed, 1);
  EXPECT_EQ(asked->answer, true);
}

// A confirmation over a form suspends the form and does not close it. The form's id, changed
// heading, panel, typed text and keyboard focus must all survive, whichever way the question is
// answered.
TEST_F(ConfirmationTest, AFormComesBackAsItWasAfterEitherAnswer) {
  open();
  for (const bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "confirmed" : "cancelled");
    presentForm(QStringLiteral("Settings"));
    overlays->retitle(QStringLiteral("Settings: sending"), QStringLiteral("Limits per day."));
    const QUuid form = overlays->modal()->id;
    // Set for as long as this very panel lives, so comparing with it later tells a panel that was
    // kept from one built anew.
    QPointer<ModalBox> formPanel = panel();
    formName->setFocus();
    QTest::keyClicks(formName, QStringLiteral("Spring launch"));

    auto asked = ask(*overlays, ButtonVariant::danger, QStringLiteral("Discard changes?"));
    runEvents();
    EXPECT_EQ(overlays->suspendedModal()->id, form);
    EXPECT_FALSE(overlays->heading()) << "the confirmation has its own heading";
    ASSERT_TRUE(formPanel) << "the form's panel is kept";
    EXPECT_TRUE(formPanel->isHidden());
    EXPECT_NE(panel(), formPanel.data());

    if (answer) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    runEvents();
    EXPECT_EQ(asked->answer, answer);
    ASSERT_TRUE(overlays->modal());
    EXPECT_EQ(overlays->modal()->id, form);
    EXPECT_EQ(overlays->heading(), (ModalHeading{QStringLiteral("Settings: sending"),
                                                 QStringLiteral("Limits per day.")}));
    EXPECT_FALSE(overlays->suspendedModal());
    EXPECT_EQ(panel(), formPanel.data());
    EXPECT_TRUE(formPanel->isVisible());
    EXPECT_EQ(formName->text(), QStringLiteral("Spring launch"));
    EXPECT_EQ(QApplication::focusWidget(), formName.data()) << "the field has the keyboard again";
    // Really closes the form this time, so its panel is destroyed and the next turn presents a new
    // one.
    overlays->dismiss();
    runEvents();
    EXPECT_FALSE(formPanel);
  }
}

// Here the form is suspended when the closing call comes. That call has to end both: the
// confirmation answers false and the form must not return when it goes.
TEST_F(ConfirmationTest, AFormItsOwnerClosedMeanwhileStaysClosed) {
  open();
  struct Case {
    const char *name;
    std::function<void(ConfirmationTest &)> close;
    bool modalAfter;
  };
  const Case cases[] = {
      {"dismiss()", [](ConfirmationTest &t) { t.overlays->dismiss(); }, false},
      {"present",
       [](ConfirmationTest &t) {
         t.overlays->present(QStringLiteral("Other"), std::nullopt, 420, label);
       },
       true},
      {"sign-out", [](ConfirmationTest &t) { t.overlays->closeAll(); }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    presentForm(QStringLiteral("Archived campaigns"));
    const QUuid form = overlays->modal()->id;
    QPointer<QLineEdit> field = formName;
    auto asked = ask(*overlays, ButtonVariant::danger, QStringLiteral("Delete for good?"));
    runEvents();
    c.close(*this);
    runEvents();
    EXPECT_EQ(asked->answer, false);
    EXPECT_FALSE(overlays->suspendedModal());
    EXPECT_EQ(overlays->modal().has_value(), c.modalAfter);
    EXPECT_FALSE(overlays->modal() && overlays->modal()->id == form);
    EXPECT_FALSE(field) << "the form's widgets went with it";
    // Removes the modal that the present case leaves behind, so the next form starts from an empty
    // slot.
    overlays->dismiss();
    runEvents();
  }
}

TEST_F(ConfirmationTest, AConfirmationOverAConfirmationOverAFormStillBringsTheFormBack) {
  open();
  presentForm();
  const QUuid form = overlays->modal()->id;
  auto first = ask(*overlays);
  runEvents();
  auto second = ask(*overlays, ButtonVariant::danger, QStringLiteral("Really?"));
  runEvents();
  EXPECT_EQ(first->answer, false);
  // The second confirmation ends the first, but the suspended slot keeps the form and not the
  // confirmation just replaced. Otherwise answering would bring back a question that has already
  // been answered.
  EXPECT_EQ(overlays->suspendedModal()->id, form);
  panel()->defaultButton()->click();
  runEvents();
  EXPECT_EQ(second->answer, true);
  EXPECT_EQ(overlays->modal()->id, form);
}

TEST_F(ConfirmationTest, WithoutAHostTheModelStillAnswersAndFreesItsWidgets) {
  Overlays model;
  auto asked = ask(model);
  // No events have run yet, so ask() must have put up its modal by the time it returns. With no
  // panel to take the widgets, the model has to free them itself once answered.
  QPointer<QWidget> body = model.modal()->content();
  QPointer<QAbstractButton> ok = model.modal()->defaultButton();
  ASSERT_TRUE(ok);
  ok->click();
  runEvents();
  EXPECT_EQ(asked->answer, true);
  EXPECT_FALSE(model.modal());
  EXPECT_FALSE(body);
  EXPECT_FALSE(ok);
}

} // namespace overlaystest
