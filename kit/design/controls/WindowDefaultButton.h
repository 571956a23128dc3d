#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace vto {

// Makes a button its window's default action: Return or Enter that no control of the window
// took presses it, while the button is shown and enabled and the focus is inside `scope`, on
// the window itself or nowhere. Focus elsewhere (a panel over the page, another part of the
// window) leaves the key alone. It lives as long as the button.
class WindowDefaultButton final : public QObject {
  Q_OBJECT

public:
  WindowDefaultButton(QAbstractButton *button, QWidget *scope);
  ~WindowDefaultButton() override;

  // Whether a Return reaching the window now would press the button.
  bool wouldPress() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<QAbstractButton> button_;
  QPointer<QWidget> scope_;
};

} // namespace vto
