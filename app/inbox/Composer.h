#pragma once

#include "models/inbox/InboxThread.h"

#include "design/foundation/AnimatedValue.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vto {

class ActionRow;
class AppModel;
class ComposerField;
class InboxStore;
class TextBlock;
class VtoButton;
class VtoTextField;

// The manual reply under the open conversation: the text, the Cc and Bcc row, the button that
// asks the agent for a new draft and "Send email" (or Ctrl+Return). The requests are the inbox
// store's, which shows the toasts and reloads the conversation; the composer keeps only what
// is typed and its own busy flag. A composer that goes while a question or a send is awaited
// is not touched when it ends; the reply itself completes in the store. Members only.
class Composer final : public QWidget {
  Q_OBJECT

public:
  Composer(InboxStore *store, InboxThread thread, bool hasLiveDraft, AppModel *model,
           QWidget *parent = nullptr);

  // The typed copies: the pieces that hold "@", in order, and the first piece that does not.
  struct Copies {
    QStringList addresses;
    std::optional<QString> stray;
  };
  // Splits at commas, spaces and semicolons; separators alone give no list.
  static Copies addresses(const QString &typed);

  const InboxThread &thread() const { return thread_; }
  // The thread as the conversation now knows it (its label decides the question).
  void setThread(const InboxThread &thread);
  bool hasLiveDraft() const { return hasLiveDraft_; }
  void setHasLiveDraft(bool hasLiveDraft);

  QString text() const { return text_; }
  QString cc() const { return cc_; }
  QString bcc() const { return bcc_; }
  bool copiesOpen() const { return copiesOpen_; }
  // The copies row as shown: 0 folded away, 1 fully open; it moves over 0.22 s.
  double copiesReveal() const { return copiesReveal_.value(); }
  bool drafting() const { return drafting_; }
  // The line under the copies; empty while there is none.
  QString copiesError() const { return copiesError_; }

  ComposerField *field() const { return field_; }
  VtoTextField *ccField() const { return ccField_; }
  VtoTextField *bccField() const { return bccField_; }
  VtoButton *copiesButton() const { return copies_; }
  VtoButton *aiButton() const { return ai_; }
  VtoButton *sendButton() const { return send_; }

  // The host's request for the reply's focus: the field takes it; the request is then spent.
  void requestFocus();
  void toggleCopies();
  void askNewDraft();
  // Sends the trimmed text with its copies; see the class comment for what may stop it.
  void send();

signals:
  // The composer grew (the copies row opened, the field took the focus): the host keeps its
  // bottom in view.
  void grew();

private:
  void setupCopies(QVBoxLayout *column);
  void setupActions(QVBoxLayout *column);
  void refresh();
  void setCopiesOpen(bool open);
  // Follows the reveal on the shared clock's frames: the row's height, then hidden once folded.
  void applyCopiesReveal();
  void setCopiesError(const QString &error);
  void setDrafting(bool drafting);
  // False, with the copies row open and its message, when a copy is no address.
  bool checkCopies(const QString &cc, const QString &bcc);
  // After an accepted send: each part is emptied only while it still holds what was sent.
  void sent(const QString &text, const QString &cc, const QString &bcc);

  QPointer<InboxStore> store_;
  InboxThread thread_;
  bool hasLiveDraft_;
  QPointer<AppModel> model_;
  QString text_;
  QString cc_;
  QString bcc_;
  bool copiesOpen_ = false;
  bool drafting_ = false;
  QString copiesError_;

  ComposerField *field_ = nullptr;
  QWidget *copiesRow_ = nullptr;
  AnimatedValue copiesReveal_;
  VtoTextField *ccField_ = nullptr;
  VtoTextField *bccField_ = nullptr;
  TextBlock *copiesLine_ = nullptr;
  VtoButton *copies_ = nullptr;
  VtoButton *ai_ = nullptr;
  VtoButton *send_ = nullptr;
  QWidget *keys_ = nullptr;
  ActionRow *actions_ = nullptr;
};

} // namespace vto
