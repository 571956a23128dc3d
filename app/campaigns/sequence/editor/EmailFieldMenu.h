#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace vto {

class EmailFieldsModel;

// The body's variable suggestions as the e-mail editor shows them: a card of rows, one per entry
// of the shared model's menu, the highlighted entry on the row hover fill, casting a soft shadow
// beneath it. It shows itself only while the menu lists entries and takes its own size; where it
// stands is the editor's. Clicking a row picks that variable. It never takes the keyboard focus,
// so the body keeps its caret.
class EmailFieldMenu final : public QWidget {
  Q_OBJECT

public:
  static constexpr double menuWidth = 220;

  explicit EmailFieldMenu(EmailFieldsModel *model, QWidget *parent = nullptr);

  const QStringList &entries() const { return entries_; }
  // Where the row of entry `index` lies, in the menu's coordinates.
  QRectF rowRect(int index) const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void refresh();
  int rowAt(QPointF point) const;

  QPointer<EmailFieldsModel> model_;
  QStringList entries_;
  int pressed_ = -1;
};

} // namespace vto
