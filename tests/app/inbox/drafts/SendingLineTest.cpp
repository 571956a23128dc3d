/*
 * Follows the label that names the latest approved draft and counts down to its sending, through a
 * skip, two approvals and an undo, with the clock moved by hand between the steps.
 */
#include "DraftsFixture.h"

#include "inbox/drafts/SendingLine.h"

namespace vto::test {
namespace sendinglinetest {

using namespace std::chrono_literals;

class SendingLineTest : public DraftsFixture {};

TEST_F(SendingLineTest, NamesTheNewestApprovalAndCountsDownWithTheTicker) {
  loadQueue({"d1", "d2", "d3"});
  QWidget host;
  auto *line = new SendingLine(&drafts(), &host);
  host.show();
  EXPECT_TRUE(line->isHidden());
  EXPECT_EQ(line->text(), "");
  drafts().skip();
  EXPECT_TRUE(line->isHidden()) << "skips do not count";
  drafts().approve(); // d2
  drain();
  EXPECT_FALSE(line->isHidden());
  EXPECT_EQ(line->text(), "Sending to t-d2@contact.io in 60s");
  clock.advance(10s);
  EXPECT_EQ(line->text(), "Sending to t-d2@contact.io in 50s");
  drafts().approve(); // d3, 10 s later
  EXPECT_EQ(line->text(), "Sending to t-d3@contact.io in 60s");
  // d2 was approved 10 s before d3, so 10 + 50 brings it to its 60 s while d3 still has 10 left.
  clock.advance(50s);
  EXPECT_EQ(drafts().done().size(), 2) << "d2 has left at 60 s, the skip stays";
  EXPECT_EQ(line->text(), "Sending to t-d3@contact.io in 10s");
  drafts().back(); // undoes d3
  EXPECT_TRUE(line->isHidden());
  EXPECT_EQ(line->text(), "");
}

} // namespace sendinglinetest
} // namespace vto::test
