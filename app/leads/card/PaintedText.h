#pragma once

#include "design/foundation/Tokens.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <vector>

namespace vto {

// A long wrapped text, painted: a bio or description that may run to a megabyte. Each
// paragraph is shaped once and broken into lines once per width; a repaint draws only the
// lines it exposes. It reads as the card's other wrapped texts do, and is selected with the
// pointer (a double press takes a word), Ctrl+A or the context menu; copies are plain text.
class PaintedText final : public QWidget {
  Q_OBJECT

public:
  PaintedText(QString text, const TypeSpec &type, ThemedColor color, QWidget *parent = nullptr);
  ~PaintedText() override;
  const QString &text() const { return text_; }
  bool hasSelectedText() const { return anchor_ != cursor_; }
  QString selectedText() const;
  // Selects `length` characters from `start`, clamped to the text.
  void setSelection(qsizetype start, qsizetype length);
  // Copies the selected text, or all of it when nothing is selected.
  void copy();
  // Lines the text takes at the current width.
  int lineCount() const;
  // The position in the text under `point`.
  qsizetype positionAt(QPointF point) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  struct Paragraph;
  // Breaks every paragraph into lines at `width`, unless they are broken there already.
  void breakAt(int width) const;
  void select(qsizetype anchor, qsizetype cursor);
  // The next (1) or previous (-1) boundary of `type` from `at`; with 0, `at` when it is one,
  // else -1.
  qsizetype boundaryNear(qsizetype at, QTextBoundaryFinder::BoundaryType type, int direction) const;
  const Paragraph &paragraphAt(double y) const;

  QString text_;
  QFont font_;
  double lineSpacing_ = 0;
  ThemedColor color_;
  mutable std::vector<Paragraph> paragraphs_;
  mutable int brokenAt_ = -1;
  // The height for each width asked, so a layout's questions at several widths break the
  // text once each.
  mutable QHash<int, int> heights_;
  qsizetype anchor_ = 0;
  qsizetype cursor_ = 0;
  bool dragging_ = false;
};

} // namespace vto
