#pragma once

#include <QLineEdit>

namespace vto {

// A painted piece of an open campaign's header.
namespace campaignview {

// The in-place rename field: the title's type on a faint rounded plate with a hairline.
// Escape and the loss of focus are told apart from Return.
class RenameField final : public QLineEdit {
  Q_OBJECT

public:
  explicit RenameField(QWidget *parent);

signals:
  void escaped();
  void focusLost();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void applyColors();
};

} // namespace campaignview
} // namespace vto
