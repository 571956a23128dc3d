#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class Overlays;
class ProgressBar;
class TextBlock;
class UpdateController;
class VtoButton;

// The update window of a check the user asked for: what the check found, the download's
// progress and why it failed, with "Later" and "Restart to install" or "Download". It follows
// the controller's session and closes when the session ends; closing it ends the session.
class UpdateModal final : public QWidget {
  Q_OBJECT

public:
  static constexpr double width = 420;

  // Shows the window for the controller's open session, replacing any modal on screen.
  static void present(Overlays &overlays, UpdateController &controller);

  UpdateModal(Overlays &overlays, UpdateController &controller, QWidget *parent = nullptr);
  ~UpdateModal() override;

  QString message() const;
  VtoButton *laterButton() const { return later_; }
  VtoButton *actionButton() const { return action_; }
  ProgressBar *progress() const { return progress_; }

private:
  void follow();
  bool onScreen() const;
  // Ends the session once and stops following it and the overlays.
  void letGo();

  QPointer<Overlays> overlays_;
  QPointer<UpdateController> controller_;
  TextBlock *message_;
  ProgressBar *progress_;
  VtoButton *later_;
  VtoButton *action_;
  bool gone_ = false;
};

} // namespace vto
