#pragma once

// What the campaign store and the parts it owns share; included by their source files only.

#include "campaigns/CampaignsPageStore.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "overlays/host/Toasts.h"

#include <QCoroTask>

#include <expected>
#include <functional>
#include <memory>

namespace vto {

enum class ButtonVariant;
struct Campaign;
struct CampaignPatch;

namespace campaignstore {

// A holder that never shows the empty state: each tab tells "no rows" from its data.
template <typename T> Resource<T> *heldResource(QObject *parent) {
  return new Resource<T>([](const T &) { return false; }, parent);
}

// Sends through the session, which is not held while the request waits: a load never keeps
// a dropped session alive. Without the session: a cancellation.
template <typename T>
QCoro::Task<std::expected<T, APIError>> sendThrough(std::weak_ptr<WorkspaceSession> weak,
                                                    APIRequest<T> request, CancelToken cancel) {
  auto session = weak.lock();
  if (!session) {
    co_return std::unexpected(APIError::cancelled());
  }
  auto sending = session->send(std::move(request), std::move(cancel));
  session.reset();
  co_return co_await sending;
}

// A fetch for `Resource::load`.
template <typename T>
std::function<QCoro::Task<std::expected<T, APIError>>()>
fetchThrough(std::weak_ptr<WorkspaceSession> weak, APIRequest<T> request, CancelToken cancel) {
  return [weak = std::move(weak), request = std::move(request), cancel = std::move(cancel)] {
    return sendThrough(weak, request, cancel);
  };
}

// Patches the campaign at the version the service reports now: a fresh read of the campaign,
// then the patch with that version as the expected one. So a change made elsewhere before the
// edit is no conflict; only one between the two requests is. Either failure comes back as it
// is.
QCoro::Task<std::expected<Campaign, APIError>>
patchAtCurrentVersion(std::weak_ptr<WorkspaceSession> weak, QString id, CampaignPatch patch,
                      CancelToken cancel);

// The failure path of the loads that report: the session's error toast, while it lasts.
std::function<void(const APIError &)> reporter(std::weak_ptr<WorkspaceSession> weak);

// `text` without the given characters at either end.
QString trimEnds(const QString &text, QStringView characters);

} // namespace campaignstore
} // namespace vto
