#pragma once

#include "notify/Changelog.h"

#include <QWidget>

namespace vto {

// One earlier release: version and date beside its title and changes.
// A piece of the What's New window (`WhatsNewView`).
class Earlier final : public QWidget {
  Q_OBJECT

public:
  Earlier(const Changelog::Release &release, bool first, QWidget *parent = nullptr);

  const Changelog::Release &release() const { return release_; }
  bool isFirst() const { return first_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  Changelog::Release release_;
  bool first_;
};

} // namespace vto
