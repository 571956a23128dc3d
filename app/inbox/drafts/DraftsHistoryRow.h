#pragma once

#include "models/inbox/ReviewDraft.h"

#include <QDateTime>
#include <QWidget>

class QAbstractButton;

namespace vto {

class DraftsHistoryRowReveal;
class VtoButton;

// One reviewed draft of the drafts history: a summary line (who, a one-line preview, badges
// and when) that opens and closes the row, and while open the reason of a skip, what the AI
// wrote beside what was sent, what the agent learned, and "Put back" and "Open the chat".
// Every text is shown as plain text.
class DraftsHistoryRow final : public QWidget {
  Q_OBJECT

public:
  DraftsHistoryRow(const ReviewDraft &item, const QString &tab, bool member, const QDateTime &now,
                   QWidget *parent = nullptr);

  const ReviewDraft &item() const { return item_; }
  bool isOpen() const { return open_; }
  void setOpen(bool open);

  QAbstractButton *summary() const { return summary_; }
  // The height the details take now (it eases to the full height and back over 0.2 s), and
  // their full height at the row's width.
  int detailsHeight() const;
  int detailsNaturalHeight() const;
  QString preview() const;
  // The badges shown now, in order.
  QStringList badges() const;
  // The "Why: …" line of an open row; "" without one.
  QString whyLine() const;
  // The text blocks of an open row: title (or "") and text.
  QList<std::pair<QString, QString>> blocks() const;
  // The learned line of an open row; "" without one.
  QString learnedLine() const;
  // Null when the row offers no put back.
  VtoButton *putBackButton() const { return putBack_; }
  VtoButton *openChatButton() const { return openChat_; }

signals:
  // The summary was clicked.
  void toggled();
  void putBackClicked();
  void openChatClicked();

private:
  void buildDetails();

  ReviewDraft item_;
  QString tab_;
  bool member_;
  bool open_ = false;
  QAbstractButton *summary_ = nullptr;
  QWidget *details_ = nullptr;
  DraftsHistoryRowReveal *reveal_ = nullptr;
  QString whyLine_;
  QList<std::pair<QString, QString>> blocks_;
  QString learnedLine_;
  VtoButton *putBack_ = nullptr;
  VtoButton *openChat_ = nullptr;
};

} // namespace vto
