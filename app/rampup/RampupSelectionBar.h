#pragma once

#include "models/rampup/RampupItem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vto {

class AppModel;
class RampupStore;
class TextBlock;
class VtoButton;

// The strip over the ramp-up table while mailboxes are ticked: how many of the rows in view
// are ticked, and for members the actions on them: pause, resume or extend their roadmaps (one
// bulk request), give them new stages, and switch their warm-up off or on (one request per
// mailbox, one after another). Every action acts on exactly the ticked rows it counts; ticked
// rows the filter hides are neither counted nor sent. "Clear" shows for everybody.
class RampupSelectionBar final : public QWidget {
  Q_OBJECT

public:
  RampupSelectionBar(RampupStore *store, AppModel *model, QWidget *parent = nullptr);

  // The ticked rows in view split by what they can take.
  struct Counts {
    QList<RampupItem> rows;
    qsizetype running = 0;
    qsizetype paused = 0;
    qsizetype warmupOn = 0;
    qsizetype warmupOff = 0;
  };
  static Counts counts(const QList<RampupItem> &rows);

  // "3 mailboxes selected".
  QString countText() const;
  VtoButton *button(const QString &title) const;
  const QList<VtoButton *> &buttons() const { return buttons_; }

  // Switches warm-up on or off for the ticked rows whose warm-up is the other way, one
  // request after another, as work of the store's own; ends on a toast counting the ones done.
  void setWarmup(bool enabled);

  // Reads the store again.
  void showAll();
  // Draws the bar this many points below its place (negative: above), for its entrance.
  void setShift(double shift);
  double shift() const { return shift_; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  VtoButton *addButton(const QString &title, std::optional<QString> icon, int variant);
  bool canEdit() const;
  void runBulk(int action);
  void editRoadmaps();

  QPointer<RampupStore> store_;
  QPointer<AppModel> model_;
  QWidget *count_ = nullptr;
  TextBlock *number_ = nullptr;
  TextBlock *words_ = nullptr;
  QList<VtoButton *> buttons_;
  VtoButton *pause_ = nullptr;
  VtoButton *resume_ = nullptr;
  VtoButton *extend_ = nullptr;
  VtoButton *edit_ = nullptr;
  VtoButton *pauseWarmup_ = nullptr;
  VtoButton *resumeWarmup_ = nullptr;
  VtoButton *clear_ = nullptr;
  double shift_ = 0;
};

} // namespace vto
