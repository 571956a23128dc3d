#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace vto {

// The reply's text field: a plain-text editor on a quiet box whose border follows focus and
// hover, 44 high while idle and empty and 120 once it has the focus or holds text. Return
// breaks the line; Return with Ctrl held (Shift may be held too) asks to send and types
// nothing. `textChanged` reports each change the user makes; `setText` reports none.
class ComposerField final : public QWidget {
  Q_OBJECT

public:
  explicit ComposerField(const QString &placeholder, QWidget *parent = nullptr);

  QString text() const;
  void setText(const QString &text);
  QString placeholder() const { return placeholder_; }
  void setPlaceholder(const QString &placeholder);

  QPlainTextEdit *editor() const { return editor_; }
  bool isFocused() const { return focused_; }
  bool isHovered() const { return hovered_; }
  // The height the field settles at: tall while focused or not empty; otherwise short, but
  // never shorter than the placeholder needs at the field's width.
  int targetHeight() const;
  double borderOpacity() const { return border_.value(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void textChanged(const QString &text);
  void sendRequested();
  void focusChanged(bool focused);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void follow(bool byFocus);
  int shortHeight() const;
  void applyHeight();
  void applyScheme();

  QString placeholder_;
  QPlainTextEdit *editor_;
  bool focused_ = false;
  bool hovered_ = false;
  bool settingText_ = false;
  AnimatedValue border_;
  AnimatedValue height_;
  int appliedScheme_ = -1;
};

} // namespace vto
