#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QWidget>

#include <optional>

class QLineEdit;

namespace vto {

// The single-line text input: a rounded, lightly filled box with an optional leading icon, an
// optional clear button, and a border that strengthens on hover and more on focus. The text
// belongs to the caller: `textChanged` reports each change the user makes (typing, pasting,
// the clear button); `setText` from the caller's model reports nothing. Return emits
// `submitted()` and does nothing else. With `autofocus` it takes focus 50 ms after each time it
// comes on screen. While the user is not editing it, a text wider than the field shows from
// its start; the next key still goes after the text.
class VtoTextField final : public QWidget {
  Q_OBJECT

public:
  explicit VtoTextField(const QString &placeholder, const QString &text = {},
                        std::optional<QString> icon = std::nullopt, double height = 36,
                        bool autofocus = false, bool clearable = false, QWidget *parent = nullptr);
  ~VtoTextField() override;

  QString text() const;
  void setText(const QString &text);
  QString placeholder() const;
  void setPlaceholder(const QString &placeholder);

  // The editing field inside, for callers that need its validators or selection.
  QLineEdit *editor() const { return editor_; }
  // The clear button, or null when the field is not clearable.
  QWidget *clearButton() const { return clear_; }

  bool isFocused() const { return focused_; }
  bool isHovered() const { return hovered_; }
  // The opacity of the border colour being drawn now.
  double borderOpacity() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void textChanged(const QString &text);
  void submitted();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void stateChanged();
  void placeChildren();
  // Shows the text from its start while no one types in the field.
  void showStart();
  void applyScheme();

  std::optional<QString> icon_;
  double height_;
  bool autofocus_;
  QLineEdit *editor_;
  QWidget *clear_ = nullptr;
  bool focused_ = false;
  bool hovered_ = false;
  // The caret is at the start for the look only, and goes back after the text at the next key.
  bool homing_ = false;
  bool caretAwaited_ = false;
  AnimatedValue border_;
  AnimatedValue focus_;
  int appliedScheme_ = -1;
};

} // namespace vto
