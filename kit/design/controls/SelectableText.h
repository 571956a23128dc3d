#pragma once

#include "design/foundation/VtoType.h"

#include <QLabel>

#include <functional>

namespace vto {

// Plain text the user can select and copy, in one text style and a themed colour that follows
// the scheme shown; on one line, or wrapped onto as many lines as it needs. Never read as
// markup.
class SelectableText final : public QLabel {
  Q_OBJECT

public:
  using CopyHandler = std::function<void(const QString &text)>;

  SelectableText(const QString &text, const TypeSpec &type, ThemedColor color, bool wraps,
                 QWidget *parent = nullptr);

  // Where the user's copies go instead of Qt's own clipboard write: Ctrl+C and the context
  // menu's "Copy" hand the selected text (all of it when nothing is selected) to `handler`.
  // With a handler a mouse selection is kept off the X11 primary selection too, so a secret
  // copies only through the handler.
  void setCopyHandler(CopyHandler handler);
  // Copies as the user's Ctrl+C does.
  void copy();

protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  ThemedColor color_;
  int applied_ = -1;
  CopyHandler copyHandler_;
};

} // namespace vto
