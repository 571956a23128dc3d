// The Credits tab's billing footer and its actions: checkout and the card and receipt portal in
// the browser, plan changes, cancelling and keeping the plan.
#include "settings/credits/CreditsTab.h"
#include "settings/credits/CreditsTabBodies.h"

#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "models/credits/RequestsCredits.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/ExternalLink.h"

#include <QHBoxLayout>

namespace vto {

namespace {

constexpr int creditsTabFooterSpacing = 8;

// These keys share busy_ with the plan ids, so a plan id spelled like one of them would set both
// buttons loading.
const QString creditsTabPortalKey = QStringLiteral("portal");
const QString creditsTabCancelKey = QStringLiteral("cancel");
const QString creditsTabResumeKey = QStringLiteral("resume");

VtoButton *creditsTabFooterButton(const QString &title) {
  auto *button = new VtoButton(title, std::nullopt, ButtonVariant::ghost, ButtonSize::md);
  button->setAccessibleName(title);
  return button;
}

// Loading while `key` runs, disabled while another action does.
void creditsTabSyncBusyButton(VtoButton *button, const std::optional<QString> &busy,
                              const QString &key) {
  // With no key running the button is enabled and not loading. While "portal" runs, the portal
  // button loads and stays enabled, and the cancel button is disabled.
  button->setLoading(busy == key);
  button->setEnabled(!busy || *busy == key);
}

// The plan change itself: the request and its toast; a failure goes back to the caller.
QCoro::Task<std::optional<APIError>> creditsTabChangeWork(QPointer<WorkspaceSession> session,
                                                          MonthlyPlan target, MonthlyPlan current,
                                                          QString renewal) {
  // The parameters are copies kept in the coroutine, so they outlast the press that started it.
  // The session is only watched, and without it nothing is sent.
  if (!session) {
    co_return APIError::cancelled();
  }
  auto sending = session->send(Requests::creditsPlan(target.id));
  const auto answer = co_await sending;
  if (!answer) {
    co_return answer.error();
  }
  // The session may have gone during the request; then there is no toast, but the change still
  // counts as done.
  if (session) {
    // Credits added at once win over the other two messages: 1500 reads "1,500 credits added".
    // With none added, the same plan means staying on it, and another plan means the change waits
    // for the renewal.
    if (answer->added > 0) {
      session->toast(Format::num(answer->added) + QStringLiteral(" credits added"));
    } else if (target.id == current.id) {
      session->toast(QStringLiteral("You\u2019re staying on this plan"));
    } else {
      session->toast(QStringLiteral("Your plan changes on ") + renewal);
    }
  }
  co_return std::nullopt;
}

// A request whose only news is that it was taken, and the toast that says so.
QCoro::Task<std::optional<APIError>> creditsTabSimpleWork(QPointer<WorkspaceSession> session,
                                                          APIRequest<Empty> request,
                                                          QString success) {
  if (!session) {
    co_return APIError::cancelled();
  }
  auto sending = session->send(std::move(request));
  const auto answer = co_await sending;
  if (!answer) {
    co_return answer.error();
  }
  if (session) {
    session->toast(success);
  }
  co_return std::nullopt;
}

} // namespace

// A comped workspace gets the paid wording even with checkout off, but the buttons need both a
// subscription and checkout. With both present and cancelAtPeriodEnd set, portal and keep are
// true; with checkout off both are false, whatever the subscription says.
CreditsTab::Footer CreditsTab::footer(const Credits &credits) {
  Footer out;
  out.finePrint =
      credits.checkoutOn || credits.comped
          ? QStringLiteral("Paid monthly by card. Cancel anytime. Unused credits don\u2019t carry "
                           "over.")
          : QStringLiteral("Card checkout isn\u2019t switched on yet.");
  out.portal = credits.subscription.has_value() && credits.checkoutOn;
  out.keep = out.portal && credits.subscription->cancelAtPeriodEnd;
  return out;
}

// Writes into plans_, so makePlansBody has to create that first. The fine print's text and the
// buttons' visibility are left to syncFooter.
QWidget *CreditsTab::makeFooter() {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(creditsTabFooterSpacing);
  plans_->finePrint =
      new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted), true,
                    Qt::AlignLeft | Qt::AlignVCenter);
  layout->addWidget(plans_->finePrint, 1);
  plans_->portal = creditsTabFooterButton(QStringLiteral("Cards and receipts"));
  plans_->cancel = creditsTabFooterButton(QStringLiteral("Cancel plan"));
  plans_->keep = creditsTabFooterButton(QStringLiteral("Keep plan"));
  for (VtoButton *button : {plans_->portal, plans_->cancel, plans_->keep}) {
    layout->addWidget(button, 0, Qt::AlignVCenter);
  }
  connect(plans_->portal, &VtoButton::clicked, this, &CreditsTab::openPortal);
  connect(plans_->keep, &VtoButton::clicked, this, &CreditsTab::resumePlan);
  connect(plans_->cancel, &VtoButton::clicked, this, [this] {
    if (const Credits *held = credits_->value()) {
      startCancel(renewalText(*held));
    }
  });
  return row;
}

void CreditsTab::syncFooter(const Credits &credits) {
  const Footer shown = footer(credits);
  plans_->finePrint->setText(shown.finePrint);
  plans_->portal->setVisible(shown.portal);
  // portal covers the whole group, so cancel and keep appear only with it and never together.
  plans_->cancel->setVisible(shown.portal && !shown.keep);
  plans_->keep->setVisible(shown.keep);
  creditsTabSyncBusyButton(plans_->portal, busy_, creditsTabPortalKey);
  creditsTabSyncBusyButton(plans_->cancel, busy_, creditsTabCancelKey);
  creditsTabSyncBusyButton(plans_->keep, busy_, creditsTabResumeKey);
}

TextBlock *CreditsTab::finePrint() const {
  return plans_ ? plans_->finePrint : nullptr;
}

// isVisibleTo the parent asks whether the button itself is hidden, as syncFooter sets it, so the
// answer holds even while the window or the tab is not on screen.
VtoButton *CreditsTab::portalButton() const {
  return plans_ && plans_->portal->isVisibleTo(plans_->portal->parentWidget()) ? plans_->portal
                                                                               : nullptr;
}

VtoButton *CreditsTab::cancelButton() const {
  return plans_ && plans_->cancel->isVisibleTo(plans_->cancel->parentWidget()) ? plans_->cancel
                                                                               : nullptr;
}

VtoButton *CreditsTab::keepButton() const {
  return plans_ && plans_->keep->isVisibleTo(plans_->keep->parentWidget()) ? plans_->keep : nullptr;
}

// Actions

void CreditsTab::openExternal(
    const QString &key, std::function<QCoro::Task<std::expected<CreditURL, APIError>>()> fetch) {
  // One key at a time: a press that comes while another action runs is dropped here.
  if (!store_ || busy_) {
    return;
  }
  setBusy(key);
  QPointer<CreditsTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  // The store runs the work, so it can go on without the tab; tab and session are held as
  // QPointers and tested after the wait. No reload follows, unlike in run, because the plan
  // changes in the browser and coming back to the application starts one.
  store_->run([self, session, fetch = std::move(fetch)](CancelToken) -> QCoro::Task<> {
    auto fetching = fetch();
    const auto answer = co_await fetching;
    if (answer) {
      // Service data: only a web address with a host opens; anything else opens nothing,
      // as an address that does not read does.
      openExternalLink(QUrl(answer->url, QUrl::StrictMode));
    } else if (session) {
      session->report(APIError::wrap(answer.error()));
    }
    if (self) {
      self->setBusy(std::nullopt);
    }
  });
}

// The shared course of the actions that change the plan on the service: set the key, send, report
// a failure, reload, clear the key. The work shows its own success toast, so only a failure comes
// back here.
void CreditsTab::run(const QString &key, Work work) {
  if (!store_) {
    return;
  }
  setBusy(key);
  QPointer<CreditsTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  store_->run([self, session, work = std::move(work)](CancelToken) -> QCoro::Task<> {
    auto working = work();
    const std::optional<APIError> failure = co_await working;
    if (failure && session) {
      session->report(APIError::wrap(*failure));
    }
    // The service's own state, whatever the answer was.
    if (self) {
      auto reloading = self->loadCredits();
      co_await reloading;
    }
    // Tested again, as the tab may have gone during the reload. The key is cleared last, so the
    // buttons stay held until the reload has ended; clearing it earlier would offer presses based
    // on the old plan.
    if (self) {
      self->setBusy(std::nullopt);
    }
  });
}

void CreditsTab::checkout(const MonthlyPlan &plan) {
  QPointer<WorkspaceSession> session = session_;
  // The id doubles as the busy key, which puts the loading state on that plan's card.
  const QString id = plan.id;
  openExternal(id, [session, id]() -> QCoro::Task<std::expected<CreditURL, APIError>> {
    if (!session) {
      co_return std::unexpected(APIError::cancelled());
    }
    auto sending = session->send(Requests::creditsCheckout(id));
    co_return co_await sending;
  });
}

void CreditsTab::openPortal() {
  QPointer<WorkspaceSession> session = session_;
  openExternal(creditsTabPortalKey, [session]() -> QCoro::Task<std::expected<CreditURL, APIError>> {
    if (!session) {
      co_return std::unexpected(APIError::cancelled());
    }
    auto sending = session->send(Requests::creditsPortal());
    co_return co_await sending;
  });
}

// The question and the request both run as store work. The arguments are captured by copy, because
// the references may end with the press, before an answer comes.
void CreditsTab::startPlanChange(const MonthlyPlan &target, const MonthlyPlan &current,
                                 const QString &renewal) {
  if (!store_) {
    return;
  }
  QPointer<CreditsTab> self(this);
  store_->run([self, target, current, renewal](CancelToken) -> QCoro::Task<> {
    auto changing = changePlan(self, target, current, renewal);
    co_await changing;
  });
}

// Static with a watched tab, since the tab can go while the question is open; it is tested again
// once the answer is there.
QCoro::Task<> CreditsTab::changePlan(QPointer<CreditsTab> self, MonthlyPlan target,
                                     MonthlyPlan current, QString renewal) {
  if (!self) {
    co_return;
  }
  QPointer<WorkspaceSession> session = self->session_;
  // Holds the session and plain copies but not the tab, so a request under way can finish and show
  // its toast without it.
  const Work work = [session, target, current, renewal] {
    return creditsTabChangeWork(session, target, current, renewal);
  };
  if (target.id == current.id) {
    self->run(target.id, work);
    co_return;
  }
  QPointer<AppModel> model = self->model_;
  if (!model) {
    co_return;
  }
  // Equal credits count as a downgrade, as in planButton, so the dialog agrees with the button
  // pressed. From 1,000 to 500 gives the text with the renewal day; from 500 to 1,000 gives the
  // one with today's charge.
  const bool downgrade = current.credits >= target.credits;
  const QString price = priceText(target.cents);
  const QString credits = Format::num(target.credits);
  QString title;
  QString body;
  if (downgrade) {
    title = QStringLiteral("Downgrade to ") + target.name + QStringLiteral("?");
    body = QStringLiteral("You keep this month\u2019s credits until ") + renewal +
           QStringLiteral(". After that it\u2019s ") + price + QStringLiteral(" a month with ") +
           credits + QStringLiteral(" credits.");
  } else {
    title = QStringLiteral("Upgrade to ") + target.name + QStringLiteral("?");
    body = QStringLiteral("We charge your card ") + price +
           QStringLiteral(" today, less what\u2019s left of this month. Your new month starts "
                          "today with ") +
           credits + QStringLiteral(" credits.");
  }
  auto asking = model->overlays()->confirm(
      title, body, downgrade ? QStringLiteral("Downgrade") : QStringLiteral("Upgrade"),
      QStringLiteral("Cancel"), ButtonVariant::primary);
  const bool yes = co_await asking;
  if (!yes || !self) {
    co_return;
  }
  self->run(target.id, work);
}

void CreditsTab::startCancel(const QString &renewal) {
  if (!store_) {
    return;
  }
  QPointer<CreditsTab> self(this);
  store_->run([self, renewal](CancelToken) -> QCoro::Task<> {
    auto asking = confirmCancel(self, renewal);
    co_await asking;
  });
}

QCoro::Task<> CreditsTab::confirmCancel(QPointer<CreditsTab> self, QString renewal) {
  if (!self || !self->model_) {
    co_return;
  }
  QPointer<WorkspaceSession> session = self->session_;
  auto asking = self->model_->overlays()->confirm(
      QStringLiteral("Cancel your plan?"),
      QStringLiteral("You keep your credits until ") + renewal +
          QStringLiteral(". After that they\u2019re gone and we don\u2019t charge you again."),
      QStringLiteral("Cancel plan"), QStringLiteral("Keep plan"), ButtonVariant::danger);
  const bool yes = co_await asking;
  if (!yes || !self) {
    co_return;
  }
  // Runs under the cancel key, so the footer's own button loads while the plan cards and the
  // portal button are disabled.
  self->run(creditsTabCancelKey, [session, renewal] {
    return creditsTabSimpleWork(session, Requests::creditsCancel(),
                                QStringLiteral("Your plan ends on ") + renewal);
  });
}

// Goes straight to run without a question. Once the reloaded record no longer has
// cancelAtPeriodEnd set, syncFooter puts "Cancel plan" back in place of "Keep plan".
void CreditsTab::resumePlan() {
  QPointer<WorkspaceSession> session = session_;
  run(creditsTabResumeKey, [session] {
    return creditsTabSimpleWork(session, Requests::creditsResume(),
                                QStringLiteral("You\u2019re staying on your plan"));
  });
}

} // namespace vto
