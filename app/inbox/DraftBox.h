#pragma once

#include "models/inbox/Draft.h"

#include "design/foundation/AnimatedValue.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace vto {

class InboxStore;
class MailTextView;
class TextBlock;
class VtoButton;
class VtoTextArea;

// A reply the agent wrote for the open conversation that waits for a person: its state, hold
// reason and due time, its text, and for members the buttons to approve it as written, edit
// it and approve the edit, or reject it. The requests are the inbox store's, which shows the
// toasts and updates the conversation; the box keeps only its editing state and a busy flag.
// A box that goes while its request runs is not touched when the request ends.
class DraftBox final : public QWidget {
  Q_OBJECT

public:
  DraftBox(InboxStore *store, Draft draft, QWidget *parent = nullptr);

  const Draft &draft() const { return draft_; }
  bool editing() const { return editing_; }
  // The edited text; empty until editing starts.
  const QString &text() const { return text_; }
  bool busy() const { return busy_; }

  // "AI draft, held" or "AI draft waiting for approval".
  QString title() const;
  // "· " and the hold reason; empty without one.
  QString reasonText() const;
  // "Due " and the time from now; empty without a due time.
  QString dueText() const;

  // Null for viewers.
  VtoButton *rejectButton() const { return reject_; }
  VtoButton *editButton() const { return edit_; }
  VtoButton *approveButton() const { return approve_; }
  // Null while not editing.
  VtoTextArea *editor() const { return editor_; }
  MailTextView *bodyView() const { return body_; }

  // The height at the box's own width once it has one (see `mailSizeHint`).
  QSize sizeHint() const override;

  // The keyboard goes to the box's main action (Approve), for those who may act.
  void takeFocus();
  void startEditing();
  void cancelEditing();
  void approve();
  void reject();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void setupHeader();
  void setupActions();
  // Edit and Cancel glide over 0.16 s; an approval ends editing at once.
  void setEditing(bool editing, bool animated);
  void applyGlide();
  void setBusy(bool busy);
  void refreshActions();
  bool mayAct() const;

  QPointer<InboxStore> store_;
  Draft draft_;
  bool editing_ = false;
  QString text_;
  bool busy_ = false;

  QVBoxLayout *column_ = nullptr;
  MailTextView *body_ = nullptr;
  VtoTextArea *editor_ = nullptr;
  VtoButton *reject_ = nullptr;
  VtoButton *edit_ = nullptr;
  VtoButton *approve_ = nullptr;
  AnimatedValue glide_;
  bool gliding_ = false;
};

} // namespace vto
