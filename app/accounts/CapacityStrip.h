#pragma once

#include "models/mailboxes/Mailbox.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace vto {

class SkeletonLine;

// The figures of the capacity strip over the listed mailboxes ("pool" ones left out by the
// caller). Sums of the service's counts stop at the ends of the 64-bit range.
struct StripFigures {
  qint64 total = 0;
  qint64 connected = 0;
  qint64 sent = 0;
  qint64 capacity = 0;
  qint64 healthy = 0;
  qint64 attention = 0;
  qint64 ready = 0;

  static StripFigures of(const QList<Mailbox> &rows);

  friend bool operator==(const StripFigures &, const StripFigures &) = default;
};

// One summary card of the strip: a caption, the figure (and "/ {of}" after it), and a line
// under it in the danger colour when asked. While loading, a placeholder bar stands in for
// the figures and the line is blank, so the card keeps its height.
class StripCard final : public QWidget {
  Q_OBJECT

public:
  StripCard(QString label, QString value, std::optional<QString> of, QString detail, bool loading,
            bool danger, QWidget *parent = nullptr);
  ~StripCard() override;

  void set(QString value, std::optional<QString> of, QString detail, bool loading, bool danger);

  const QString &label() const { return label_; }
  const QString &value() const { return value_; }
  const std::optional<QString> &of() const { return of_; }
  const QString &detail() const { return detail_; }
  bool loading() const { return loading_; }
  bool danger() const { return danger_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void placeSkeleton();

  QString label_;
  QString value_;
  std::optional<QString> of_;
  QString detail_;
  bool loading_;
  bool danger_;
  SkeletonLine *skeleton_;
};

// The four cards at the top of the accounts page, on a grid of at most four columns at least
// 150 points wide with full rows only: four in a row, two by two, or one under another.
class CapacityStrip final : public QWidget {
  Q_OBJECT

public:
  explicit CapacityStrip(QWidget *parent = nullptr);
  ~CapacityStrip() override;

  void setFigures(const StripFigures &figures, bool loading);
  QList<StripCard *> cards() const { return cards_; }

private:
  QList<StripCard *> cards_;
};

} // namespace vto
