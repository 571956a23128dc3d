#pragma once

#include "notify/Changelog.h"

#include <QWidget>

namespace vto {

class AuthBackdrop;
class BrandMark;

// The drawn banner of a release without art: 240 high, always dark, over the animated
// backdrop, with the glows, the product mark and the release's label, title and date.
// A piece of the What's New window (`WhatsNewView`).
class Banner final : public QWidget {
  Q_OBJECT

public:
  Banner(const Changelog::Release &release, bool upcoming, QWidget *parent = nullptr);

  AuthBackdrop *backdrop() const { return backdrop_; }

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  AuthBackdrop *backdrop_ = nullptr;
  QWidget *glow_ = nullptr;
  BrandMark *mark_ = nullptr;
  QWidget *text_ = nullptr;
};

} // namespace vto
