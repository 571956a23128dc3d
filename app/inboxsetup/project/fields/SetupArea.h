#pragma once

#include "inboxsetup/project/fields/SetupFieldAction.h"

#include "api/TaskHandle.h"

#include <QWidget>

#include <optional>

class QPlainTextEdit;

namespace vto {

class SetupErrorLine;
class SetupInputBox;
class TextBlock;

// A multi-line value of a setup project, saved when the user leaves it: Return makes a new
// line, leaving commits a changed text with its line breaks, one commit at a time. The box is
// at least `minHeight` tall and grows with its text; a refusal shows under it until the next
// edit. The text follows the saved value only while the area is unfocused and shows no
// refusal.
class SetupArea final : public QWidget {
  Q_OBJECT

public:
  SetupArea(const QString &placeholder, const QString &value, double minHeight, SetupCommit commit,
            QWidget *parent = nullptr);
  ~SetupArea() override;

  void setValue(const QString &value);
  const QString &value() const { return value_; }
  QString text() const;
  const std::optional<QString> &error() const;
  bool isSaving() const { return saving_; }
  bool showsPlaceholder() const;

  // Commits a changed text unless a commit is on its way.
  void save();
  // Commits a changed text of a focused area before the page goes.
  void commitPending();

  QPlainTextEdit *editor() const { return editor_; }
  SetupInputBox *box() const { return box_; }
  SetupErrorLine *errorLine() const { return errorLine_; }

signals:
  void committed();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void setError(std::optional<QString> error);
  void fitHeight();
  void placeChildren();

  QString value_;
  double minHeight_;
  SetupCommit commit_;
  SetupInputBox *box_;
  TextBlock *placeholder_;
  QPlainTextEdit *editor_;
  SetupErrorLine *errorLine_;
  bool saving_ = false;
  bool focused_ = false;
  bool edited_ = false;
  bool settingText_ = false;
  TaskHandle commitTask_;
};

} // namespace vto
