#pragma once

#include "design/controls/VtoControl.h"

namespace vto {

class VtoPill;

// A painted piece of an open campaign's header.
namespace campaignview {

// "Subsequence of" the parent's name, in a brand pill that opens the parent.
class ParentLink final : public VtoControl {
public:
  explicit ParentLink(QWidget *parent);

  void setParentName(const QString &name);
  QString text() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *) override {}

private:
  VtoPill *pill_;
};

} // namespace campaignview
} // namespace vto
