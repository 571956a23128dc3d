#pragma once

#include "overlays/widgets/MailText.h"

#include "design/foundation/VtoType.h"

#include <QTextEdit>

#include <optional>

namespace vto {

// The read-only, selectable view of a mail's text. The text goes into its document as plain
// text only (nothing is read as markup, and the document refuses every resource); its links
// open only through `openExternalLink` and show their address as the tooltip. A CR LF pair is
// one line break. A copied selection is plain text. The view is as tall as its text at its
// width and never scrolls.
class MailTextView final : public QTextEdit {
  Q_OBJECT

public:
  MailTextView(const VtoTextStyle &style, double lineSpacing = 0, QWidget *parent = nullptr);

  const MailText &mailText() const { return text_; }
  void setMailText(const MailText &text);
  // The text as shown.
  QString shownText() const;
  // The address of the link at `point` of the viewport; none off a link.
  std::optional<QUrl> linkAt(const QPoint &point) const;
  // Where a link's text sits in the viewport, for tests and assistive technology; empty when
  // there is no such link.
  QRect linkRect(qsizetype index) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  QMimeData *createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData *source) const override;
  void insertFromMimeData(const QMimeData *source) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool viewportEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void rebuild();
  void applyScheme();

  VtoTextStyle style_;
  double lineSpacing_;
  MailText text_;
  int appliedScheme_ = -1;
  std::optional<QUrl> pressedLink_;
  QPoint pressedAt_;
  mutable int measuredWidth_ = -1;
  mutable int measuredHeight_ = 0;
};

// The height a `MailTextView` of `style` takes for a text at a width, measured without making a
// view: for placing many mails of which only a few show.
class MailTextHeight final {
public:
  MailTextHeight(const VtoTextStyle &style, double lineSpacing, const MailText &text);

  int heightForWidth(int width) const;
  // One line a line break, laid out at no width: as the view's hint before it is placed.
  int guess() const;

private:
  RefusingTextDocument document_;
  int lines_ = 1;
  double lineHeight_ = 0;
  mutable int measuredWidth_ = -1;
  mutable int measuredHeight_ = 0;
};

// The size hint for a widget whose layout holds mail views: the layout's hint, with the height
// at the widget's own width once it is shown. Qt's default asks the layout for the height at the
// hint's width, which lays every mail inside out at that narrow width first.
QSize mailSizeHint(const QWidget &widget);

} // namespace vto
