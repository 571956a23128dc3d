#pragma once

#include "inboxsetup/project/fields/SetupFieldAction.h"

#include "api/TaskHandle.h"
#include "overlays/widgets/Tween.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace vto {

class SetupErrorLine;
class SetupInputBox;
class SetupMark;
class TextBlock;
class VtoButton;
class VtoIconButton;

// The write-only entry of a secret the service keeps for a setup project. The client never
// holds a stored secret: a saved one shows as ten dots with "Saved", "Change" and "Remove";
// otherwise (or after "Change") a masked entry takes a new one, committed once on Return or on
// leaving, after a length check in user-perceived characters. The typed text allows no copy,
// cut, drag or undo, never reaches an accessible name or value, and is wiped after a save, on
// "Cancel" and when the field hides; only a refused commit keeps it, and a commit that ends
// without a message (a cancelled request too) wipes it and leaves editing. The two boxes glide
// into each other: the one going fades out shrinking to 98 % around its centre while the one
// coming fades in growing from 98 %.
class SecretField final : public QWidget {
  Q_OBJECT

public:
  SecretField(bool saved, const QString &placeholder, bool disabled, int minLength,
              SetupCommit commit, SetupClear clear, QWidget *parent = nullptr);
  ~SecretField() override;

  // The project's has-flag, as the record changes.
  void setSaved(bool saved);
  bool isSaved() const { return saved_; }
  void setDisabled(bool disabled);
  bool isEditing() const { return editing_; }
  bool isSaving() const { return saving_; }
  // The entry box shows (no secret saved, or a replacement being typed).
  bool showsEntry() const { return !saved_ || editing_; }
  const std::optional<QString> &error() const;

  void commit();
  void change();
  void cancel();
  void remove();
  // Commits a typed secret of a focused entry before the page goes.
  void commitPending();

  QLineEdit *editor() const { return editor_; }
  SetupInputBox *entryBox() const { return entryBox_; }
  SetupInputBox *savedRow() const { return savedRow_; }
  VtoIconButton *changeButton() const { return change_; }
  VtoIconButton *removeButton() const { return remove_; }
  VtoButton *cancelButton() const { return cancel_; }
  SetupErrorLine *errorLine() const { return errorLine_; }

  // The saved row's stand-in for any secret: always ten, whatever the length.
  static QString savedDots();

  // The boxes are gliding into each other; how far, from 0 to 1.
  bool isSwapping() const { return swap_.isRunning(); }
  double swapProgress() const { return swap_.value(); }
  // How large a box draws as it comes or goes, by how far it has come.
  static double swapScale(double shown);

signals:
  void committed();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void swapBoxes(QWidget *leaving, QWidget *entering);
  void followSwap();
  void endSwap();
  void wipe();
  void setEditing(bool editing);
  void setError(std::optional<QString> error);
  void setSaving(bool saving);
  void refresh();

  bool saved_;
  bool disabled_;
  int minLength_;
  SetupCommit commit_;
  SetupClear clear_;
  SetupInputBox *savedRow_;
  VtoIconButton *change_;
  VtoIconButton *remove_;
  SetupInputBox *entryBox_;
  SetupMark *key_;
  QLineEdit *editor_;
  SetupMark *loader_;
  VtoButton *cancel_;
  SetupErrorLine *errorLine_;
  bool editing_ = false;
  bool saving_ = false;
  bool focused_ = false;
  bool entryShown_ = false;
  // While the boxes glide: a picture of the box going, and the box coming, drawn as a picture
  // from just outside the field where it keeps its focus and takes typed keys.
  Tween swap_;
  QPixmap leaving_;
  QRect leavingAt_;
  QPointer<QWidget> entering_;
  QRect enteringAt_;
  QMetaObject::Connection swapFrame_;
  TaskHandle commitTask_;
  TaskHandle removeTask_;
};

} // namespace vto
