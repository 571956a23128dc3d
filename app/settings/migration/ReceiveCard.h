#pragma once

#include "models/migration/MigrationReceive.h"

#include "api/Resource.h"
#include "api/TaskHandle.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

namespace vto {

class ProgressBar;
class SkeletonLine;
class TextBlock;
class VtoBanner;
class VtoButton;
class VtoIconButton;
class WorkspaceSession;

// The receiving side of a move: this workspace's public ID and its one-time transfer code,
// which an owner or admin of the sending workspace types in there. The card shows the code in
// eight boxes with what is left of its 15 minutes, or the lock the service set after wrong
// codes, and makes a new code on request. Its countdown ticks once a second on the session's
// clock, and only while a code is live or the workspace is locked.
class ReceiveCard final : public QWidget {
  Q_OBJECT

public:
  enum class CodeState { live, expired, locked, none };

  // A code's full life, in seconds.
  static constexpr double codeLife = 900;
  static constexpr int codeColumnWidth = 340;

  explicit ReceiveCard(WorkspaceSession *session, QWidget *parent = nullptr);
  ~ReceiveCard() override;

  const Resource<MigrationReceive> &receive() const { return *receive_; }
  // The card's clock: when it was made, moved on by each tick and by a new code.
  QDateTime now() const { return now_; }
  bool making() const { return making_; }

  // What is left of the code and of the lock at `now()`; 0 when there is none or its time
  // cannot be read.
  double secondsLeft() const;
  double lockLeft() const;
  CodeState codeState() const;
  // The countdown runs.
  bool ticking() const;
  bool countdownRunning() const { return countdown_.isRunning(); }

  // The characters the boxes show, the status beside "TRANSFER CODE" and the boxes' spoken
  // label.
  QString shownCode() const;
  QString statusText() const;
  bool statusWarns() const;
  QString codeLabel() const;
  // The code as it shows and copies: the first four characters, "-" and the rest.
  static QString grouped(const QString &code);
  // The two lines "Copy ID and code" puts on the clipboard.
  static QString transferText(const MigrationReceive &receive);

  QCoro::Task<> load();
  void copyId();
  void copyIdAndCode();
  void makeNewCode();

  // The parts, for the tab and its tests.
  QWidget *idText() const { return idText_; }
  SkeletonLine *idSkeleton() const { return idSkeleton_; }
  VtoIconButton *copyIdButton() const { return copyId_; }
  TextBlock *status() const { return status_; }
  QWidget *codeBoxes() const;
  ProgressBar *bar() const { return bar_; }
  VtoBanner *lockBanner() const { return lockBanner_; }
  TextBlock *note() const { return note_; }
  VtoBanner *failure() const { return failure_; }
  VtoButton *copyButton() const { return copy_; }
  VtoButton *newButton() const { return new_; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  class Boxes;

  void setupId(QWidget *column);
  void setupCode(QWidget *column);
  void sync();
  // Restarts the countdown when `ticking()` changed since it last started.
  void keyCountdown();
  void finishNewCode(const std::expected<MigrationReceive, APIError> &answer);

  QPointer<WorkspaceSession> session_;
  Resource<MigrationReceive> *receive_;
  QDateTime now_;
  bool making_ = false;
  std::optional<bool> countdownKey_;
  TaskHandle loading_;
  TaskHandle countdown_;

  QWidget *idText_ = nullptr;
  SkeletonLine *idSkeleton_ = nullptr;
  VtoIconButton *copyId_ = nullptr;
  TextBlock *status_ = nullptr;
  Boxes *boxes_ = nullptr;
  ProgressBar *bar_ = nullptr;
  VtoBanner *lockBanner_ = nullptr;
  TextBlock *note_ = nullptr;
  VtoBanner *failure_ = nullptr;
  VtoButton *copy_ = nullptr;
  VtoButton *new_ = nullptr;
};

} // namespace vto
