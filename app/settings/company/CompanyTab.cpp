/*
 * Shows one company profile and keeps it current. Loads, polls, a started research and the profile
 * card's callbacks all bring their answers to company_, whose state changes run sync; sync then
 * fills the cards from the held profile, or shows the skeleton or the error state when there is
 * none. sync also ends in followPoll, so polling starts and stops with the profile's research
 * state, while showEvent and hideEvent tie it to visibility. The load and the poll end with the
 * tab's visibility, but a started research runs in the settings store and isn't cancelled by
 * hiding.
 */
#include "settings/company/CompanyTab.h"

#include "settings/ActionCard.h"

#include "settings/SettingsStore.h"
#include "settings/company/CompanyFindings.h"
#include "settings/company/CompanyFindingsRules.h"
#include "settings/company/CompanyProfileCard.h"
#include "settings/company/OpportunityValueCard.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/company/RequestsCompany.h"
#include "overlays/menus/TooltipModifier.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QVBoxLayout>

#include <initializer_list>

namespace vto {

namespace {

constexpr int companyTabSpacing = 20;
constexpr double companyTabPadding = 24;
constexpr int companyTabLineSpacing = 8;
constexpr int companyTabSkeletonSpacing = 12;
constexpr double companyTabSkeletonHeight = 14;

const QString researchRunningStatus = QStringLiteral("running");
const QString researchQueuedStatus = QStringLiteral("queued");
const QString researchDoneStatus = QStringLiteral("done");
const QString researchFailedStatus = QStringLiteral("failed");
const QString researchIdleStatus = QStringLiteral("idle");

// A status outside the four named ones is neutral, matching badgeText, which calls it "Not
// started".
BadgeTone companyBadgeTone(const QString &status) {
  if (status == researchQueuedStatus || status == researchRunningStatus) {
    return BadgeTone::info;
  }
  if (status == researchDoneStatus) {
    return BadgeTone::success;
  }
  if (status == researchFailedStatus) {
    return BadgeTone::danger;
  }
  return BadgeTone::neutral;
}

VtoCard *companySkeletonCard(std::initializer_list<double> fractions) {
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(companyTabSkeletonSpacing);
  for (const double fraction : fractions) {
    column->addWidget(new SkeletonLine(fraction, companyTabSkeletonHeight));
  }
  return new VtoCard(std::nullopt, std::nullopt, false, companyTabPadding, content);
}

} // namespace

CompanyTab::CompanyTab(WorkspaceSession *session, SettingsStore *store, QWidget *parent)
    : QWidget(parent), session_(session), store_(store),
      company_(new Resource<CompanyProfile>([](const CompanyProfile &) { return false; }, this)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(companyTabSpacing);

  // The placeholder goes in before the cards and the stretch after them, so whichever is visible
  // sits at the top. setupCards adds to this widget's layout, which therefore has to exist first.
  placeholder_ = new QWidget;
  auto *skeletons = new QVBoxLayout(placeholder_);
  skeletons->setContentsMargins(0, 0, 0, 0);
  skeletons->setSpacing(companyTabSpacing);
  skeletons->addWidget(companySkeletonCard({0.5, 0.8, 0.7}));
  skeletons->addWidget(companySkeletonCard({0.6, 0.9}));
  column->addWidget(placeholder_);
  setupCards();
  column->addStretch(1);

  connect(company_, &ResourceBase::stateChanged, this, &CompanyTab::sync);
  connect(company_, &ResourceBase::refreshingChanged, this, &CompanyTab::sync);
  if (store_) {
    // The value card depends on the store's workspace record, so its arrival has to run sync too.
    connect(&store_->workspace(), &ResourceBase::stateChanged, this, &CompanyTab::sync);
  }
  sync();
}

CompanyTab::~CompanyTab() = default;

void CompanyTab::setupCards() {
  cards_ = new QWidget;
  auto *stack = new QVBoxLayout(cards_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(companyTabSpacing);
  QPointer<CompanyTab> self(this);
  // The card's callbacks can be called from store work that is still running after the tab has
  // gone, hence the guarded pointer instead of a plain this.
  profileCard_ = new CompanyProfileCard(
      session_, store_, canEdit(),
      [self](const CompanyProfile &profile) {
        if (self) {
          self->replace(profile);
        }
      },
      [self]() -> QCoro::Task<> {
        if (self) {
          auto refreshing = self->refresh();
          co_await refreshing;
        }
      });
  stack->addWidget(profileCard_);
  // Cards stack in the order they are added: profile, research, findings. sync appends the value
  // card later, so it comes last.
  setupResearchCard(cards_);
  findings_ = new CompanyFindings;
  stack->addWidget(findings_);
  layout()->addWidget(cards_);
}

void CompanyTab::setupResearchCard(QWidget *cards) {
  auto *content = new QWidget;
  auto *lines = new QVBoxLayout(content);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(companyTabLineSpacing);
  researchLine_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted),
                                true, Qt::AlignLeft | Qt::AlignTop);
  researchError_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted),
                                 true, Qt::AlignLeft | Qt::AlignTop);
  lines->addWidget(researchLine_);
  lines->addWidget(researchError_);

  auto *actions = new QWidget;
  auto *row = new QHBoxLayout(actions);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(companyTabLineSpacing);
  badge_ = new VtoBadge(QString(), BadgeTone::neutral, true);
  row->addWidget(badge_, 0, Qt::AlignVCenter);
  if (canEdit()) {
    // Readers get no button at all; researchButton_ stays null for them and sync checks for that.
    researchButton_ = new VtoButton(QStringLiteral("Start research"), std::nullopt,
                                    ButtonVariant::secondary, ButtonSize::sm);
    row->addWidget(researchButton_, 0, Qt::AlignVCenter);
    connect(researchButton_, &VtoButton::clicked, this, &CompanyTab::startResearch);
  }
  researchCard_ = new ActionCard(QStringLiteral("Research"), std::nullopt, actions, content);
  cards->layout()->addWidget(researchCard_);
}

bool CompanyTab::canEdit() const {
  return session_ && session_->workspace().role.atLeast(Role::admin);
}

bool CompanyTab::isResearching() const {
  const CompanyProfile *held = company_->value();
  return held != nullptr && held->isResearching();
}

void CompanyTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A window that is restored after being minimised sends another show event, but onScreen_ is
  // still true then, so the profile isn't loaded again.
  if (!onScreen_) {
    onScreen_ = true;
    load();
    followPoll();
  }
}

void CompanyTab::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // Spontaneous hide events come from the window system, such as minimising. Only a hide from
  // within the application, such as switching tabs, stops the load and the poll.
  if (!event->spontaneous()) {
    onScreen_ = false;
    load_.cancel();
    poll_.cancel();
  }
}

void CompanyTab::load() {
  QPointer<WorkspaceSession> session = session_;
  Resource<CompanyProfile> *company = company_;
  load_ = TaskHandle::start([session, company](CancelToken cancel) -> QCoro::Task<> {
    auto loading = company->load(
        [session, cancel]() -> QCoro::Task<std::expected<CompanyProfile, APIError>> {
          if (!session) {
            // With no session there is nothing to send through, so the load ends with a cancelled
            // error.
            co_return std::unexpected(APIError::cancelled());
          }
          auto sending = session->send(Requests::company(), cancel);
          co_return co_await sending;
        },
        [session](const APIError &error) {
          if (session) {
            session->report(error);
          }
        });
    co_await loading;
  });
}

void CompanyTab::startResearch() {
  // A second start is refused both while the request is on its way (starting_) and once the held
  // profile reports a research under way.
  if (starting_ || isResearching() || session_.isNull() || store_.isNull()) {
    return;
  }
  // Set before the request and followed by sync, so the button shows its loading state at once.
  starting_ = true;
  sync();
  QPointer<CompanyTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  store_->run([self, session](CancelToken) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto sending = session->send(Requests::startCompanyResearch());
    auto answer = co_await sending;
    if (!answer && session) {
      session->report(answer.error());
    }
    if (!self) {
      co_return;
    }
    if (answer) {
      // The new profile goes in before starting_ is cleared. If it reports a queued or running
      // research, isResearching already refuses another start when the flag drops.
      self->replace(*answer);
    }
    self->starting_ = false;
    self->sync();
  });
}

// Takes no cancel token, so hiding the tab doesn't stop it. The tab is checked again after the
// wait because it may have gone before the answer came.
QCoro::Task<> CompanyTab::refresh() {
  QPointer<CompanyTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  if (!session) {
    co_return;
  }
  auto sending = session->send(Requests::company());
  auto answer = co_await sending;
  if (self && answer) {
    self->replace(*answer);
  }
}

// Overwrites the held profile as a whole, so the latest answer to arrive wins.
void CompanyTab::replace(const CompanyProfile &profile) {
  company_->update([&](CompanyProfile &held) { held = profile; });
}

void CompanyTab::followPoll() {
  // The poll runs exactly while the tab is on screen and the research is under way; each
  // fetch waits 3 s after the previous answer.
  const bool wanted = onScreen_ && isResearching();
  // Nothing to do when the poll is already as wanted. That lets sync call this freely: a call 2 s
  // into the wait leaves the running poll alone instead of starting the 3 s over.
  if (wanted == poll_.isRunning()) {
    return;
  }
  if (!wanted) {
    poll_.cancel();
    return;
  }
  QPointer<CompanyTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  poll_ = TaskHandle::start([self, session](CancelToken cancel) -> QCoro::Task<> {
    while (!cancel.isCancelled()) {
      if (!self || !session) {
        co_return;
      }
      // The wait comes first, since the profile that started the poll has only just arrived. The
      // tab and the session are checked again because either may have gone during the sleep.
      if (!co_await session->clock().sleep(pollEvery, cancel) || !self || !session) {
        co_return;
      }
      auto sending = session->send(Requests::company(), cancel);
      auto answer = co_await sending;
      // An answer that arrives after cancelling is dropped.
      if (!self || cancel.isCancelled()) {
        co_return;
      }
      // A failed fetch is passed over without a report and the loop tries again after the next
      // wait. When a new profile ends the research, followPoll cancels this task and the loop
      // condition stops it.
      if (answer) {
        self->replace(*answer);
      }
    }
  });
}

QString CompanyTab::badgeText(const QString &status) {
  if (status == researchQueuedStatus) {
    return QStringLiteral("Queued");
  }
  if (status == researchRunningStatus) {
    return QStringLiteral("Researching");
  }
  if (status == researchDoneStatus) {
    return QStringLiteral("Done");
  }
  if (status == researchFailedStatus) {
    return QStringLiteral("Failed");
  }
  return QStringLiteral("Not started");
}

// The order of the cases decides the line. A running research hides the previous result, and a
// failed one shows its error even when researchedAt still holds the date of an earlier run.
QString CompanyTab::researchLine(const CompanyProfile &profile) {
  if (profile.isResearching()) {
    return QStringLiteral("Reading your website, blog articles and social profiles. This takes "
                          "a minute or two.");
  }
  if (profile.researchStatus == researchFailedStatus) {
    return profile.researchError.value_or(
        QStringLiteral("The research didn\u2019t finish. Try again."));
  }
  // A missing or unreadable date falls through to the lines for a company not yet researched,
  // which depend on whether a website is set.
  if (const std::optional<QDateTime> at = PlatformDate::parse(profile.researchedAt)) {
    return QStringLiteral("Last researched ") + Format::dayMonthYear(*at) + QStringLiteral(" at ") +
           Format::timeOfDay(*at);
  }
  if (profile.website) {
    return QStringLiteral("We read your website, blog and social profiles, then write your "
                          "company summary.");
  }
  return QStringLiteral("Add your website first.");
}

void CompanyTab::sync() {
  const CompanyProfile *held = company_->value();
  const std::optional<APIError> failure = company_->error();
  // Without a profile the cards stay hidden, and an error takes precedence over the skeleton. Once
  // a profile is held, this branch is skipped, so a later failed load leaves the cards showing.
  if (held == nullptr) {
    cards_->hide();
    if (failure) {
      if (error_ == nullptr) {
        // Built on the first failure and reused afterwards, so retry is connected once. Index 0
        // puts it above the placeholder and the cards.
        error_ = new VtoErrorState(QStringLiteral("Couldn\u2019t load the company"), *failure);
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, error_);
        connect(error_, &VtoErrorState::retry, this, &CompanyTab::load);
      } else {
        error_->setError(*failure);
      }
      // During a retry the error stays in view and shows that it is retrying.
      error_->setRetrying(company_->refreshing());
      error_->show();
      placeholder_->hide();
    } else {
      if (error_ != nullptr) {
        error_->hide();
      }
      placeholder_->show();
    }
    // With no profile isResearching is false, so this stops a poll that is still running.
    followPoll();
    return;
  }
  if (error_ != nullptr) {
    error_->hide();
  }
  placeholder_->hide();
  cards_->show();
  profileCard_->setCompany(*held);

  const QString &status = held->researchStatus;
  badge_->setText(badgeText(status));
  badge_->setTone(companyBadgeTone(status));
  badge_->setPulse(held->isResearching());
  vtoTooltip(badge_,
             status == researchFailedStatus ? held->researchError.value_or(QString()) : QString(),
             TooltipPlacement::top);
  if (researchButton_ != nullptr) {
    researchButton_->setTitle(status == researchIdleStatus ? QStringLiteral("Start research")
                                                           : QStringLiteral("Research again"));
    researchButton_->setLoading(starting_);
    // Research reads the website, so the button stays disabled until the profile has one, and also
    // while a research is under way.
    researchButton_->setEnabled(!held->isResearching() && held->website.has_value());
  }
  researchLine_->setText(researchLine(*held));
  // A finished research can still carry an error, which gets its own line under the date. For a
  // failed one, researchLine already shows the error, so this line stays hidden to avoid saying it
  // twice.
  const bool secondLine = status == researchDoneStatus && held->researchError.has_value();
  researchError_->setText(secondLine ? *held->researchError : QString());
  researchError_->setVisible(secondLine);

  findings_->setCompany(*held);

  const bool hasRecord = store_ && store_->workspace().value() != nullptr;
  // Created once, at the first sync that finds both a profile and the workspace record. After that
  // it is only shown or hidden as the record comes and goes.
  if (hasRecord && valueCard_ == nullptr) {
    valueCard_ = new OpportunityValueCard(session_, store_, canEdit());
    cards_->layout()->addWidget(valueCard_);
  }
  if (valueCard_ != nullptr) {
    valueCard_->setVisible(hasRecord);
  }
  // Runs after each update of the cards, so a profile that has just become queued starts the poll
  // and one that is done ends it.
  followPoll();
}

} // namespace vto
