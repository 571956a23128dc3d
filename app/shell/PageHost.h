#pragma once

#include "shell/PageRoutes.h"

#include "overlays/widgets/Tween.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPainterPath;

namespace vto {

class AppModel;
class WorkspaceSession;

// Shows one page view at a time and moves between them. A new identity makes a new view
// through the routing table: the old one fades out over 0.12 s while the new one fades in,
// rises 14 points and grows from 99.2 % over 0.32 s (a plain cross-fade under reduce motion).
// The views themselves never move: a veil above them draws pictures of both while they change,
// and the old view is deleted, with its work, when its fade ends. The keyboard, when it is in
// the old view, goes to the new one. Until the app's content
// enters, the area shows its bare surface; then the page rises 12 points into place and fades
// in, 0.54 s later, over 0.76 s.
class PageHost final : public QWidget {
  Q_OBJECT

public:
  // The veil lies in `veilParent`, over this host, and fills `surface` (in its coordinates)
  // with the page colour before drawing the pictures.
  PageHost(AppModel *model, QWidget *veilParent, std::function<QPainterPath()> surface,
           QWidget *parent = nullptr);
  ~PageHost() override;

  // Shows the page of `id` (none: nothing).
  void showPage(const std::optional<PageIdentity> &id, WorkspaceSession *session);
  // Whether the app's content has entered; hidden at once, shown with the entry.
  void setEntered(bool entered);

  const std::optional<PageIdentity> &identity() const { return identity_; }
  QWidget *page() const { return page_; }
  // The page leaving, until its fade ends.
  QWidget *leaving() const { return leaving_; }
  QWidget *veil() const;
  // Something is still moving (or the content has not entered).
  bool isVeiled() const;
  // Ends what has run its course: the leaving page goes once its fade ends, the veil once
  // nothing moves.
  void advance();

  // How the entering page looks at progress p of its transition.
  struct Look {
    double opacity = 1;
    double scale = 1;
    double offset = 0; // points down
  };
  enum class Entering { none, pageIn, fade, entry };
  static Look lookAt(Entering kind, double p);

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  class Veil;
  void startEntering(Entering kind);
  void dropLeaving();

  QPointer<AppModel> model_;
  std::optional<PageIdentity> identity_;
  QPointer<QWidget> page_;
  QPointer<QWidget> leaving_;
  Veil *veil_ = nullptr;
  bool entered_ = true;
};

} // namespace vto
