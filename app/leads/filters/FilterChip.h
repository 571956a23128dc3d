#pragma once

#include "leads/filters/LeadChips.h"

#include <QWidget>

#include <optional>

namespace vto {

class LeadsStore;
class VtoControl;

// One active filter value as a small capsule: an optional muted prefix, the value on one line,
// and a close button that emits `removeClicked()`. Texts are drawn as plain text.
class FilterChip final : public QWidget {
  Q_OBJECT

public:
  static constexpr double chipHeight = 24;
  static constexpr double leading = 10;
  static constexpr double trailing = 4;
  static constexpr double gap = 4;
  static constexpr double closeSide = 16;

  FilterChip(const QString &text, const std::optional<QString> &prefix, QWidget *parent = nullptr);

  QString text() const { return text_; }
  std::optional<QString> prefix() const { return prefix_; }
  VtoControl *closeButton() const { return close_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

signals:
  void removeClicked();

protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
  std::optional<QString> prefix_;
  VtoControl *close_;
};

// The chip of `chip` as a host shows it: with the chip's own prefix in the results header,
// with "Not" alone for an exclusion inside a folded group. Its close button takes the value
// out of the Search tab's search through the store, reloading at once.
enum class FilterChipPrefix { own, notOnly };
FilterChip *filterChipFor(LeadsStore *store, const LeadChips::Chip &chip, FilterChipPrefix prefix,
                          QWidget *parent = nullptr);

} // namespace vto
