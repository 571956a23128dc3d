#pragma once

#include "core/AppModel.h"

#include "design/foundation/Tokens.h"
#include "overlays/widgets/Tween.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace vto {

class IntroOverlay;
class LandingLogo;
class MainShell;
class SignInView;
class WindowAccessor;

// The content of the main window, in the overlay host's content slot. By the app's phase it
// shows the boot screen (the brand backdrop with the boot mark), the sign-in screen or the main
// shell; the change between signed out and signed in cross-fades over 0.62 s. While the app
// model holds a boot intro, that intro's overlay lies above everything, a new one for each
// intro. Its own coordinates are the root space, "vto-root", in which the landing logos report
// where they sit.
//
// It also keeps its window in order: the window takes the base colour of the scheme, loses any
// tool bar, and closes itself when an older main window is already open.
class RootView final : public QWidget {
  Q_OBJECT

public:
  static constexpr const char *coordinateSpace = "vto-root";
  // The cross-fade between signed out and signed in.
  static constexpr double crossFadeSeconds = 0.62;

  explicit RootView(AppModel *model, QWidget *parent = nullptr);
  ~RootView() override;

  AppModel *model() const { return model_; }
  // The phase content shown now; the one of the phase left may still fade out above it.
  QWidget *content() const { return content_; }
  SignInView *signInView() const;
  MainShell *mainShell() const;
  // The boot screen's mark while booting.
  QWidget *bootMark() const;
  IntroOverlay *introOverlay() const { return overlay_; }
  // The fade of the content left behind is still running.
  bool isCrossFading() const;

  // The root view around `widget`, and a rectangle of `widget` in the root's coordinates.
  static QWidget *rootOf(const QWidget *widget);
  static QRectF mapToRoot(const QWidget *widget, const QRectF &rect);

  // The window's background in a scheme: the brand backdrop's base colours.
  static QColor windowColor(ColorScheme scheme);
  // Puts `window` in order (colour, no tool bar) or, when an older main window is open, closes
  // it once the current event is handled. Safe to repeat.
  static void configureWindow(QWidget *window);

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  enum class Shown { none, boot, signIn, shell };
  void follow();
  void showContent(Shown shown);
  void followIntro();
  void restack();
  QWidget *makeContent(Shown shown);

  QPointer<AppModel> model_;
  Shown shown_ = Shown::none;
  QWidget *content_ = nullptr;
  class Fade;
  Fade *fade_ = nullptr;
  IntroOverlay *overlay_ = nullptr;
  WindowAccessor *accessor_ = nullptr;
};

} // namespace vto
