#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QDate>
#include <QWidget>

class QDateEdit;

namespace vto {

class Clock;

// A calendar date in the text field's look, with the calendar pop-up to pick it from. Its label
// is not drawn but named for accessibility. No day after today by `clock` in the user's zone can
// be taken. The date belongs to the caller: `dateChanged` is sent when the pop-up picks a day or
// editing ends on a new one, never at each keystroke, so one change is one report; `setDate`
// reports nothing.
class VtoDateField final : public QWidget {
  Q_OBJECT

public:
  static constexpr int fieldWidth = 130;

  VtoDateField(const QString &label, QDate date, const Clock &clock, QWidget *parent = nullptr);

  QDate date() const { return date_; }
  void setDate(QDate date);
  // Today by the clock: the last day the field takes.
  QDate maximumDate() const;

  // The editor inside, for tests and callers that need its keys.
  QDateEdit *editor() const { return editor_; }

signals:
  void dateChanged(QDate date);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void commit();
  void refreshMaximum();
  void stateChanged();
  void applyScheme();

  const Clock &clock_;
  QDate date_;
  QDateEdit *editor_;
  bool focused_ = false;
  bool hovered_ = false;
  AnimatedValue border_;
  int appliedScheme_ = -1;
};

} // namespace vto
