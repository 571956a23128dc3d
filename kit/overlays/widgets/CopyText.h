#pragma once

#include "api/Clock.h"
#include "api/TaskHandle.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Tokens.h"

#include <QWidget>

#include <vector>

class QPainter;
class QRectF;

namespace vto {

// A one-line value (an address, a domain, an identifier) that copies itself as plain text to
// the clipboard when clicked, then shows a check mark and a "Copied" tooltip above it for
// 1.5 s on its clock. The text is cut in the middle when it has too little room, keeping its
// start and end, unless the caller cuts it elsewhere; the copy is always the whole text. Each click
// starts its own reset, so after quick clicks the mark ends 1.5 s after the first of them.
class CopyText final : public VtoControl {
  Q_OBJECT

public:
  explicit CopyText(const QString &text, Clock &clock = Clock::system(), QWidget *parent = nullptr);

  const QString &text() const { return text_; }
  void setText(const QString &text);
  // The confirmation is showing.
  bool isCopied() const { return copied_; }
  // Where a text too long for its room is cut: in the middle unless set.
  void setCut(Qt::TextElideMode cut);
  // The text as it shows at the present width.
  QString shownText() const;

  // How long the confirmation shows after a click.
  static constexpr Clock::Duration copiedFor = std::chrono::milliseconds(1500);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  void copy();
  void setCopied(bool copied);

  QString text_;
  Qt::TextElideMode cut_ = Qt::ElideMiddle;
  Clock &clock_;
  bool copied_ = false;
  AnimatedValue hoverLook_;
  AnimatedValue copiedLook_;
  std::vector<TaskHandle> resets_;
};

// The resting twin of `CopyText`: the same text in the same place with the same room kept
// after it, without pointer, hover, tooltip or click. Long lists draw it in every row and put
// a `CopyText` only in the row under the pointer.
class CopyTextShell final : public QWidget {
  Q_OBJECT

public:
  explicit CopyTextShell(const QString &text, QWidget *parent = nullptr);

  const QString &text() const { return text_; }
  void setText(const QString &text);

  // Draws the shell's look into `rect` of a painted row: the text on one line, vertically
  // centred, cut in the middle to leave the mark's room after it.
  static void paint(QPainter &painter, const QRectF &rect, const QString &text, ColorScheme scheme);
  // The width the text and the mark's room take, uncut.
  static double naturalWidth(const QString &text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
};

} // namespace vto
