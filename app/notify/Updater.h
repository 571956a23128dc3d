#pragma once

#include "notify/UpdateController.h"

#include "core/ports/UpdaterPort.h"

#include <functional>
#include <optional>

namespace vto {

class AppModel;
struct BundleInfo;

// Mirrors the update controller in one observable state for the sidebar's update box, and
// runs the box's one action. A build whose bundle carries no update signing key has no
// controller: the box then shows only what the developer preview "VTO_UPDATE_PREVIEW" asks
// for. Scheduled updates are always shown by the app, never by the controller's window.
// Main thread only.
class Updater final : public UpdaterPort, public UpdateDelegate {
  Q_OBJECT

public:
  struct Options {
    // The developer preview's version text, when the switch is set.
    std::optional<QString> preview;
    // The bundle's public signing key, Base64 of its 32 bytes.
    std::optional<QString> publicKey;
    // Makes the controller for the key's raw bytes; called at most once, by the constructor.
    std::function<UpdateController *(Updater &updater, const QByteArray &publicKey)> makeController;
  };

  explicit Updater(Options options, QObject *parent = nullptr);
  ~Updater() override;

  // This build's updater: the preview from the user defaults and launch arguments, the
  // bundle's key and feed, the update window on the model's overlays and its toasts.
  static Updater *forApp(AppModel &model, const BundleInfo &bundle, QObject *parent = nullptr);

  UpdaterState state() const override { return state_; }
  void primaryAction() override;
  bool hasController() const override { return controller_ != nullptr; }
  bool canCheckForUpdates() const override;
  void checkForUpdates() override;

  UpdateController *controller() const { return controller_; }

  // The controller's callbacks.
  void willInstallUpdateOnQuit(const QString &version, std::function<void()> installNow) override;
  void willHandleShowingUpdate(bool handled, const QString &version) override;
  void updateSessionWillFinish() override;
  void updateSessionAbortedWithError() override;

private:
  void setState(UpdaterState state);

  UpdaterState state_;
  UpdateController *controller_ = nullptr;
  std::function<void()> installNow_;
};

} // namespace vto
