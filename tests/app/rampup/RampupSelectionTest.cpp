/*
 * Checks the selection rules on the store alone, with no page or window. The first test runs a
 * table of click sequences and compares the selected ids and the anchor, the row from which a
 * Shift click spans its range. The second test checks that selecting all follows the filter and
 * that an unchanged selection sends no signal.
 */
#include "RampupFixture.h"

namespace vto::test {
namespace rampupselectiontest {

class RampupSelectionTest : public RampupFixture {
protected:
  // Five rows: r1 and r2 warm up, r3 ramps up, r4 and r5 warm up.
  void holdFive() {
    holdRows({rampupRow("r1"), rampupRow("r2"), rampupRow("r3", "rampup"), rampupRow("r4"),
              rampupRow("r5")});
  }
};

TEST_F(RampupSelectionTest, ToggleFollowsTheAnchorRule) {
  signedIn();
  holdFive();
  struct Click {
    QString id;
    bool shift;
  };
  struct Case {
    const char *name;
    RampupFilter filter;
    QList<Click> clicks;
    QSet<QString> selected;
    std::optional<QString> anchor;
  };
  const RampupFilter all = RampupFilter::all();
  const RampupFilter warmup = RampupFilter::of(RampupWords::Phase::warmup);
  // For a range that is cleared: r1 is clicked, Shift on r5 selects r1 to r5, then Shift on r3
  // finds it selected and clears r1 to r3. That leaves r4 and r5, with the anchor still at r1.
  // When the filter hides the anchor there is no range to span, so the clicked row flips alone and
  // becomes the new anchor.
  const Case cases[] = {
      {"Shift without an anchor flips the row alone", all, {{"r3", true}}, {"r3"}, "r3"},
      {"a plain click flips and anchors", all, {{"r2", false}, {"r2", false}}, {}, "r2"},
      {"Shift from a selected to an unselected row selects the range",
       all,
       {{"r2", false}, {"r4", true}},
       {"r2", "r3", "r4"},
       "r2"},
      {"Shift upwards works alike",
       all,
       {{"r4", false}, {"r1", true}},
       {"r1", "r2", "r3", "r4"},
       "r4"},
      {"Shift on a selected row clears the range and keeps the anchor",
       all,
       {{"r1", false}, {"r5", true}, {"r3", true}},
       {"r4", "r5"},
       "r1"},
      {"an anchor the filter hides flips the row alone",
       warmup,
       {{"r3", false}, {"r5", true}},
       {"r3", "r5"},
       "r5"},
      {"a range under a filter skips hidden rows",
       warmup,
       {{"r2", false}, {"r5", true}},
       {"r2", "r4", "r5"},
       "r2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    rampup().setFilter(RampupFilter::all());
    // A fresh selection: a new store has no anchor, so the clicks run on a new session's.
    selection().setSelected({});
    rampup().setFilter(c.filter);
    // Built after the filter is set, so each sequence starts with nothing selected and no anchor
    // under the filter of its own case.
    RampupSelection fresh(rampup());
    for (const Click &click : c.clicks) {
      fresh.toggle(click.id, click.shift);
    }
    EXPECT_EQ(fresh.selected(), c.selected);
    EXPECT_EQ(fresh.anchor(), c.anchor);
  }
}

TEST_F(RampupSelectionTest, SelectAllFilteredTakesExactlyTheFilteredRows) {
  signedIn();
  holdFive();
  int changes = 0;
  QObject::connect(&selection(), &RampupSelection::selectedChanged, [&] { ++changes; });
  // "gone" matches none of the held rows, and the filter is about to hide "r3". Neither may
  // survive, which shows that selecting all replaces the selection instead of adding to it.
  selection().setSelected({"r3", "gone"});
  rampup().setFilter(RampupFilter::of(RampupWords::Phase::warmup));
  selection().selectAllFiltered();
  EXPECT_EQ(selection().selected(), (QSet<QString>{"r1", "r2", "r4", "r5"}));
  selection().selectAllFiltered();
  // Read before the filter is widened, so the last selection of all five rows is not part of this
  // count.
  EXPECT_EQ(changes, 2) << "an equal selection notifies nobody";
  rampup().setFilter(RampupFilter::all());
  selection().selectAllFiltered();
  EXPECT_EQ(selection().selected().size(), 5);
}

} // namespace rampupselectiontest
} // namespace vto::test
