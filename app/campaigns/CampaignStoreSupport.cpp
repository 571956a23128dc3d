#include "campaigns/CampaignStoreSupport.h"

#include "design/controls/VtoButtonStyle.h"
#include "overlays/host/Overlays.h"

namespace vto::campaignstore {

std::function<void(const APIError &)> reporter(std::weak_ptr<WorkspaceSession> weak) {
  return [weak = std::move(weak)](const APIError &error) {
    if (auto session = weak.lock()) {
      session->reportAPIError(error);
    }
  };
}

void showToast(WorkspaceSession &session, const QString &text, Toasts::Tone tone,
               std::optional<Toasts::Action> action) {
  if (AppModel *app = session.app()) {
    app->toasts()->show(text, tone, std::move(action));
  }
}

QCoro::Task<bool> askToConfirm(std::shared_ptr<WorkspaceSession> session, QString title,
                               QString body, QString confirmLabel, ButtonVariant tone) {
  QPointer<AppModel> app = session->app();
  session.reset();
  if (app.isNull()) {
    co_return false;
  }
  auto asking = app->overlays()->confirm(std::move(title), std::move(body), std::move(confirmLabel),
                                         QStringLiteral("Cancel"), tone);
  co_return co_await asking;
}

QString trimEnds(const QString &text, QStringView characters) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && characters.contains(text.at(start))) {
    ++start;
  }
  while (end > start && characters.contains(text.at(end - 1))) {
    --end;
  }
  return text.mid(start, end - start);
}

} // namespace vto::campaignstore
