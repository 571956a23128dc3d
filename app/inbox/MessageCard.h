#pragma once

#include "api/BadgeTone.h"
#include "models/inbox/Draft.h"
#include "models/inbox/InboxThread.h"
#include "models/inbox/ThreadDetail.h"
#include "overlays/widgets/MailText.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class QAbstractButton;
class QVariantAnimation;

namespace vto {

class MailTextView;
class TextBlock;
class VtoPill;

// One e-mail of the open conversation: who sent it and when, what kind it is, and its text
// with the quoted history folded behind a toggle. A red border marks a failed send and a
// brand bar mail the workspace sent. It changes nothing: no request, no change to the message
// or the thread. The mail's text is shown through `MailTextView`, never as markup.
class MessageCard final : public QWidget {
  Q_OBJECT

public:
  // The text of a body before the quoted history, and the history; none when the body has no
  // quote to fold.
  struct Split {
    QString text;
    std::optional<QString> quoted;

    friend bool operator==(const Split &, const Split &) = default;
  };
  // Where the two parts lie in the body (start and length of each).
  struct SplitRanges {
    qsizetype textStart = 0;
    qsizetype textLength = 0;
    std::optional<std::pair<qsizetype, qsizetype>> quoted;
  };

  // `draft` is the conversation's draft whose id is the message's `draftId`, if any.
  MessageCard(InboxMessage message, InboxThread thread, std::optional<Draft> draft,
              QWidget *parent = nullptr);

  const InboxMessage &message() const { return message_; }
  const std::optional<Draft> &draft() const { return draft_; }
  // The kind of the message and its tone.
  std::pair<QString, BadgeTone> badge() const;
  QString sender() const;
  // The message was sent by the workspace: `direction` exactly "out".
  bool isSent() const;
  // A failed send: `state` "failed" or "unknown", whatever the direction.
  bool isFailed() const;

  static Split splitQuoted(const QString &body);
  static SplitRanges splitRanges(QStringView body);

  bool showQuoted() const { return showQuoted_; }
  // Folds or unfolds the quoted history; nothing without one.
  void setShowQuoted(bool show);
  // "Show quoted text" / "Hide quoted text"; null without a quoted history.
  QAbstractButton *quoteToggle() const { return toggle_; }
  // Made when the card first shows, or here when asked for before.
  MailTextView *textView() const;
  // Null without a quoted history, and until the history is first unfolded.
  MailTextView *quotedView() const { return quoted_; }
  // The quoted history as it will show; empty without one.
  const MailText &quotedText() const { return quotedText_; }
  QString timeText() const;

  // The hint's height is the height at the card's own width once it has one: a guess at another
  // width would lay the whole mail out at that width first.
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader();
  void setupText();
  void makeTextView();
  void makeQuotedView();

  InboxMessage message_;
  InboxThread thread_;
  std::optional<Draft> draft_;
  bool showQuoted_ = false;

  TextBlock *sender_ = nullptr;
  VtoPill *badge_ = nullptr;
  TextBlock *time_ = nullptr;
  MailText shownText_;
  QWidget *textSlot_ = nullptr;
  MailTextView *text_ = nullptr;
  QAbstractButton *toggle_ = nullptr;
  MailText quotedText_;
  MailTextView *quoted_ = nullptr;
  QVariantAnimation *reveal_ = nullptr;
};

} // namespace vto
