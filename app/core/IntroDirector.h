#pragma once

#include "api/TaskHandle.h"

#include <QObject>
#include <QRectF>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace vto {

class BootIntro;
class ChangeBatcher;
class Clock;

// The app model's side of the boot intro: which intro plays, the sequence of waits and changes
// that drives it, and the three entrance values through which the window stages its entrance
// and the hand-off of the logo (`entryIn`, `logoWords`, `logoHidden`), with the box of the logo
// the intro's mark lands on.
//
// Its values are observed as the app model's own: every change goes through the model's change
// batching. Times come from the model's clock, so a test's manual clock drives the whole
// sequence. The running sequence ends with the director.
class IntroDirector final : public QObject {
  Q_OBJECT

public:
  // `screenReady` says whether the screen behind an intro may be uncovered; it is polled while
  // the intro waits, never observed.
  IntroDirector(Clock &clock, ChangeBatcher &changes, std::function<bool()> screenReady);
  ~IntroDirector() override;

  // The intro playing, none at rest.
  BootIntro *intro() const { return intro_.get(); }
  // The window's content is in its entered state.
  bool entryIn() const { return entryIn_; }
  // How far the word mark beside the logo has come in: 0 not shown, 1 fully shown.
  double logoWords() const { return logoWords_; }
  // The real logo stays hidden while the intro's mark stands in for it.
  bool logoHidden() const { return logoHidden_; }
  // Where the logo of the screen behind the intro sits; empty when none was reported. Plain.
  QRectF logoIconBox() const { return logoIconBox_; }

  // The launch intro: it covers the window from the start and waits until its view appeared.
  void startLaunch();
  // A sign-in or switch intro with `caption`. `onCover` runs once it covers the window, in one
  // batch with the entrance it resets; `after` runs once the intro ended or was cut short.
  void play(QString caption, std::function<void()> onCover, std::function<void()> after = {});
  // Ends the running intro at once and puts the entrance at rest.
  void stop();

  // Where the logo the mark lands on sits now: moves a flight under way, without telling
  // anyone (the overlay reads it every frame).
  void setLogoIconBox(const QRectF &box);
  // The logo last reported is gone with its screen: an intro must not fly to where it was.
  void forgetLogoIconBox() { logoIconBox_ = QRectF(); }

private:
  QCoro::Task<> run(BootIntro *intro, std::function<void()> onCover, CancelToken cancel);
  QCoro::Task<bool> pause(double seconds, CancelToken cancel);
  void setIntro(std::unique_ptr<BootIntro> intro);
  void setEntry(bool entryIn, double logoWords, bool logoHidden);

  Clock &clock_;
  ChangeBatcher &changes_;
  std::function<bool()> screenReady_;

  std::unique_ptr<BootIntro> intro_;
  bool entryIn_ = true;
  double logoWords_ = 1.0;
  bool logoHidden_ = false;
  QRectF logoIconBox_;
  TaskHandle task_;
};

} // namespace vto
