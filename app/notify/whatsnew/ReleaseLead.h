#pragma once

#include "notify/Changelog.h"

#include <QWidget>

namespace vto {

// The label line under the art: "VERSION 1.2" and the date, or "NEXT UPDATE" and the pill.
// A piece of the What's New window (`WhatsNewView`).
class ReleaseLead final : public QWidget {
  Q_OBJECT

public:
  ReleaseLead(const Changelog::Release &release, bool upcoming, bool onBanner = false,
              QWidget *parent = nullptr);
};

} // namespace vto
