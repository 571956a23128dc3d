#pragma once

#include <QList>
#include <QWidget>

namespace vto {

// A row of buttons under a card that goes onto two lines where one is too narrow: the leading
// group stays on the first line, the trailing group goes right-aligned onto the second, so no
// button is ever cut. Its height follows its width, so a column gives it room for both lines
// before it places it.
class ActionRow final : public QWidget {
  Q_OBJECT

public:
  ActionRow(const QList<QWidget *> &leading, const QList<QWidget *> &trailing, int spacing,
            QWidget *parent = nullptr);

  bool wrapped() const { return wrapped_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  bool event(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void place();
  // What a group of buttons needs side by side.
  int groupWidth(const QList<QWidget *> &group) const;
  // What the whole row needs on one line, and the height of one line.
  int oneLineWidth() const;
  int lineHeight() const;

  QList<QWidget *> leading_;
  QList<QWidget *> trailing_;
  int spacing_;
  bool wrapped_ = false;
};

} // namespace vto
