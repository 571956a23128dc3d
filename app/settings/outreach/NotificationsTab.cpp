/*
 * Builds a card of switches on top of the store's notification preferences. The constructor
 * creates the switches, listens for the store's change signal, starts a load and then calls sync()
 * once for the state before the load ends. A click does not change any state kept here: it asks
 * the store to save, and sync() copies the store's preferences back to the switches when the store
 * reports a change.
 */
#include "settings/outreach/NotificationsTab.h"

#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/VtoCard.h"
#include "design/controls/VtoToggle.h"

#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double notificationsTabPadding = 24;
constexpr int notificationsTabSpacing = 16;

// Any mode other than "instant" shows as off.
bool notificationsTabIsOn(const QString &mode) {
  return mode == QStringLiteral("instant");
}

} // namespace

NotificationsTab::NotificationsTab(SettingsStore *store, QWidget *parent)
    : QWidget(parent), store_(store) {
  // The switches must exist before anything can call sync(), which uses positiveReplies_ without a
  // null test.
  setupCard();
  if (store_) {
    connect(store_, &SettingsStore::notificationPrefsChanged, this, &NotificationsTab::sync);
    QPointer<SettingsStore> held = store_;
    load_ = TaskHandle::start([held](CancelToken cancel) -> QCoro::Task<> {
      if (!held) {
        co_return;
      }
      auto loading = held->loadPrefs(std::move(cancel));
      co_await loading;
    });
  }
  sync();
}

NotificationsTab::~NotificationsTab() = default;

void NotificationsTab::setupCard() {
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(notificationsTabSpacing);

  positiveReplies_ =
      new VtoToggle(QStringLiteral("Positive replies"),
                    QStringLiteral("Interested, meeting booked and your other positive reply "
                                   "labels."),
                    false, true, content);
  column->addWidget(positiveReplies_);
  connect(positiveReplies_, &VtoToggle::clicked, this, [this](bool on) {
    if (store_) {
      // The task captures the guarded store pointer and not the tab, so it can finish after the
      // tab is gone. The argument left as nullopt is the preference this switch does not touch.
      store_->run([store = store_, on](CancelToken) -> QCoro::Task<> {
        if (store) {
          auto saving = store->savePrefs(on, std::nullopt);
          co_await saving;
        }
      });
    }
  });

  // The role is read once, while the card is built. Below admin, or without a session,
  // accountErrors_ stays null, which sync() tests for.
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  if (session != nullptr && session->workspace().role.atLeast(Role::admin)) {
    accountErrors_ =
        new VtoToggle(QStringLiteral("Account errors"),
                      QStringLiteral("An email account disconnects, gets suspended or can\u2019t "
                                     "send."),
                      false, true, content);
    column->addWidget(accountErrors_);
    connect(accountErrors_, &VtoToggle::clicked, this, [this](bool on) {
      if (store_) {
        store_->run([store = store_, on](CancelToken) -> QCoro::Task<> {
          if (store) {
            auto saving = store->savePrefs(std::nullopt, on);
            co_await saving;
          }
        });
      }
    });
  }

  auto *card = new VtoCard(
      QStringLiteral("Notifications"),
      QStringLiteral("Just for you, in this workspace. The app\u2019s launcher icon counts "
                     "positive replies from the last two weeks that you haven\u2019t read."),
      false, notificationsTabPadding, content, this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(card);
}

void NotificationsTab::sync() {
  const std::optional<NotificationPrefs> prefs =
      store_ ? store_->notificationPrefs() : std::nullopt;
  // Until preferences are there, a switch is both off and disabled, so "off" is not yet an answer
  // the user could act on.
  positiveReplies_->setOn(prefs && notificationsTabIsOn(prefs->positiveReplies));
  positiveReplies_->setEnabled(prefs.has_value());
  if (accountErrors_ != nullptr) {
    accountErrors_->setOn(prefs && notificationsTabIsOn(prefs->accountErrors));
    accountErrors_->setEnabled(prefs.has_value());
  }
}

} // namespace vto
