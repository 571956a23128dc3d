#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace vto {

class TextBlock;

// A label that opens its address in the browser through the kit's opener, with the link
// pointer over it. Made only for addresses `CompanyFindingsRules::linkTarget` takes.
class CompanyLink final : public QWidget {
  Q_OBJECT

public:
  CompanyLink(const QString &label, QUrl target, QWidget *parent = nullptr);

  QString label() const;
  const QUrl &target() const { return target_; }
  // Opens the target; what the opener answered.
  bool open() const;

  // A link for an address the opener takes; plain small text for anything else.
  static QWidget *orText(const QString &label, const std::optional<QString> &target,
                         QWidget *parent = nullptr);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  TextBlock *text_;
  QUrl target_;
};

} // namespace vto
