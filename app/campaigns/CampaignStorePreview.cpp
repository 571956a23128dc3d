// The preview of an open campaign's sequence for a lead, and its test e-mails, followed until
// they were sent.

#include "campaigns/CampaignStore.h"

#include "campaigns/CampaignStoreSupport.h"

#include "api/Clock.h"
#include "models/campaigns/PreviewResponse.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "models/campaigns/StepIn.h"
#include "models/campaigns/TestEmail.h"

namespace vto {

using namespace std::chrono_literals;
using campaignstore::sendThrough;

namespace campaignstorepreview {

// Status requests after the test was sent, at most.
constexpr int statusRequestLimit = 30;
constexpr Clock::Duration statusInterval = 1s;

// Fires when either of two tokens does: the caller's, or the store's own.
class JointCancel {
public:
  JointCancel(const CancelToken &first, const CancelToken &second)
      : source_(TaskHandle::start([]() -> QCoro::Task<> { co_return; })) {
    first_ = first.onCancel([this] { source_.cancel(); });
    second_ = second.onCancel([this] { source_.cancel(); });
  }
  JointCancel(const JointCancel &) = delete;
  JointCancel &operator=(const JointCancel &) = delete;

  CancelToken token() const { return source_.token(); }

private:
  TaskHandle source_;
  CancelToken::Registration first_;
  CancelToken::Registration second_;
};

} // namespace campaignstorepreview

QCoro::Task<std::expected<PreviewResponse, APIError>>
CampaignStore::preview(std::optional<QString> leadId, CancelToken caller) {
  if (!session()) {
    co_return std::unexpected(APIError::cancelled());
  }
  PreviewBody body;
  body.leadId = std::move(leadId);
  // Only edits not yet saved go along: otherwise the service renders what it has stored.
  if (isDirty()) {
    body.steps = inputsOf(steps_);
  }
  const campaignstorepreview::JointCancel stop(caller, cancel());
  auto sending = sendThrough(session_, Requests::preview(id_, body), stop.token());
  co_return co_await sending;
}

QCoro::Task<std::expected<TestEmail, APIError>> CampaignStore::sendTest(TestEmailBody body,
                                                                        CancelToken caller) {
  auto session = this->session();
  if (!session) {
    co_return std::unexpected(APIError::cancelled());
  }
  Clock &clock = session->clock();
  session.reset();
  // Read now: the wait may outlive the store, which then stops it.
  const std::weak_ptr<WorkspaceSession> weak = session_;
  const QString id = id_;
  const campaignstorepreview::JointCancel stop(caller, cancel());

  auto sending = sendThrough(weak, Requests::testEmail(id, body), stop.token());
  auto sent = co_await sending;
  if (!sent) {
    co_return sent;
  }
  TestEmail current = std::move(*sent);
  for (int asked = 0; asked < campaignstorepreview::statusRequestLimit; ++asked) {
    if (current.isFinished()) {
      break;
    }
    if (!co_await clock.sleep(campaignstorepreview::statusInterval, stop.token())) {
      co_return std::unexpected(APIError::cancelled());
    }
    auto asking = sendThrough(weak, Requests::testEmailStatus(id, current.id), stop.token());
    auto status = co_await asking;
    if (!status) {
      co_return status; // a failed status request ends the wait
    }
    current = std::move(*status);
  }
  co_return current;
}

} // namespace vto
