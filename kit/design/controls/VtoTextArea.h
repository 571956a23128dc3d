#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QWidget>

class QPlainTextEdit;

namespace vto {

// The multi-line text input: a placeholder while the text is empty (an empty string, not a
// blank one), a minimum height, and a border that strengthens on focus. Text beyond its height
// scrolls inside it. `textChanged` reports each change the user makes; `setText` reports none.
class VtoTextArea final : public QWidget {
  Q_OBJECT

public:
  explicit VtoTextArea(const QString &placeholder, const QString &text = {}, double minHeight = 96,
                       QWidget *parent = nullptr);

  QString text() const;
  void setText(const QString &text);
  QString placeholder() const { return placeholder_; }

  QPlainTextEdit *editor() const { return editor_; }
  bool isFocused() const { return focused_; }
  bool showsPlaceholder() const;
  double borderOpacity() const { return border_.value(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void textChanged(const QString &text);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void applyScheme();

  QString placeholder_;
  double minHeight_;
  QPlainTextEdit *editor_;
  bool focused_ = false;
  bool settingText_ = false;
  AnimatedValue border_;
  int appliedScheme_ = -1;
};

} // namespace vto
