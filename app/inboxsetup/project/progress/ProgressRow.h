#pragma once

#include "models/inboxsetup/SetupRun.h"

#include "design/foundation/AnimatedValue.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QDateTime>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QPainter;

namespace vto {

class Clock;
class CopyText;
class SelectBox;
struct SetupWord;

// One inbox of a run in the progress table: its selection mark, address, role word (staff
// only), domain, the current step's message (staff only, while it moves), a Google lock's
// countdown, the state badge and, on the first open failure of each domain, the rerun control.
// Rows at rest are painted by `paint`; the row under the pointer is this widget, drawn the same
// with the real controls in place: the selection box, the address that copies itself, the
// badge's reason and the lock's explanation as tooltips, and "Run this domain". A click on
// anything else falls through to the list.
class ProgressRow final : public QWidget {
  Q_OBJECT

public:
  // What the table decides for a row besides the row itself.
  struct Flags {
    bool selected = false;
    bool canRerun = false;
    bool staff = false;
    bool busy = false;

    friend bool operator==(const Flags &, const Flags &) = default;
  };

  // Where each cell goes; a cell the row does not show is none.
  struct Cells {
    QRectF select;
    QRectF address;
    std::optional<QRectF> role;
    QRectF domain;
    std::optional<QRectF> message;
    std::optional<QRectF> countdown;
    QRectF badge;
    std::optional<QRectF> rerun;
  };

  static constexpr double height = 36;
  static constexpr double spacing = 12;
  static constexpr double padding = 12;
  static constexpr double reserve = 26;
  // A click left of this goes to the selection.
  static constexpr double selectionEdge = 40;

  ProgressRow(SetupRow row, Flags flags, Clock &clock, QWidget *parent = nullptr);
  ~ProgressRow() override;

  const SetupRow &row() const { return row_; }
  const Flags &flags() const { return flags_; }
  SelectBox *selectBox() const { return select_; }
  CopyText *addressText() const { return address_; }
  QWidget *badgeArea() const { return badge_; }
  QWidget *countdownArea() const { return countdown_; }
  QAbstractButton *rerunButton() const { return rerun_; }
  // The pointer has just come onto the row: its hover fill fades in from `from`.
  void fadeFillIn(double from = 0);
  // How much of the hover fill shows, 0 to 1.
  double fill() const { return fill_.value(); }

  // The cells of `row` across `rect`, `now` deciding whether a lock holds.
  static Cells cells(const SetupRow &row, const Flags &flags, const QRectF &rect,
                     const QDateTime &now);
  // The hover fill across `rect`, `fill` of the way in.
  static void paintFill(QPainter &painter, const QRectF &rect, double fill, ColorScheme scheme);
  // A row at rest.
  static void paint(QPainter &painter, const QRectF &rect, const SetupRow &row, const Flags &flags,
                    const QDateTime &now, ColorScheme scheme);
  // The badge of a state: "Pending", "Setting up" (pulsing), "Connected", "Failed", "Stopped".
  static SetupWord badge(const RowState &state);
  // What the badge's tooltip says: the message of a waiting, failed or stopped row, and for
  // staff also of a row being set up; never of a connected one.
  static std::optional<QString> reason(const SetupRow &row, bool staff);

  static constexpr const char *lockHint =
      "Google locked this admin. The run tries again when the timer ends.";

signals:
  void toggled();
  void rerunRequested();

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void place();

  SetupRow row_;
  Flags flags_;
  Clock &clock_;
  SelectBox *select_ = nullptr;
  CopyText *address_ = nullptr;
  QWidget *badge_ = nullptr;
  QWidget *countdown_ = nullptr;
  QAbstractButton *rerun_ = nullptr;
  AnimatedValue fill_{1};
};

} // namespace vto
