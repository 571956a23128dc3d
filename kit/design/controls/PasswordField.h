#pragma once

#include <QWidget>

class QAbstractButton;
class QLineEdit;

namespace vto {

// A secret text input: the text hidden behind dots (Qt then refuses copying or dragging it
// out), with a "Show"/"Hide" switch on the right. Each new field starts hidden. The text
// belongs to the caller: `textChanged` reports each change the user makes; `setText` reports
// nothing. A click anywhere on the row puts the caret in the input.
class PasswordField final : public QWidget {
  Q_OBJECT

public:
  explicit PasswordField(const QString &text = {}, QWidget *parent = nullptr);

  QString text() const;
  void setText(const QString &text);
  bool isShown() const { return shown_; }
  void setShown(bool shown);

  QLineEdit *editor() const { return editor_; }
  QAbstractButton *switchButton() const { return switch_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void textChanged(const QString &text);
  void submitted();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  QLineEdit *editor_;
  QAbstractButton *switch_;
  bool shown_ = false;
  int appliedScheme_ = -1;
};

} // namespace vto
