#pragma once

#include "design/foundation/VtoType.h"

#include <QLabel>

namespace vto {

// Plain text the user can select and copy, in one text style and a themed colour that follows
// the scheme shown; on one line, or wrapped onto as many lines as it needs, or onto at most
// `setMaxLines` lines with the rest cut off. Never read as markup. Copying (Ctrl+C and the
// context menu's Copy) puts the selection on the clipboard as plain text and nothing else.
class SelectableText final : public QLabel {
  Q_OBJECT

public:
  SelectableText(const QString &text, const TypeSpec &type, ThemedColor color, bool wraps,
                 QWidget *parent = nullptr);

  // Lines shown at most when wrapping; 0 shows them all.
  int maxLines() const { return maxLines_; }
  void setMaxLines(int lines);

  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Puts what is selected on the clipboard as plain text; nothing when nothing is.
  void copySelection();

protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  int capped(int height) const;
  bool isLong() const;

  ThemedColor color_;
  // The last height for a width, for the text and font it was measured with: a wrapped text
  // is laid out again for every width asked.
  mutable int hfwWidth_ = -1;
  mutable int hfwHeight_ = 0;
  mutable QString hfwText_;
  mutable QFont hfwFont_;
  int maxLines_ = 0;
  int applied_ = -1;
};

} // namespace vto
