/*
 * Drives the modal layer through real clicks, keys and resizes, and checks how modals are
 * dismissed, sized, focused, animated and replaced. A typical test opens a window, presents a
 * modal, runs events and then reads the panel's geometry, texts or focus. Tests that look at a
 * panel in mid-flight turn reduced motion off first and then move time on with advance(). Sizes
 * are compared in the layer's coordinates through inLayer().
 */
#include "OverlayTestSupport.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoIconButton.h"
#include "overlays/host/ModalColumn.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace vto;
using namespace vto::test;

namespace modallayertest {

// Builds its part as it learns its width, as a grid of rows does; one part of it is kept from
// painting on purpose.
class PartsOnResize final : public QWidget {
public:
  PartsOnResize() {
    quiet = new QWidget(this);
    // Turned off explicitly, so a later check can tell this deliberate state from one left behind
    // by picturing the panel.
    quiet->setUpdatesEnabled(false);
    setFixedHeight(40);
  }
  QPointer<QWidget> part;
  QWidget *quiet;

protected:
  void resizeEvent(QResizeEvent *) override {
    // The part is made on the first resize and kept through later ones. It needs its own show(),
    // since a child added to a parent already on screen stays hidden.
    if (!part) {
      part = new QWidget(this);
      part->setGeometry(0, 0, 20, 20);
      part->show();
    }
  }
};

class ModalLayerTest : public OverlayTest {
public:
  // A body of `height` pixels.
  void presentBody(int height, bool footer = true, double width = 520) {
    // An empty builder stands for a panel without a footer, which is different from a footer of no
    // height. The fixed heights of body and footer let the tests work out the rest of the panel by
    // sums.
    overlays->present(
        QStringLiteral("Import leads"), std::nullopt, width,
        [height] {
          auto *body = new QWidget;
          body->setFixedHeight(height);
          return body;
        },
        footer ? Overlays::WidgetBuilder([] {
          auto *row = new QWidget;
          row->setFixedHeight(36);
          return row;
        })
               : Overlays::WidgetBuilder());
    runEvents();
  }

  // A frame in the layer's coordinates.
  QRect inLayer(const QWidget *widget) const {
    // The layer must be an ancestor of the widget for mapTo() to work. QRect's bottom() is the
    // last row inside the frame, one less than top plus height, which is why some sums below carry
    // a 1.
    return QRect(widget->mapTo(layer(), QPoint(0, 0)), widget->size());
  }
};

TEST_F(ModalLayerTest, EachUserDismissalCallsTheHookOnce) {
  struct Case {
    const char *name;
    std::function<void(ModalLayerTest &)> dismiss;
  };
  // The point (4, 4) is in the layer's corner, clear of the centred panel, so that click lands on
  // the backdrop.
  const Case cases[] = {
      {"backdrop",
       [](ModalLayerTest &t) { QTest::mouseClick(t.layer(), Qt::LeftButton, {}, QPoint(4, 4)); }},
      {"Escape in a field",
       [](ModalLayerTest &t) {
         // The confirmation has no field; Escape from the panel itself.
         QTest::keyClick(t.panel(), Qt::Key_Escape);
       }},
      {"close button",
       [](ModalLayerTest &t) { QTest::mouseClick(t.panel()->closeButton(), Qt::LeftButton); }},
  };
  open();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto asked = ask(*overlays);
    runEvents();
    ASSERT_TRUE(overlays->awaitsAnswer());
    c.dismiss(*this);
    // The modal and its hook must be gone as soon as the dismissal returns. The coroutine's side
    // is read after an event pass: resumed once, with false as the answer. A new question is asked
    // for each case in the same window.
    EXPECT_FALSE(overlays->modal());
    EXPECT_FALSE(overlays->awaitsAnswer()) << "the hook is taken";
    runEvents();
    EXPECT_EQ(asked->resumed, 1);
    EXPECT_EQ(asked->answer, false);
  }
}

TEST_F(ModalLayerTest, AClickOnThePanelIsNotAClickOnTheBackdrop) {
  open();
  presentForm();
  // Both clicks hit parts of the panel that hold no control: its lower left corner and the edge of
  // the header. Neither may close the modal or reach the page beneath.
  QTest::mouseClick(panel(), Qt::LeftButton, {}, QPoint(10, panel()->height() - 10));
  QTest::mouseClick(panel()->header(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_TRUE(overlays->modal());
  EXPECT_TRUE(page->presses.isEmpty()) << "the backdrop covers the page";
}

TEST_F(ModalLayerTest, ThePanelIsTheAskedWidthNarrowedToTheWindow) {
  struct Case {
    double asked;
    double window;
    double width;
  };
  // The window gives up 32 for margins: 600 leaves 568, and 552 leaves exactly the 520 asked for.
  // A window of 20 cannot spare the margins, so the panel gets all 20, and a negative request
  // becomes 0.
  for (const Case c : {Case{640, 600, 568}, Case{640, 1200, 640}, Case{520, 552, 520},
                       Case{520, 20, 20}, Case{520, 0, 0}, Case{10, 20, 10}, Case{-5, 900, 0}}) {
    SCOPED_TRACE(testing::Message() << c.asked << " in " << c.window);
    EXPECT_EQ(ModalBox::panelWidth(c.asked, c.window), c.width);
  }
  open(QSize(600, 640));
  presentBody(100, true, 640);
  EXPECT_EQ(panel()->width(), 568);
  // A 568 panel in a 600 window spans 16 to 583, and QRect rounds the middle, 299.5, down to 299.
  EXPECT_EQ(inLayer(panel()).center().x(), 300 - 1) << "centred";
  // Widening an open window must give the panel back its asked width, so the narrowed width cannot
  // have replaced the request.
  window->resize(1200, 640);
  runEvents();
  EXPECT_EQ(panel()->width(), 640);
  EXPECT_EQ(overlays->windowSize(), QSizeF(1200, 640));
}

TEST_F(ModalLayerTest, ATallBodyScrollsBetweenHeaderAndFooter) {
  open(QSize(900, 640));
  presentBody(2000);
  const QRect frame = inLayer(panel());
  EXPECT_EQ(frame.height(), 640 - 80) << "the column stops 80 short of the window";
  EXPECT_EQ(frame.top(), 40);
  EXPECT_TRUE(layer()->rect().contains(inLayer(panel()->header())));
  EXPECT_TRUE(layer()->rect().contains(inLayer(panel()->footer())));
  QScrollArea *body = panel()->body();
  EXPECT_TRUE(body->verticalScrollBar()->isVisible());
  EXPECT_GT(body->verticalScrollBar()->maximum(), 0);
  // The scroll view reaches 4 beyond its slot; the slot is what is left.
  const int slot = body->height() - 2 * ModalColumn::bodyOutset;
  const int header = panel()->header()->height();
  const int footer = panel()->footer()->height();
  // Of the panel's 560, 56 is padding, 28 above and 28 below, and two gaps of 16 separate the body
  // from header and footer. The body gets what remains.
  EXPECT_EQ(slot, 560 - 56 - header - footer - 2 * 16);
  EXPECT_EQ(inLayer(panel()->footer()).bottom(), frame.bottom() - 28);
}

TEST_F(ModalLayerTest, AShortWindowStillGivesTheBody80) {
  open(QSize(900, 200));
  presentBody(2000);
  const int slot = panel()->body()->height() - 2 * ModalColumn::bodyOutset;
  EXPECT_EQ(slot, ModalColumn::minimumBody);
  const QRect frame = inLayer(panel());
  // The room is 200 - 80 = 120, yet padding, gaps, the 36 footer and the body's 80 already come to
  // 204 before the header is added. The body keeps its minimum and the panel overflows.
  EXPECT_GT(frame.height(), 200 - 80) << "the panel grows past the room, still centred";
  // Holds when the overflow is equal at both ends: a 240 panel would run from -20 to 219, and -20
  // + 219 + 1 = 200.
  EXPECT_EQ(frame.top() + frame.bottom() + 1, 200);
}

TEST_F(ModalLayerTest, AShortBodyTakesItsOwnHeightAndNoFooterMeansOneGap) {
  open();
  presentBody(120, false);
  EXPECT_FALSE(panel()->footer());
  const QRect header = inLayer(panel()->header());
  // Takes off the 4 by which the scroll view reaches past its slot on each side, leaving the slot
  // itself.
  const QRect body = inLayer(panel()->body()).adjusted(4, 4, -4, -4);
  EXPECT_EQ(body.height(), 120);
  // The 1 makes up for the inclusive bottom: a header ending at row 67 and a body starting at 84
  // have 16 rows between them. The next check compares two bottoms and needs no such correction.
  EXPECT_EQ(body.top() - header.bottom() - 1, 16);
  EXPECT_EQ(inLayer(panel()).bottom() - body.bottom(), 28);
  EXPECT_FALSE(panel()->body()->verticalScrollBar()->isVisible());
}

TEST_F(ModalLayerTest, RetitleChangesTheHeaderAndAnAbsentDescriptionHidesTheSpecs) {
  open();
  presentForm(QStringLiteral("Import leads"));
  EXPECT_EQ(panel()->shownTitle(), QStringLiteral("Import leads"));
  EXPECT_EQ(panel()->shownDescription(),
            QStringLiteral("Name it; you can change everything later."));
  // Measured with the description showing, so the smaller height later proves that its space is
  // given up and not just left blank.
  const int before = panel()->height();
  overlays->retitle(QStringLiteral("Map columns"), std::nullopt);
  runEvents();
  EXPECT_EQ(panel()->shownTitle(), QStringLiteral("Map columns"));
  EXPECT_FALSE(panel()->shownDescription());
  EXPECT_LT(panel()->height(), before);
  overlays->retitle(QStringLiteral("Review"), QStringLiteral("<b>3</b> rows & 2 columns"));
  runEvents();
  EXPECT_EQ(panel()->shownDescription(), QStringLiteral("<b>3</b> rows & 2 columns"));
}

TEST_F(ModalLayerTest, ThePageGetsNoKeysShortcutsOrFocusWhileAModalShows) {
  open();
  page->field->setFocus();
  runEvents();
  ASSERT_EQ(QApplication::focusWidget(), page->field);
  presentForm();
  EXPECT_TRUE(panel()->isAncestorOf(QApplication::focusWidget())) << "the panel takes focus";
  EXPECT_EQ(QApplication::focusWidget(), formName.data()) << "its first field";

  // These keys are sent straight to the page's field and window, whatever has focus, so the test
  // covers more than focus having moved: the layer must also stop keys that are aimed at the page.
  QTest::keyClicks(page->field, QStringLiteral("abc"));
  QTest::keyClick(page->field, Qt::Key_Delete);
  QTest::keyClick(window.get(), Qt::Key_Delete);
  QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(page->field->text(), QString());
  EXPECT_EQ(page->deletes, 0);
  EXPECT_EQ(page->archives, 0);

  // Even a direct request for focus by the page is undone by the time events have run.
  page->field->setFocus();
  runEvents();
  EXPECT_TRUE(panel()->isAncestorOf(QApplication::focusWidget())) << "the panel takes it back";

  overlays->dismiss();
  runEvents();
  EXPECT_EQ(QApplication::focusWidget(), page->field) << "focus returns where it was";
  // The same keys work once the modal is gone, which shows that the zeros above came from the
  // blocking and not from a page that ignores them.
  QTest::keyClick(window.get(), Qt::Key_Delete);
  QTest::keyClicks(page->field, QStringLiteral("ok"));
  EXPECT_EQ(page->deletes, 1);
  EXPECT_EQ(page->field->text(), QStringLiteral("ok"));
}

TEST_F(ModalLayerTest, APanelGoingAwayNeverHandsTheKeysToThePage) {
  ThemeEnvironment::shared().setReduceMotion(false);
  open();
  page->field->setFocus();
  runEvents();
  // Counting focus arrivals catches a page field that gains the keyboard for a moment between two
  // panels, which a look at the final focus would miss.
  const int before = page->fieldFocusIns;
  presentForm();
  // Longer than a panel takes to arrive: the snapshot test below finds it settled after 0.31.
  advance(0.4);
  ASSERT_EQ(QApplication::focusWidget(), formName.data());
  auto asked = ask(*overlays);
  runEvents();
  EXPECT_EQ(QApplication::focusWidget(), layer()) << "held while the confirmation comes in";
  advance(0.4);
  panel()->defaultButton()->click();
  runEvents();
  advance(0.4);
  EXPECT_EQ(QApplication::focusWidget(), formName.data());
  EXPECT_EQ(page->fieldFocusIns, before);
  // Time is not advanced here, so the page must have its focus back without waiting for the panel
  // to finish leaving.
  overlays->dismiss();
  runEvents();
  EXPECT_EQ(QApplication::focusWidget(), page->field);
  EXPECT_EQ(page->fieldFocusIns, before + 1);
}

TEST_F(ModalLayerTest, TabStaysInsideThePanel) {
  open();
  presentForm();
  QList<QWidget *> visited;
  for (int i = 0; i < 8; ++i) {
    // Each key goes to whichever widget has focus, so every press carries on from the last. The
    // assertion below stops the test before a null widget could be sent the next key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    EXPECT_TRUE(panel()->isAncestorOf(focused)) << i;
    visited << focused;
  }
  // Without these two, focus stuck on a single widget in the panel would also pass.
  EXPECT_TRUE(visited.contains(formNote.data()));
  EXPECT_TRUE(visited.contains(panel()->closeButton()));
  for (int i = 0; i < 8; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(panel()->isAncestorOf(QApplication::focusWidget())) << i;
  }
}

TEST_F(ModalLayerTest, EscapeInAFieldClosesAForm) {
  open();
  presentForm();
  // Sent to the field and not to the panel, so the field must not keep Escape to itself.
  QTest::keyClick(formNote, Qt::Key_Escape);
  EXPECT_FALSE(overlays->modal());
}

// Follows one panel through its whole passage: hidden behind its picture on arrival, live once
// settled, hidden again on leaving, then destroyed. Before that, a first panel is dismissed by
// Escape before any time has passed.
TEST_F(ModalLayerTest, PanelsPopInAndOutFromASnapshot) {
  ThemeEnvironment::shared().setReduceMotion(false);
  open();
  presentForm();
  ModalBox *box = panel();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isHidden()) << "a grab stands in while it moves";
  EXPECT_EQ(layer()->backdropOpacity(), 0);
  EXPECT_EQ(QApplication::focusWidget(), layer());
  QTest::keyClick(layer(), Qt::Key_Escape);
  EXPECT_FALSE(overlays->modal()) << "the keyboard is the layer's while the panel comes in";

  presentForm();
  box = panel();
  // The two steps make 0.31 in total. At 0.15 the panel is still on its way with the backdrop more
  // than half in; at 0.31 it is live and its field has the keyboard.
  advance(0.15);
  EXPECT_TRUE(box->isHidden());
  EXPECT_GT(layer()->backdropOpacity(), 0.5) << "emphasized: most of the way early";
  EXPECT_LT(layer()->backdropOpacity(), 1);
  advance(0.16);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), formName.data());
  EXPECT_TRUE(layer()->isSettled());

  // A QPointer turns null when the panel is destroyed, so the checks can tell leaving from gone:
  // still there at 0.1, deleted by 0.18.
  QPointer<ModalBox> leaving = box;
  overlays->dismiss();
  runEvents();
  EXPECT_TRUE(leaving && leaving->isHidden());
  EXPECT_TRUE(layer()->isVisible());
  advance(0.1);
  EXPECT_TRUE(layer()->isVisible());
  advance(0.08);
  EXPECT_FALSE(leaving);
  EXPECT_FALSE(layer()->isVisible());
  // Mouse events pass through the layer again, so it cannot swallow clicks meant for the page.
  EXPECT_TRUE(layer()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(ModalLayerTest, AnArrivingPanelGivesItsFirstFieldTheKeyboardUnlessTheFormSaysNo) {
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first field" : "no automatic focus");
    open();
    overlays->present(QStringLiteral("Import leads"), std::nullopt, 520, [this, first] {
      auto *form = new QWidget;
      auto *rows = new QVBoxLayout(form);
      formName = new QLineEdit;
      rows->addWidget(formName);
      if (!first) {
        // Called while the form is being built, before the arriving panel picks a widget to focus.
        VtoModal::leaveFieldsUnfocused(form);
      }
      return form;
    });
    advance(0.4);
    ASSERT_TRUE(panel()->isVisible());
    // Compared with first, this checks both directions: the field must have focus in the first
    // round and must not have it in the second.
    EXPECT_EQ(QApplication::focusWidget() == formName.data(), first);
    EXPECT_TRUE(panel()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == panel())
        << "the panel holds the keyboard either way";
    overlays->dismiss();
    advance(0.4);
  }
}

// In Qt a child made under a parent whose updates are off starts with them off too. A part born
// while the panel is pictured must not be left that way, or it would stay blank on the live panel.
TEST_F(ModalLayerTest, APartMadeWhileThePanelIsPicturedStillPaints) {
  ThemeEnvironment::shared().setReduceMotion(false);
  open();
  QPointer<PartsOnResize> body;
  overlays->present(QStringLiteral("Import history"), std::nullopt, 520, [&body] {
    body = new PartsOnResize;
    return body.data();
  });
  runEvents();
  ASSERT_TRUE(body);
  EXPECT_TRUE(panel()->isHidden()) << "a picture stands in while it comes";
  ASSERT_TRUE(body->part) << "the picture made it learn its width";
  advance(0.4);
  ASSERT_TRUE(panel()->isVisible());
  EXPECT_TRUE(body->part->updatesEnabled());
  EXPECT_FALSE(body->quiet->updatesEnabled()) << "kept from painting on purpose";
}

TEST_F(ModalLayerTest, PopInStartsSmallerLowerAndClear) {
  const SnapshotLook away = PopIn::look(true);
  EXPECT_EQ(away.opacity, 0);
  EXPECT_EQ(away.scale, 0.96);
  EXPECT_EQ(away.offset, QPointF(0, 16));
  EXPECT_EQ(PopIn::look(false), SnapshotLook());
  // Halfway between 0.96 and the resting scale of 1 is 0.98, and half of the 16 offset is 8.
  const SnapshotLook half = SnapshotLook::mix(away, PopIn::look(false), 0.5);
  EXPECT_DOUBLE_EQ(half.scale, 0.98);
  EXPECT_DOUBLE_EQ(half.offset.y(), 8);
}

TEST_F(ModalLayerTest, ReplacingAModalGivesAFreshPanel) {
  open();
  presentForm(QStringLiteral("First"));
  QPointer<ModalBox> first = panel();
  // The typed text would still be there if the second form reused the first one's field. formName
  // points to the new field after the next call.
  formName->setText(QStringLiteral("typed"));
  presentForm(QStringLiteral("Second"));
  EXPECT_NE(panel(), first.data());
  EXPECT_EQ(formName->text(), QString());
  EXPECT_FALSE(first);
}

TEST_F(ModalLayerTest, TextsArePlain) {
  open();
  auto asked = std::make_unique<Asked>();
  Asked *record = asked.get();
  record->task = TaskHandle::start([this, record]() -> QCoro::Task<> {
    auto asking = overlays->confirm(
        QStringLiteral("Delete <b>R&D</b>?"), QStringLiteral("Leads of <i>R&D</i> & co go too."),
        QStringLiteral("Delete"), QStringLiteral("Cancel"), ButtonVariant::danger);
    record->answer = co_await asking;
  });
  runEvents();
  EXPECT_EQ(panel()->shownTitle(), QStringLiteral("Delete <b>R&D</b>?"));
  const auto *body = panel()->body()->findChild<TextBlock *>();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->text(), QStringLiteral("Leads of <i>R&D</i> & co go too."));
  // Closing and running events lets the coroutine finish while its record, a local of this test,
  // still exists.
  overlays->close();
  runEvents();
}

} // namespace modallayertest
