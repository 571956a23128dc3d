#pragma once

#include "notify/Changelog.h"

#include <QWidget>

namespace vto {

// The featured release: art, label line and summary (or the drawn banner), then its changes.
// A piece of the What's New window (`WhatsNewView`).
class Feature final : public QWidget {
  Q_OBJECT

public:
  Feature(const Changelog::Release &release, bool upcoming, QWidget *parent = nullptr);

  const Changelog::Release &release() const { return release_; }
  bool isUpcoming() const { return upcoming_; }

private:
  Changelog::Release release_;
  bool upcoming_;
};

} // namespace vto
