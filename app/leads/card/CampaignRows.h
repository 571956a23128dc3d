#pragma once

#include "models/leads/Lead.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace vto {

// The enrolments, painted as a ruled list of 36-point rows: the campaign's name cut to one
// line, the step and day, and the lead's status there. Nothing in it reacts to the pointer.
class CampaignRows final : public QWidget {
  Q_OBJECT

public:
  explicit CampaignRows(QList<LeadCampaignHistory> entries, QWidget *parent = nullptr);
  static constexpr double rowHeight = 36;
  const QList<LeadCampaignHistory> &entries() const { return entries_; }
  // The name as drawn in a row of the current width.
  QString shownName(qsizetype index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  // The name's room in a row: what is left of the width after the date and badge.
  double nameWidth(qsizetype index) const;
  QList<LeadCampaignHistory> entries_;
  QList<QString> whens_;
};

} // namespace vto
