#pragma once

#include "design/foundation/Palette.h"
#include "models/campaigns/CampaignStatus.h"

#include <QWidget>

namespace vto {

// A painted piece of an open campaign's header.
namespace campaignview {

// The campaign's status: a small dot and the status word, green while running.
class StatusWord final : public QWidget {
public:
  explicit StatusWord(QWidget *parent);

  void setStatus(const CampaignStatus &status);
  QString word() const { return status_.label(); }
  ThemedColor ink() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  CampaignStatus status_;
};

} // namespace campaignview
} // namespace vto
