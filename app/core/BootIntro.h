#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

#include <chrono>
#include <optional>

namespace vto {

// The state of one boot intro: a backdrop with the product mark and a
// caption that covers the window while the screen behind gets ready, then
// hands the mark over to the real logo. The app model drives it; the intro's
// view draws it, sets `appeared` once it is on screen and supplies how long
// its spinner needs to come to rest.
class BootIntro : public QObject {
  Q_OBJECT

public:
  struct Flight {
    std::chrono::nanoseconds start;
    QRectF target;
  };

  BootIntro(QString caption, bool covering, std::chrono::nanoseconds now,
            QObject *parent = nullptr);

  const QString &caption() const { return caption_; }
  bool covering() const { return covering_; }
  std::chrono::nanoseconds startedAt() const { return startedAt_; }

  bool appeared() const { return appeared_; }
  void setAppeared(bool appeared);

  const std::optional<Flight> &flight() const { return flight_; }
  // Moves the flight's target without telling anyone (the view reads it on
  // its next frame).
  void retarget(const QRectF &target);

  bool landed() const { return landed_; }
  void setLanded(bool landed);

  // Opacities of the backdrop, the mark and the chrome.
  double opacity() const { return opacity_; }

  // Records where the spinner will come to rest; answers the seconds it needs.
  double settle();
  // The view tells how long its spinner needs to settle.
  void setSettleTime(double seconds) { settleTime_ = seconds; }
  double settleTime() const { return settleTime_; }

  void flyLogo(const QRectF &target, std::chrono::nanoseconds now);
  // Fades the intro: backdrop, mark and chrome to 0.
  void clear();

signals:
  void changed();

private:
  QString caption_;
  bool covering_ = false;
  std::chrono::nanoseconds startedAt_;
  bool appeared_ = false;
  std::optional<Flight> flight_;
  bool landed_ = false;
  double opacity_ = 0;
  double settleTime_ = 0;
  bool settled_ = false;
};

} // namespace vto
