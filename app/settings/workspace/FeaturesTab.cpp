/*
 * Lists the workspace's features as toggles and sends each change to the service. A click changes
 * the held list at once, then the answer replaces that list or a failure restores the earlier one.
 * Changes to the list or to busy_ run sync(), which updates the error view, the loading lines, the
 * banner and the toggles. The banner names the feature the router holds as switched off, and that
 * note is dropped when the tab is hidden or destroyed.
 */
#include "settings/workspace/FeaturesTab.h"

#include "settings/ActionCard.h"
#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/FocusHold.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoToggle.h"
#include "models/settings/RequestsSettings.h"

#include <QApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int featuresTabSpacing = 20;
constexpr int featuresTabRowSpacing = 16;
constexpr double featuresTabPadding = 24;
constexpr double featuresTabSkeletonHeight = 14;
// One loading line per entry, each a fraction of the width.
constexpr double featuresTabSkeletons[] = {0.7, 0.6, 0.7};

// The key stands in when the service gives no label.
QString featuresTabName(const FeatureSwitches::Item &item) {
  return item.label.value_or(item.key);
}

// The switch's description; none for an empty line, which would still take a line's room.
std::optional<QString> featuresTabDescription(const FeatureSwitches::Item &item) {
  const QString line = FeaturesTab::statusLine(item);
  return line.isEmpty() ? std::nullopt : std::optional(line);
}

// Takes the guarded pointer as a parameter, which the coroutine's frame keeps, so nothing here
// relies on the calling lambda's captures.
QCoro::Task<> featuresTabReload(QPointer<FeaturesTab> tab) {
  if (tab) {
    auto loading = tab->load();
    co_await loading;
  }
}

} // namespace

FeaturesTab::FeaturesTab(WorkspaceSession *session, SettingsStore *store, AppModel *model,
                         QWidget *parent)
    : QWidget(parent), session_(session), store_(store), model_(model),
      list_(new Resource<FeatureSwitches>([](const FeatureSwitches &) { return false; }, this)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(featuresTabSpacing);

  banner_ = new VtoBanner(VtoBanner::Tone::warning, QString());
  column->addWidget(banner_);

  body_ = new QWidget;
  rows_ = new QVBoxLayout(body_);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(featuresTabRowSpacing);
  // The loading lines stay in the layout for good and are only hidden; the toggles are appended
  // after them.
  for (const double fraction : featuresTabSkeletons) {
    auto *line = new SkeletonLine(fraction, featuresTabSkeletonHeight);
    rows_->addWidget(line);
    skeletons_ << line;
  }
  card_ = new VtoCard(QStringLiteral("Features"),
                      QStringLiteral("Each item in the sidebar. Off hides it for everyone in this "
                                     "workspace and pauses its jobs within seconds; nothing is "
                                     "deleted."),
                      false, featuresTabPadding, body_);
  column->addWidget(card_);

  if (!mayEdit()) {
    note_ = mutedSmallText(QStringLiteral("Only admins and owners can change features."));
    column->addWidget(note_);
  }
  column->addStretch(1);

  connect(list_, &ResourceBase::stateChanged, this, &FeaturesTab::sync);
  connect(list_, &ResourceBase::refreshingChanged, this, &FeaturesTab::sync);
  // A change in the router affects only the banner, so the toggles are left alone.
  if (model_) {
    connect(model_->router(), &Router::changed, this, &FeaturesTab::syncBanner);
  }
  sync();
}

FeaturesTab::~FeaturesTab() {
  forgetOffFeature();
}

// With the description "Shared inbox", switched on and changed by Ann, this gives "Shared inbox ·
// On since ... by Ann". Without a change date, or with one that does not parse, only the
// description is returned.
QString FeaturesTab::statusLine(const FeatureSwitches::Item &item) {
  QString line = item.description.value_or(QString());
  if (!item.updatedAt || !PlatformDate::parse(item.updatedAt)) {
    return line;
  }
  line += QStringLiteral(" \u00B7 ");
  line += item.enabled ? QStringLiteral("On") : QStringLiteral("Off");
  line += QStringLiteral(" since ") + Format::when(*item.updatedAt);
  if (item.updatedBy) {
    line += QStringLiteral(" by ") + *item.updatedBy;
  }
  return line;
}

// False as well when the session has gone, which leaves the toggles disabled.
bool FeaturesTab::mayEdit() const {
  return session_ && session_->workspace().role.atLeast(Role::admin);
}

void FeaturesTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) {
    startLoad();
  }
}

void FeaturesTab::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // Minimising the window also hides the tab, but spontaneously, and then the banner's feature is
  // kept for when the window returns.
  if (!event->spontaneous()) {
    forgetOffFeature();
  }
}

void FeaturesTab::forgetOffFeature() {
  if (model_ && model_->router()->offFeature()) {
    model_->router()->setOffFeature(std::nullopt);
  }
}

void FeaturesTab::startLoad() {
  QPointer<FeaturesTab> self(this);
  loading_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
    auto loading = featuresTabReload(self);
    co_await loading;
  });
}

QCoro::Task<> FeaturesTab::load() {
  auto loading = SettingsChanges::loadReported(*list_, session_, Requests::features());
  co_await loading;
}

// Only a key that is already busy is refused, so several features can be switched at the same
// time.
void FeaturesTab::switchFeature(const FeatureSwitches::Item &item, bool on) {
  if (!store_ || !session_ || busy_.contains(item.key)) {
    return;
  }
  const QString key = item.key;
  const QString name = featuresTabName(item);
  // The whole list as it is now: a failure puts all of it back, other switches' changes
  // since included, until the next load.
  std::optional<FeatureSwitches> previous;
  if (const FeatureSwitches *held = list_->value()) {
    previous = *held;
  }
  // Shown before the service has answered, so the toggle does not jump back during the wait.
  list_->update([&](FeatureSwitches &switches) {
    for (FeatureSwitches::Item &shown : switches.items) {
      if (shown.key == key) {
        shown.enabled = on;
        break;
      }
    }
  });
  // Comes after the list change, so the sync() it triggers disables the toggle in its new
  // position.
  setBusy(key, true);

  QPointer<FeaturesTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  QPointer<AppModel> model = model_;
  // The work belongs to the store and may outlast the tab. The session, the model and the tab are
  // therefore guarded separately, and the session's part is done even without the tab.
  store_->run([self, session, model, key, name, on, previous](CancelToken) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto sending = session->send(Requests::setFeature(key, on));
    const auto answer = co_await sending;
    if (!session) {
      co_return;
    }
    if (!answer) {
      if (self && previous) {
        self->list_->update([&](FeatureSwitches &switches) { switches = *previous; });
      }
      session->report(APIError::wrap(answer.error()));
      if (self) {
        self->setBusy(key, false);
      }
      co_return;
    }
    if (self) {
      // The answer is the full set of switches, so it replaces the whole list and not just the one
      // item.
      self->list_->update([&](FeatureSwitches &switches) { switches = *answer; });
    }
    session->applyFeatureSwitches(answer->items);
    // Turning on the feature that the banner names settles the banner; turning on a different one
    // leaves it in place.
    if (on && model && model->router()->offFeature() == key) {
      model->router()->setOffFeature(std::nullopt);
    }
    session->toast(on ? name + QStringLiteral(" is on")
                      : name + QStringLiteral(" is off. Its jobs are paused and it is hidden "
                                              "from the sidebar."));
    if (self) {
      self->setBusy(key, false);
    }
  });
}

// Returns early when the set already agrees, so sync() runs only on a real change.
void FeaturesTab::setBusy(const QString &key, bool busy) {
  if (busy ? busy_.contains(key) : !busy_.contains(key)) {
    return;
  }
  if (busy) {
    busy_.insert(key);
  } else {
    busy_.remove(key);
  }
  sync();
}

void FeaturesTab::sync() {
  // Done first, because the error branch below returns early and the banner has to be right there
  // too.
  syncBanner();
  const FeatureSwitches *held = list_->value();
  if (SettingsChanges::syncErrorState(
          error_, QStringLiteral("Couldn\u2019t load features"), list_->error(), held != nullptr,
          list_->refreshing(),
          [this](VtoErrorState *error) {
            // The error view goes in just before the card, which keeps it under the banner. The
            // cast holds because the constructor gives the tab a QVBoxLayout.
            static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->indexOf(card_), error);
          },
          [this] { startLoad(); })) {
    card_->hide();
    return;
  }
  card_->show();
  for (QWidget *line : std::as_const(skeletons_)) {
    line->setVisible(held == nullptr);
  }
  if (held != nullptr) {
    syncToggles(*held);
  }
}

// Until the list has loaded, or when the item has no label, the banner shows the feature's key;
// sync() calls this again once the list arrives, and the label takes over.
void FeaturesTab::syncBanner() {
  const std::optional<QString> off =
      model_ ? model_->router()->offFeature() : std::optional<QString>();
  if (!off) {
    banner_->hide();
    return;
  }
  QString name = *off;
  if (const FeatureSwitches *held = list_->value()) {
    for (const FeatureSwitches::Item &item : held->items) {
      if (item.key == *off) {
        if (item.label) {
          name = *item.label;
        }
        break;
      }
    }
  }
  banner_->setText(name + QStringLiteral(" is switched off. Turn it on below to open it again. "
                                         "While it is off its jobs stay paused."));
  banner_->show();
}

void FeaturesTab::syncToggles(const FeatureSwitches &switches) {
  // The toggles are reused while the keys match in number and order. Held keys a, b against a new
  // a, b update in place, while a, c rebuilds them all.
  bool sameRows = toggles_.size() == switches.items.size();
  for (qsizetype i = 0; sameRows && i < toggles_.size(); ++i) {
    sameRows = toggles_[i]->property("featureKey").toString() == switches.items[i].key;
  }
  if (!sameRows) {
    // Deletes at once, which a click can bear: switchFeature() changes only an item's enabled flag
    // before it returns, so the keys still match and the clicked toggle is not deleted inside its
    // own signal.
    qDeleteAll(toggles_);
    toggles_.clear();
    for (const FeatureSwitches::Item &item : switches.items) {
      auto *toggle =
          new VtoToggle(featuresTabName(item), featuresTabDescription(item), item.enabled);
      toggle->setProperty("featureKey", item.key);
      const QString key = item.key;
      // The item is looked up by key at the time of the click, because the list may have been
      // replaced since the toggle was made.
      connect(toggle, &VtoToggle::clicked, this, [this, key, toggle](bool on) {
        if (const FeatureSwitches *held = list_->value()) {
          for (const FeatureSwitches::Item &shown : held->items) {
            if (shown.key == key) {
              switchFeature(shown, on);
              return;
            }
          }
        }
        // The feature is no longer in the list, or there is no list, so nothing is sent and the
        // toggle goes back to where it was.
        toggle->setOn(!on);
      });
      rows_->addWidget(toggle);
      toggles_ << toggle;
    }
  }
  const bool editable = mayEdit();
  // One index serves both lists, since the step above left them with the same keys in the same
  // order.
  for (qsizetype i = 0; i < toggles_.size(); ++i) {
    const FeatureSwitches::Item &item = switches.items[i];
    VtoToggle *toggle = toggles_[i];
    toggle->setLabel(featuresTabName(item));
    toggle->setDescription(featuresTabDescription(item));
    toggle->setOn(item.enabled);
    // Each toggle depends on its own key, so one running request leaves the others usable.
    const bool enabled = editable && !busy_.contains(item.key);
    // While its switch runs the toggle is off, and its focus would go to the next row: the tab
    // holds it and gives it back once the toggle takes input again.
    if (!enabled && takeFocusFrom(toggle, this)) {
      refocus_ = toggle;
    }
    toggle->setEnabled(enabled);
    if (enabled && refocus_ == toggle) {
      refocus_ = nullptr;
      // Focus is given back only if the tab still holds it; when the user has moved on in the
      // meantime, it stays where they put it.
      if (QApplication::focusWidget() == this) {
        toggle->setFocus(Qt::PopupFocusReason);
      }
    }
  }
}

} // namespace vto
