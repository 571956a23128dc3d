#pragma once

#include <array>

#include "design/foundation/TextLine.h"
#include "design/foundation/VtoType.h"

#include <QWidget>

namespace vto {

// A text in one text style and themed colour, for the kit's composite views: either one line
// cut with an ellipsis, or wrapped onto as many lines as it needs (its height follows its
// width, never cut short). Redacted, it keeps its size and draws placeholder bars where its
// lines would be.
class TextBlock final : public QWidget {
  Q_OBJECT

public:
  TextBlock(const QString &text, const VtoTextStyle &style, bool wraps, Qt::Alignment alignment,
            QWidget *parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString &text);
  VtoTextStyle style() const { return style_; }
  void setStyle(const VtoTextStyle &style);
  bool isRedacted() const { return redacted_; }
  void setRedacted(bool redacted);

  bool hasHeightForWidth() const override { return wraps_; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void forgetSizes();

  QString text_;
  VtoTextStyle style_;
  bool wraps_;
  Qt::Alignment alignment_;
  bool redacted_ = false;
  // What the text measured last: its one-line size, and its height at the last few widths
  // (a layout settling asks at more than one width, often in turn).
  struct Measured {
    int width = -1;
    int height = 0;
  };
  mutable QSize size_;
  mutable std::array<Measured, 4> heights_{};
  mutable size_t nextHeight_ = 0;
  // One line keeps its shaping from paint to paint.
  TextLine line_;
};

} // namespace vto
