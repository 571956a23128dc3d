#pragma once

#include "design/controls/VtoControl.h"

#include "session/User.h"

#include <QWidget>

namespace vto {

class RemoteImages;

// The tick mark of the workspaces card's bulk mode: a small rounded square, filled and checked
// when on; drawn at `opacity` (faint for a workspace the user may not tick).
class TickBox final : public QWidget {
  Q_OBJECT

public:
  static constexpr double side = 16;

  explicit TickBox(bool on, double opacity = 1, QWidget *parent = nullptr);

  bool isOn() const { return on_; }
  double opacity() const { return opacity_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool on_;
  double opacity_;
};

// One workspace in the opened workspaces card: in bulk mode its tick box, then its mark, name,
// "Current" badge and role. The whole row is the click target; a row the user cannot act on
// (bulk mode, a workspace not owned) keeps the arrow, has no hover fill and says why.
class WorkspaceRow final : public VtoControl {
  Q_OBJECT

public:
  WorkspaceRow(WorkspaceSummary workspace, bool current, bool bulk, bool ticked,
               RemoteImages *images, QWidget *parent = nullptr);

  static QString notOwnedTooltip() {
    return QStringLiteral("Only an owner can delete a workspace.");
  }

  const WorkspaceSummary &workspace() const { return workspace_; }
  bool isOwned() const;
  bool isActionable() const { return !bulk_ || isOwned(); }
  // The tick box; none outside bulk mode.
  TickBox *tickBox() const { return tick_; }

protected:
  void controlStateChanged() override { update(); }
  void paintEvent(QPaintEvent *event) override;

private:
  WorkspaceSummary workspace_;
  bool bulk_;
  TickBox *tick_ = nullptr;
};

} // namespace vto
