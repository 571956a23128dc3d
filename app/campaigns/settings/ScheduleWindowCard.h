#pragma once

#include "models/campaigns/CampaignSchedule.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace vto {

class TextBlock;
class VtoIconButton;
class VtoSelect;
class VtoTextField;

namespace schedulecard {
class DayChip;
}

// Edits one sending window: its name, the weekdays (kept Monday first), the half-hour start
// and end, and the time zone, with what is wrong with it written under it. It keeps no window
// of its own: each edit is `edited` with the whole new window, and the host hands the window
// back through `setWindow`. It never holds an edit back.
class ScheduleWindowCard final : public QWidget {
  Q_OBJECT

public:
  ScheduleWindowCard(const ScheduleWindow &window, bool canRemove, QWidget *parent = nullptr);
  ~ScheduleWindowCard() override;

  // "00:00", "00:30" … "23:30" and "23:59": the choices of both time selects.
  static const QList<QString> &times();

  const ScheduleWindow &window() const { return window_; }
  void setWindow(const ScheduleWindow &window);
  void setCanRemove(bool canRemove);

  // Parts, for tests.
  VtoTextField *nameField() const { return name_; }
  VtoIconButton *removeButton() const { return remove_; }
  QWidget *dayChip(int day) const;
  VtoSelect *fromSelect() const { return from_; }
  VtoSelect *toSelect() const { return to_; }
  VtoTextField *zoneField() const { return zone_; }
  TextBlock *daysMessage() const { return daysMessage_; }
  TextBlock *orderMessage() const { return orderMessage_; }
  // The zone field's text names a zone the platform knows.
  bool zoneKnown() const { return zoneKnown_; }

signals:
  void edited(const ScheduleWindow &window);
  void removeRequested();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void toggleDay(int day);
  void write(const ScheduleWindow &window);
  void render();
  QVariant timeItems(bool start) const;

  ScheduleWindow window_;
  // The zone text last checked, so the zone database is asked once per text.
  bool zoneChecked_ = false;
  QString checkedZone_;
  bool zoneKnown_ = false;
  VtoTextField *name_;
  VtoIconButton *remove_;
  QList<schedulecard::DayChip *> days_;
  VtoSelect *from_;
  VtoSelect *to_;
  VtoTextField *zone_;
  TextBlock *daysMessage_;
  TextBlock *orderMessage_;
};

} // namespace vto
