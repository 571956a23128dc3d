#pragma once

#include "shell/PageRoutes.h"

#include "design/foundation/AnimatedValue.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class AuthBackdrop;
class HeldThroughWindowMove;
class PageHost;
class ShellKeys;
class Sidebar;

// What a signed-in user sees: the still brand backdrop, the sidebar's column (260 points, or
// 72 as a rail, moving between the two over 0.32 s) and the page area, a surface rounded on
// its left that shows the page the router names and moves between pages. It holds no state of
// its own: it follows the app model, its router and the current workspace session. Its
// single-key commands work wherever nothing is typed.
class MainShell final : public QWidget {
  Q_OBJECT

public:
  static constexpr double sidebarWidth = 260;
  static constexpr double railWidth = 72;
  static constexpr double pageRadius = 22;

  explicit MainShell(AppModel *model, QWidget *parent = nullptr);
  ~MainShell() override;

  // The sidebar's column, where the sidebar lives.
  QWidget *sidebarColumn() const { return sidebarColumn_; }
  Sidebar *sidebar() const { return sidebar_; }
  // The page area and the page shown in it (none without a workspace).
  QWidget *pageArea() const;
  PageHost *pageHost() const { return pageHost_; }
  HeldThroughWindowMove *holder() const { return holder_; }
  AuthBackdrop *backdrop() const { return backdrop_; }
  ShellKeys *keys() const { return keys_; }
  // The sidebar's width now (moving while it folds).
  double columnWidth() const { return columnWidth_.value(); }

  // The identity of the page the shell shows for the model now; none without a workspace.
  std::optional<PageIdentity> identity() const;

protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void follow();
  void followScheme();
  void layoutParts();

  QPointer<AppModel> model_;
  AuthBackdrop *backdrop_ = nullptr;
  QWidget *sidebarColumn_ = nullptr;
  Sidebar *sidebar_ = nullptr;
  class PageArea;
  PageArea *pageArea_ = nullptr;
  HeldThroughWindowMove *holder_ = nullptr;
  PageHost *pageHost_ = nullptr;
  ShellKeys *keys_ = nullptr;
  AnimatedValue columnWidth_;
  bool collapsed_ = false;
  int laidWidth_ = -1;
};

} // namespace vto
