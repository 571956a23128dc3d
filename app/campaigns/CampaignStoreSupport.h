#pragma once

// What the campaign store's operations share; included by its source files only.

#include "campaigns/CampaignsPageStore.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/TaskHandle.h"
#include "overlays/host/Toasts.h"

#include <QCoroTask>

#include <expected>
#include <memory>

namespace vto {

enum class ButtonVariant;

namespace campaignstore {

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

// A toast in the app's queue; nothing without the app model (nobody would see it).
void showToast(WorkspaceSession &session, const QString &text, Toasts::Tone tone,
               std::optional<Toasts::Action> action = std::nullopt);

// Asks through the app's overlays. Without the app model nobody could answer, so the
// question counts as refused.
QCoro::Task<bool> askToConfirm(std::shared_ptr<WorkspaceSession> session, QString title,
                               QString body, QString confirmLabel, ButtonVariant tone);

// The service refused an edit made on an older version of the record.
bool isVersionConflict(const APIError &error);

// `text` without the given characters at either end.
QString trimEnds(const QString &text, QStringView characters);

} // namespace campaignstore
} // namespace vto
