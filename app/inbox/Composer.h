#pragma once

#include "models/inbox/InboxThread.h"

#include "design/foundation/AnimatedValue.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace vto {

class ActionRow;
class AppModel;
class ComposerField;
class InboxStore;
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

  // The typed copies: split at commas, spaces and semicolons, the pieces that hold "@" in
  // their order; the others are dropped, and separators alone give no list.
  static QStringList addresses(const QString &typed);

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
  void setDrafting(bool drafting);
  // After an accepted send: the text and the copies emptied, the copies row closed.
  void sent();

  QPointer<InboxStore> store_;
  InboxThread thread_;
  bool hasLiveDraft_;
  QPointer<AppModel> model_;
  QString text_;
  QString cc_;
  QString bcc_;
  bool copiesOpen_ = false;
  bool drafting_ = false;

  ComposerField *field_ = nullptr;
  QWidget *copiesRow_ = nullptr;
  AnimatedValue copiesReveal_;
  VtoTextField *ccField_ = nullptr;
  VtoTextField *bccField_ = nullptr;
  VtoButton *copies_ = nullptr;
  VtoButton *ai_ = nullptr;
  VtoButton *send_ = nullptr;
  QWidget *keys_ = nullptr;
  ActionRow *actions_ = nullptr;
};

} // namespace vto
