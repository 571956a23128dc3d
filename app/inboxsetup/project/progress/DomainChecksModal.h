#pragma once

#include "models/inboxsetup/SetupRun.h"

#include "api/TaskHandle.h"
#include "design/foundation/AnimatedValue.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vto {

class AppModel;
class InboxSetupStore;
class TextBlock;
class VtoBadge;
class VtoButton;
struct DomainChecks;

// A small capsule with a mark and a word: passed, failed or not answered yet, with the hint
// (or "Not checked yet.") as its tooltip. A new answer turns the capsule from the old look to
// the new over 0.16 s.
class Tick final : public QWidget {
  Q_OBJECT

public:
  Tick(QString label, std::optional<bool> ok, QString hint, QWidget *parent = nullptr);

  const QString &label() const { return label_; }
  std::optional<bool> ok() const { return ok_; }
  void setOk(std::optional<bool> ok);
  // How far the look has turned to `ok()`: 1 at rest.
  double change() const { return change_.value(); }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString label_;
  QString hint_;
  std::optional<bool> ok_;
  // The answer the look turns from.
  std::optional<bool> was_;
  AnimatedValue change_{1};
};

// What Google and the mail servers say about one domain of a run: the domain's chip, then the
// five DNS facts and three facts of every inbox on it as ticks with their explanations, when
// it was checked, or a placeholder before the first answer, or a banner when checking failed
// with nothing held; a note when the last check failed and an older answer shows. While open
// it checks again 4 s after a good check and, after failures, 4 s doubling up to a minute;
// "Check again" checks at once. The store holds every answer; the modal only asks and reads.
class DomainChecksModal final : public QWidget {
  Q_OBJECT

public:
  // The body: before the first answer, a failure with nothing held, the sections.
  enum class Shown { placeholder, failed, sections };

  DomainChecksModal(InboxSetupStore *store, SetupRun run, QString domain, AppModel *model,
                    QWidget *parent = nullptr);
  ~DomainChecksModal() override;

  // Presents the modal titled with the domain, 520 wide.
  static void open(InboxSetupStore *store, const SetupRun &run, const QString &domain,
                   AppModel *model);

  Shown shown() const { return shown_; }
  bool isChecking() const { return checking_; }
  VtoBadge *chip() const { return chip_; }
  VtoButton *checkAgainButton() const { return again_; }
  VtoButton *doneButton() const { return done_; }
  QWidget *body() const { return body_; }
  // The footer's note, shown while an older answer stands after a failed check.
  QWidget *note() const { return note_; }
  // The ticks of the sections shown, DNS first, then each inbox's.
  QList<Tick *> ticks() const;

  void checkAgain();

private:
  void render();
  QWidget *sections(const DomainChecks &held);
  // What the sections hold besides the answers of their ticks: when only those change, the
  // ticks turn in place.
  QString shapeOf(const DomainChecks &held) const;
  // "Checked " and how long ago, or nothing before a good check.
  QString checkedLine() const;
  void setChecking(bool checking);
  QCoro::Task<> refreshLoop(CancelToken cancel);

  QPointer<InboxSetupStore> store_;
  SetupRun run_;
  QString domain_;
  QPointer<AppModel> model_;
  bool checking_ = false;
  Shown shown_ = Shown::placeholder;
  bool built_ = false;
  // The result the body shows, to tell a new one from the same one drawn again.
  QJsonObject heldJson_;
  VtoBadge *chip_ = nullptr;
  QVBoxLayout *column_ = nullptr;
  QWidget *body_ = nullptr;
  QWidget *note_ = nullptr;
  QString shape_;
  QHash<QString, Tick *> ticks_;
  QList<QString> tickOrder_;
  TextBlock *checked_ = nullptr;
  VtoButton *again_ = nullptr;
  VtoButton *done_ = nullptr;
  TaskHandle loop_;
  TaskHandle manual_;
};

} // namespace vto
