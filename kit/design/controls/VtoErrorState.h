#pragma once

#include "api/APIError.h"
#include "design/controls/StatePanel.h"

class QLabel;

namespace vto {

class TextBlock;
class VtoButton;

// What a screen shows when its load failed and it holds no data: an alert icon on a soft
// danger disc, the screen's title for what failed, the error's message, the error's reference
// (only problems have one; selectable, so the user can copy it) and a Retry button that shows
// its loading state while `retrying`. The button emits `retry()`.
class VtoErrorState final : public StatePanel {
  Q_OBJECT

public:
  VtoErrorState(const QString &title, const APIError &error, bool retrying = false,
                QWidget *parent = nullptr);

  void setError(const APIError &error);
  bool isRetrying() const;
  void setRetrying(bool retrying);

  // The reference line, or null when the error has no reference.
  QLabel *referenceLine() const;
  VtoButton *retryButton() const { return retry_; }

signals:
  void retry();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void applyScheme();

  TextBlock *message_;
  QLabel *reference_;
  VtoButton *retry_;
  int appliedScheme_ = -1;
};

} // namespace vto
