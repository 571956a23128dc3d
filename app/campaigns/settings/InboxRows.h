#pragma once

#include "api/BadgeTone.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

namespace vto {

class VtoBadge;

namespace settingstab {

// The inboxes as painted rows, one line each: the tick box with the address and the display
// name, then at the trailing end "via tag", why it cannot send, the status badge and today's
// count. Only the rows in view are drawn, so a workspace of thousands of inboxes builds and
// ticks at once. A click on a row flips its tick, unless it sends through a tag.
class InboxRows final : public QWidget {
  Q_OBJECT

public:
  struct Row {
    QString id;
    QString address;
    QString displayName;
    QString reason;
    QString status;
    BadgeTone tone = BadgeTone::neutral;
    QString today;
    bool ticked = false;
    bool viaTag = false;
    friend bool operator==(const Row &, const Row &) = default;
  };

  explicit InboxRows(QWidget *parent = nullptr);
  ~InboxRows() override;

  void setRows(QList<Row> rows);
  // Repaints only the rows whose tick changed.
  void setTick(qsizetype index, bool ticked, bool viaTag);
  qsizetype count() const { return rows_.size(); }
  const Row &row(qsizetype index) const { return rows_.at(index); }
  QRect rowRect(qsizetype index) const;
  static int rowHeight();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void ticked(const QString &mailboxId, bool on);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  qsizetype rowAt(int y) const;
  void paintRow(QPainter &painter, const Row &row, const QRect &rect) const;
  // A badge widget per status and tone, drawn into the rows rather than placed in them.
  VtoBadge *stamp(const Row &row) const;

  QList<Row> rows_;
  qsizetype pressed_ = -1;
  mutable QHash<QString, VtoBadge *> stamps_;
};

} // namespace settingstab

} // namespace vto
