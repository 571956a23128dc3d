#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QWidget>

class QLineEdit;

namespace vto {

// A one-line entry of the sign-in card for the e-mail address or the password: a capsule in
// translucent white whose fill and border brighten while it has the keyboard focus. The text
// belongs to the owner: `edited` reports each change the user makes, and `setText` takes a
// value back only when it differs, so the caret stays where the user left it. Return emits
// `submitted()`. The content type is handed to input methods as hints (Linux has no autofill
// to offer the address or the password).
class AuthField final : public QWidget {
  Q_OBJECT

public:
  enum class ContentType { userName, password };

  AuthField(const QString &placeholder, bool secure, ContentType contentType,
            QWidget *parent = nullptr);

  QString text() const;
  void setText(const QString &text);
  bool isSecure() const;
  // Swaps masked and plain entry; the text stays.
  void setSecure(bool secure);

  QLineEdit *editor() const { return editor_; }
  // Holds the keyboard focus.
  bool isFocused() const { return focused_; }
  // The focused look now: 0 at rest, 1 focused.
  double focusLook() const { return focus_.value(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void edited(const QString &text);
  void submitted();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  QLineEdit *editor_;
  bool focused_ = false;
  AnimatedValue focus_;
};

} // namespace vto
