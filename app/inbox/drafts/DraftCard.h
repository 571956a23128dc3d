#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QVBoxLayout;

namespace vto {

class CircleIcon;
class MailTextView;
class DraftsStore;
class Router;
class TextBlock;
class VtoBadge;

// One draft of the review queue: on the left who it goes to, what kind it is, why it was
// held and the message it answers; on the right the agent's text with its style choices and
// an editor for members, or the text read-only for everyone else. Made for one draft id and
// redrawn from the store; the editor is made anew for each style. The answered message is
// mail from outside and every name and reason is shown as plain text.
class DraftCard final : public QWidget {
  Q_OBJECT

public:
  // The corner radius of the surface the card stands on, one pixel inside its border.
  static constexpr double surfaceRadius = 16;

  DraftCard(DraftsStore *store, Router *router, const QString &draftId, QWidget *parent = nullptr);

  const QString &draftId() const { return draftId_; }
  // The editor of a member's card; null for everyone else.
  QPlainTextEdit *editor() const { return editor_; }
  // The draft text of a non-member's card; null for members.
  QPlainTextEdit *readOnlyText() const { return readOnly_; }
  CircleIcon *openChatButton() const { return openChat_; }
  VtoBadge *kindBadge() const { return kind_; }
  VtoBadge *labelBadge() const { return label_; }
  QString metaLine() const;
  // The answered message as shown; "" while it is not there.
  QString messageText() const;
  bool messageLoading() const;
  bool showsYouWrote() const;
  // The titles of the choices, and which of them can be picked.
  QStringList choiceTitles() const;
  QList<QWidget *> choices() const { return choices_; }
  // The previews as shown, "" for a placeholder.
  QStringList choicePreviews() const;

  // Focuses the editor of a member's card.
  void focusEditor();

signals:
  // The editor took or lost the keyboard focus.
  void editingChanged(bool editing);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void setupContext(QWidget *pane);
  void setupDraftPane(QWidget *pane);
  void refreshContext();
  void refreshMessage();
  void refreshChoices();
  void refreshEditor();
  void openChatClicked();
  bool isMember() const;

  DraftsStore *store_;
  QPointer<Router> router_;
  QString draftId_;
  QString editorKey_;

  QWidget *avatar_ = nullptr;
  TextBlock *name_ = nullptr;
  TextBlock *meta_ = nullptr;
  TextBlock *youWroteTime_ = nullptr;
  CircleIcon *openChat_ = nullptr;
  VtoBadge *label_ = nullptr;
  VtoBadge *kind_ = nullptr;
  QVBoxLayout *messageBox_ = nullptr;
  QWidget *message_ = nullptr;
  MailTextView *messageText_ = nullptr;
  bool youWrote_ = false;
  bool messageLoading_ = false;

  QWidget *choiceRow_ = nullptr;
  QList<QWidget *> choices_;
  QStringList choiceTitles_;
  QStringList choiceKeys_;
  QVBoxLayout *draftPane_ = nullptr;
  QPlainTextEdit *editor_ = nullptr;
  QPlainTextEdit *readOnly_ = nullptr;
};

} // namespace vto
