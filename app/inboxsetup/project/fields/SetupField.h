#pragma once

#include "inboxsetup/project/fields/SetupFieldAction.h"

#include "api/Clock.h"
#include "api/TaskHandle.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLineEdit;

namespace vto {

class CloseGlyph;
class SetupErrorLine;
class SetupInputBox;
class SetupMark;
class TextBlock;

// What a one-line setup field shows besides its entry.
struct SetupFieldOptions {
  // An icon of `Icons` at the leading edge.
  std::optional<QString> icon;
  // A fixed text after the entry, such as "@".
  std::optional<QString> trailing;
  // Offers the clear button while the field has text and is focused or hovered.
  bool clearable = false;
  // A whole number: the entry is at most 120 wide. Only the layout changes: the commit reads
  // the text and says what is wrong with it.
  bool number = false;

  static SetupFieldOptions of(std::optional<QString> icon, std::optional<QString> trailing,
                              bool clearable, bool number = false) {
    SetupFieldOptions options;
    options.icon = std::move(icon);
    options.trailing = std::move(trailing);
    options.clearable = clearable;
    options.number = number;
    return options;
  }
};

// One value of a setup project, edited in place and saved on its own: Return or leaving the
// field commits a changed text once (one commit at a time, nothing for an unchanged text), a
// loader shows while it saves and a check mark for 1.4 s after a save, and a refusal shows its
// message under the box until the next edit, keeping what was typed. The text follows the
// saved value only while the field is unfocused and shows no refusal. With a paste hook, every
// change that leaves an address of two parts in the field splits it at its first "@": the local
// part stays in the field and both parts go to the hook.
class SetupField final : public QWidget {
  Q_OBJECT

public:
  SetupField(const QString &placeholder, const QString &value, SetupFieldOptions options,
             SetupPasteAddress onPasteAddress, SetupCommit commit, Clock &clock = Clock::system(),
             QWidget *parent = nullptr);
  ~SetupField() override;

  // The saved value, from the project record as it changes.
  void setValue(const QString &value);
  const QString &value() const { return value_; }
  QString text() const;
  void setPlaceholder(const QString &placeholder);
  const std::optional<QString> &error() const;
  bool isSaving() const { return saving_; }
  bool showsSaved() const { return saved_; }

  // Commits the text unless it is unchanged or a commit is on its way.
  void save();
  // Empties the text and commits it.
  void clear();
  // Commits a changed text of a focused field; the page calls it before it goes, since a
  // field being destroyed gets no focus-out it could act on.
  void commitPending();

  QLineEdit *editor() const { return editor_; }
  SetupInputBox *box() const { return box_; }
  // The clear button, or null when the field is not clearable.
  CloseGlyph *clearButton() const { return clear_; }
  SetupMark *statusMark() const { return status_; }
  SetupErrorLine *errorLine() const { return errorLine_; }

  // How long the check mark shows after a save.
  static constexpr Clock::Duration savedFor = std::chrono::milliseconds(1400);

signals:
  // A commit or the paste hook was called; tests and the page follow the saves with it.
  void committed();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void edited(const QString &text);
  void setError(std::optional<QString> error);
  void setSaving(bool saving);
  void showSaved();
  void refreshStatus();
  void run(std::function<QCoro::Task<SaveOutcome>()> action);
  // The address split at its first "@", both parts trimmed and lower-cased; none unless both
  // hold something.
  static std::optional<std::pair<QString, QString>> splitAddress(const QString &text);
  // Keeps the local part in the field and hands both parts to the hook, at once or once the
  // commit on its way has answered.
  void takeAddress(std::pair<QString, QString> parts);

  QString value_;
  SetupFieldOptions options_;
  SetupPasteAddress onPasteAddress_;
  SetupCommit commit_;
  Clock &clock_;
  SetupInputBox *box_;
  SetupMark *icon_ = nullptr;
  QLineEdit *editor_;
  TextBlock *trailing_ = nullptr;
  SetupMark *status_;
  CloseGlyph *clear_ = nullptr;
  SetupErrorLine *errorLine_;
  bool saving_ = false;
  // A save was asked for while one was on its way, and an address for the hook with it.
  bool saveAgain_ = false;
  std::optional<std::pair<QString, QString>> addressAgain_;
  bool saved_ = false;
  bool focused_ = false;
  // The user changed the text since it last came from the saved value.
  bool edited_ = false;
  QString lastText_;
  TaskHandle commitTask_;
  std::vector<TaskHandle> savedTimers_;
};

} // namespace vto
