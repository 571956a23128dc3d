#pragma once

#include "design/foundation/VtoType.h"

#include <QLabel>

#include <array>
#include <cstddef>
#include <functional>
#include <limits>

namespace vto {

// Plain text the user can select and copy, in one text style and a themed colour that follows
// the scheme shown; on one line, or wrapped onto as many lines as it needs, or onto at most
// `setMaxLines` lines with the rest cut off. Never read as markup. Copying (Ctrl+C and the
// context menu's "Copy") puts the text on the clipboard as plain text and nothing else, or
// hands it to the copy handler.
class SelectableText final : public QLabel {
  Q_OBJECT

public:
  using CopyHandler = std::function<void(const QString &text)>;

  SelectableText(const QString &text, const TypeSpec &type, ThemedColor color, bool wraps,
                 QWidget *parent = nullptr);

  // Where the user's copies go instead of the plain-text clipboard write: Ctrl+C and the
  // context menu's "Copy" hand the selected text (all of it when nothing is selected) to
  // `handler`. With a handler a mouse selection is kept off the X11 primary selection too, so
  // a secret copies only through the handler.
  void setCopyHandler(CopyHandler handler);
  // Copies as the user's Ctrl+C does.
  void copy();

  // Lines shown at most when wrapping; 0 shows them all.
  int maxLines() const { return maxLines_; }
  void setMaxLines(int lines);

  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  int capped(int height) const;
  bool isLong() const;

  ThemedColor color_;
  int applied_ = -1;
  CopyHandler copyHandler_;
  int maxLines_ = 0;
  // The heights for the last few widths asked, for the text, font and margins they were
  // measured with: the label lays a wrapped text out again for every width asked, and a
  // layout settling asks at a handful of widths over and over.
  struct Measured {
    // No width asked yet.
    int width = std::numeric_limits<int>::min();
    int height = 0;
  };
  mutable std::array<Measured, 6> hfw_{};
  mutable std::size_t hfwNext_ = 0;
  mutable QString hfwText_;
  mutable QFont hfwFont_;
  mutable QMargins hfwMargins_;
  mutable int hfwIndent_ = 0;
  mutable int hfwMargin_ = 0;
};

} // namespace vto
