/*
 * Builds the two panes once in the constructor, then fills them through four refresh methods that
 * read the store's current draft. Signals from the store rerun the refreshes they concern, while
 * clicks and typing go back to the store through setStyle and setText. Context, message and editor
 * leave what they show alone when the store has moved to another draft; the choices are cleared
 * instead. The local widgets paint the pane colours, the avatar and the style choices, and rely on
 * the card to hand them their data.
 */
#include "inbox/drafts/DraftCard.h"

#include "inbox/InboxPageStores.h"
#include "inbox/InboxStore.h"
#include "inbox/drafts/CircleIcon.h"
#include "inbox/drafts/DraftSkeleton.h"
#include "inbox/drafts/DraftWords.h"
#include "inbox/drafts/DraftsStore.h"

#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/workspace/Role.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/MailText.h"
#include "overlays/widgets/MailTextView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double draftCardContextShare = 0.4;
constexpr int draftCardAvatar = 36;
constexpr double draftCardChipRadius = 8;
constexpr int draftCardChoiceMinHeight = 72;
// The card is clipped to this corner radius inside its surface.
constexpr double draftCardClipRadius = 10;

// The style key of the draft's own text. It is also the second half of a key into the store's
// edits, which join draft id and style: draft d1 gives "d1:original".
const QString draftCardOriginal = QStringLiteral("original");

// The pane colours sit under the children: the context pane's tint and the divider, clipped
// to the card's rounded corners (the panes' own contents keep clear of them).
class DraftCardBody final : public QWidget {
public:
  using QWidget::QWidget;
  // The widget whose area gets the tint. Its geometry is used directly as paint coordinates, so it
  // must be a direct child of this body.
  QWidget *context = nullptr;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inside the surface's border too, whose corners are rounder: the card stands one pixel in.
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), draftCardClipRadius, draftCardClipRadius);
    QPainterPath surface;
    surface.addRoundedRect(QRectF(rect()).adjusted(-1, -1, 1, 1), DraftCard::surfaceRadius - 1,
                           DraftCard::surfaceRadius - 1);
    // Both outlines must hold at once. With a surface radius of 16, the outer path lies one pixel
    // outside this widget with radius 15, and the card's own path follows the widget's edge with
    // radius 10.
    painter.setClipPath(card.intersected(surface));
    const ColorScheme scheme = schemeFor(this);
    QColor tint = Palette::surfaceAlt.resolved(scheme);
    // Scales the alpha the scheme's colour already has, so a colour that is itself translucent
    // gets fainter still instead of being forced to 0.5.
    tint.setAlphaF(tint.alphaF() * 0.5);
    const QRect pane = context != nullptr ? context->geometry() : QRect();
    painter.fillRect(pane, tint);
    // QRect::right() is the last column inside the pane, so one further is the first column beyond
    // it. The layout's spacing of 1 keeps that column free of children, which would otherwise
    // cover the line.
    painter.fillRect(QRect(pane.right() + 1, 0, 1, height()),
                     Palette::borderDefault.resolved(scheme));
  }
};

// The round initials of the contact.
class DraftCardAvatar final : public QWidget {
public:
  explicit DraftCardAvatar(QWidget *parent) : QWidget(parent) {
    setFixedSize(draftCardAvatar, draftCardAvatar);
  }
  // Setting this does not repaint; the caller must call update() afterwards.
  QString text;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::brandSoft.resolved(scheme));
    painter.drawEllipse(rect());
    painter.setPen(Palette::textPrimary.resolved(scheme));
    painter.setFont(VtoType::font(Tokens::Typography::caption));
    painter.drawText(rect(), Qt::AlignCenter, text);
  }
};

// The part of a text a two-line preview can show: its first two lines, and of a long line only
// as much as two lines hold, so that a long draft is not laid out whole on every keystroke.
QString draftCardPreviewText(const QString &text) {
  constexpr qsizetype draftCardPreviewChars = 400;
  // Finds the second line break, since the text before it is the first two lines: "a\nb\nc" has
  // breaks at 1 and 3, and left(3) gives "a\nb". With fewer than two breaks the whole text counts,
  // still cut at 400 characters.
  qsizetype end = text.indexOf(u'\n');
  if (end >= 0) {
    end = text.indexOf(u'\n', end + 1);
  }
  if (end < 0) {
    end = text.size();
  }
  return text.left(std::min(end, draftCardPreviewChars));
}

// One style choice: its title and a two-line preview on a rounded card, the brand's colours
// when picked. A placeholder shows grey lines instead and takes no clicks.
class DraftCardChoice final : public VtoControl {
public:
  // An absent preview makes the card a placeholder for good: setPreview does not turn it into a
  // real choice, so the row has to be rebuilt once the text is there. An empty preview is still a
  // real, clickable choice.
  DraftCardChoice(const QString &title, const std::optional<QString> &preview, bool selected,
                  QWidget *parent)
      : VtoControl(parent), selected_(selected) {
    setAccessibleName(title);
    setMinimumHeight(draftCardChoiceMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    const int pad = int(Tokens::Space::s3);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(int(Tokens::Space::s1));
    VtoTextStyle titleStyle = vtoText(Tokens::Typography::small, Palette::textPrimary);
    titleStyle.type.weight = QFont::DemiBold;
    column->addWidget(new TextBlock(title, titleStyle, false, Qt::AlignLeft, this));
    if (preview) {
      // Line breaks stay: the preview is the start of the text as it reads.
      preview_ = new TextBlock(draftCardPreviewText(*preview),
                               vtoText(Tokens::Typography::caption, Palette::textMuted), true,
                               Qt::AlignLeft, this);
      // Wrapping could run past two lines even after the text was cut, so the height is capped as
      // well.
      preview_->setMaximumHeight(2 * int(Tokens::Typography::caption.lineHeight));
      column->addWidget(preview_);
    } else {
      // Disabling the control is what keeps a placeholder from being clicked or focused.
      setEnabled(false);
      column->addWidget(new SkeletonLine(0.8, 14, this));
      column->addWidget(new SkeletonLine(0.8, 14, this));
    }
    column->addStretch(1);
  }

  bool selected() const { return selected_; }
  bool hasPreview() const { return preview_ != nullptr; }
  QString preview() const { return preview_ != nullptr ? preview_->text() : QString(); }
  // Takes the full text and cuts it itself. On a placeholder it does nothing.
  void setPreview(const QString &text) {
    if (preview_ != nullptr) {
      preview_->setText(draftCardPreviewText(text));
    }
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    QColor fill =
        selected_ ? Palette::brandSoft.resolved(scheme) : Palette::surfaceAlt.resolved(scheme);
    // An unpicked card is painted fainter, at 0.6 of the colour's own alpha; a picked one keeps
    // its full fill.
    if (!selected_) {
      fill.setAlphaF(fill.alphaF() * 0.6);
    }
    painter.setBrush(fill);
    painter.setPen(QPen(
        selected_ ? Palette::brand.resolved(scheme) : Palette::borderDefault.resolved(scheme), 1));
    // Moving the outline in by half a pixel puts the 1-wide pen wholly inside the widget, so the
    // border is neither cut off nor smeared over two pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), draftCardChipRadius,
                            draftCardChipRadius);
  }

private:
  bool selected_;
  TextBlock *preview_ = nullptr;
};

// Shared by the member's editor and the read-only text, so both look the same. The background is
// transparent to let the body's painting show through, and with both scroll bars hidden, long text
// is scrolled by wheel, keys or caret.
QPlainTextEdit *draftCardPlainText(QWidget *parent) {
  auto *text = new QPlainTextEdit(parent);
  text->setFrameShape(QFrame::NoFrame);
  text->setFont(VtoType::font(Tokens::Typography::body));
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text->viewport()->setAutoFillBackground(false);
  text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
  return text;
}

} // namespace

// The panes come first because the refreshes write to widgets that setupContext and setupDraftPane
// create. The refreshes at the end give the first contents without waiting for a signal.
DraftCard::DraftCard(DraftsStore *store, Router *router, const QString &draftId, QWidget *parent)
    : QWidget(parent), store_(store), router_(router), draftId_(draftId) {
  setAccessibleName(QStringLiteral("Draft"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *body = new DraftCardBody(this);
  outer->addWidget(body);
  auto *row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  // This one pixel between the panes is where the body paints its divider. The stretches 4 and 6
  // share out the rest: 1001 pixels become 400, the divider and 600, as long as the minimum widths
  // allow it.
  row->setSpacing(1);

  auto *scroll = new QScrollArea(body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  auto *context = new QWidget;
  context->setAutoFillBackground(false);
  scroll->setWidget(context);
  setupContext(context);
  body->context = scroll;
  row->addWidget(scroll, 4);

  auto *pane = new QWidget(body);
  setupDraftPane(pane);
  row->addWidget(pane, 6);

  connect(store_, &DraftsStore::threadsChanged, this, [this] { refreshMessage(); });
  connect(store_, &DraftsStore::nowChanged, this, [this] { refreshContext(); });
  connect(store_, &DraftsStore::versionsChanged, this, [this] { refreshChoices(); });
  // A new style changes both which card is picked and which text is edited.
  connect(store_, &DraftsStore::styleOfChanged, this, [this] {
    refreshChoices();
    refreshEditor();
  });
  // Edits refresh the previews only. The editor is where the edit came from, and it already shows
  // the text.
  connect(store_, &DraftsStore::editsChanged, this, [this] { refreshChoices(); });
  // The label's words are the workspace's, which may arrive after the draft.
  if (const WorkspaceSession *session = store_->session(); session && !session->hasEnded()) {
    connect(InboxPageStores::of(*session)->inbox(), &InboxStore::labelsChanged, this,
            [this] { refreshContext(); });
  }
  refreshContext();
  refreshMessage();
  refreshChoices();
  refreshEditor();
}

// A missing or ended session counts as not being a member, so the card then falls back to the
// read-only text and no choices. The session is checked before its workspace is read.
bool DraftCard::isMember() const {
  const WorkspaceSession *session = store_->session();
  return session != nullptr && !session->hasEnded() &&
         session->workspace().role.atLeast(Role::member);
}

// Creates the left pane with empty texts and badges; refreshContext fills them in. The message has
// its own layout, so refreshMessage can empty it without touching the header or badges.
void DraftCard::setupContext(QWidget *pane) {
  auto *column = new QVBoxLayout(pane);
  const int pad = int(Tokens::Space::s5);
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(int(Tokens::Space::s4));

  auto *header = new QHBoxLayout;
  header->setSpacing(int(Tokens::Space::s3));
  avatar_ = new DraftCardAvatar(pane);
  header->addWidget(avatar_);
  auto *names = new QVBoxLayout;
  names->setSpacing(2);
  name_ = new TextBlock({}, vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary), false,
                        Qt::AlignLeft, pane);
  meta_ = new TextBlock({}, vtoText(Tokens::Typography::caption, Palette::textMuted), false,
                        Qt::AlignLeft, pane);
  names->addWidget(name_);
  names->addWidget(meta_);
  header->addLayout(names, 1);
  openChat_ =
      new CircleIcon(QString(Icons::arrowUpRight), 28, QStringLiteral("Open the chat"), pane);
  connect(openChat_, &QAbstractButton::clicked, this, [this] { openChatClicked(); });
  header->addWidget(openChat_, 0, Qt::AlignVCenter);
  column->addLayout(header);

  auto *badges = new QHBoxLayout;
  badges->setSpacing(int(Tokens::Space::s2));
  label_ = new VtoBadge({}, BadgeTone::neutral, false, false, pane);
  kind_ = new VtoBadge({}, BadgeTone::neutral, false, false, pane);
  badges->addWidget(label_);
  badges->addWidget(kind_);
  badges->addStretch(1);
  column->addLayout(badges);

  messageBox_ = new QVBoxLayout;
  messageBox_->setSpacing(int(Tokens::Space::s2));
  column->addLayout(messageBox_);
  column->addStretch(1);
}

// Only the choice row is placed here. The editor or the read-only text is added below it by
// refreshEditor, with all the stretch, and so takes the remaining height.
void DraftCard::setupDraftPane(QWidget *pane) {
  draftPane_ = new QVBoxLayout(pane);
  const int pad = int(Tokens::Space::s5);
  draftPane_->setContentsMargins(pad, pad, pad, pad);
  draftPane_->setSpacing(int(Tokens::Space::s4));
  choiceRow_ = new QWidget(pane);
  auto *row = new QHBoxLayout(choiceRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s2));
  draftPane_->addWidget(choiceRow_);
}

void DraftCard::refreshContext() {
  const ReviewDraft *item = store_->current();
  // The store may already stand on another draft while this card still exists. Without this check
  // the card would show that draft's name and badges.
  if (item == nullptr || item->draft.id != draftId_) {
    return;
  }
  const QString name = item->thread.displayName();
  static_cast<DraftCardAvatar *>(avatar_)->text = initials(name);
  avatar_->update();
  name_->setText(name);
  // Until the store has a valid time, the system's current UTC time is used for the relative time
  // in the line.
  meta_->setText(draftMetaLine(*item, store_->now().isValid() ? store_->now()
                                                              : QDateTime::currentDateTimeUtc()));
  const WorkspaceSession *session = store_->session();
  InboxStore *inbox =
      session != nullptr && !session->hasEnded() ? InboxPageStores::of(*session)->inbox() : nullptr;
  // The label's words and tone come from the inbox store, so without a live session the badge is
  // hidden even if the thread has a label.
  const bool labelShown = item->thread.label.has_value() && inbox != nullptr;
  label_->setVisible(labelShown);
  if (labelShown) {
    label_->setText(inbox->labelText(item->thread.label).value_or(QString()));
    label_->setTone(inbox->labelTone(item->thread.label));
  }
  kind_->setText(draftKindBadge(item->draft));
  kind_->setTone(item->draft.status == QLatin1String("held") ? BadgeTone::warning
                                                             : BadgeTone::neutral);
  vtoTooltip(kind_, draftReasons(item->draft));
}

void DraftCard::refreshMessage() {
  const ReviewDraft *item = store_->current();
  if (item == nullptr || item->draft.id != draftId_) {
    return;
  }
  // takeAt hands over the layout item but not its widget, so each is disposed of separately. The
  // widget is hidden at once because deleteLater leaves it alive until control returns to the
  // event loop, and it would stay visible beside the new contents.
  while (QLayoutItem *old = messageBox_->takeAt(0)) {
    if (QWidget *widget = old->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete old;
  }
  // These pointed at widgets now due for deletion. They are reset before the early returns below,
  // so the accessors never read a stale one.
  messageText_ = nullptr;
  youWroteTime_ = nullptr;
  youWrote_ = false;
  const std::optional<InboxMessage> message = store_->lastInbound(*item);
  // No message alone does not mean loading: once the store holds the thread, a missing message
  // means there is none to show, and the box stays empty instead of keeping its grey lines.
  messageLoading_ = !message && !store_->threads().contains(item->draft.threadId);
  if (messageLoading_) {
    messageBox_->addWidget(new DraftSkeleton(3, this));
    return;
  }
  if (!message) {
    return;
  }
  // The message the store picked can be an outgoing one; a line above it then says so and gives
  // its time. The text itself is shown the same way for both directions.
  if (message->direction == QLatin1String("out")) {
    youWrote_ = true;
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    const VtoTextStyle style = vtoText(Tokens::Typography::caption, Palette::textMuted);
    line->addWidget(new TextBlock(QStringLiteral("You wrote"), style, false, Qt::AlignLeft, row));
    line->addStretch(1);
    youWroteTime_ = new TextBlock(Format::relative(message->at, store_->now()), style, false,
                                  Qt::AlignRight, row);
    line->addWidget(youWroteTime_);
    messageBox_->addWidget(row);
  }
  // Mail from outside: plain text that loads nothing, its links opened only through the
  // guarded opener. When only the HTML part has text, that text is shown.
  MailText mail = MailText::of(message->body, message->html);
  if (mail.text.isEmpty()) {
    mail = MailText::plain(QStringLiteral("(no text)"));
  }
  messageText_ = new MailTextView(vtoText(Tokens::Typography::body), 0, this);
  messageText_->setMailText(mail);
  messageText_->setAccessibleName(QStringLiteral("Their message"));
  messageBox_->addWidget(messageText_);
}

// Works out the cards the row should hold, then either updates the previews in place or rebuilds
// the row. Non-members, and a card whose draft is no longer current, want no cards, so their row
// ends up empty.
void DraftCard::refreshChoices() {
  struct Choice {
    QString title;
    std::optional<QString> preview;
    QString key;
  };
  QList<Choice> wanted;
  const bool member = isMember();
  choiceRow_->setVisible(member);
  const ReviewDraft *item = store_->current();
  if (member && item != nullptr && item->draft.id == draftId_) {
    const QString id = item->draft.id;
    // The member's own edit of a style wins over the stored text, so a preview matches what the
    // editor would show for that style.
    auto editOr = [&](const QString &key, const QString &text) {
      const auto found = store_->edits().constFind(id + ":" + key);
      return found != store_->edits().constEnd() ? *found : text;
    };
    wanted.append({QStringLiteral("The one here"), editOr(draftCardOriginal, item->draft.body),
                   draftCardOriginal});
    // The presence of the draft's entry decides, not the number of versions: an entry with no
    // versions leaves just the original card. Without an entry, three placeholders hold the
    // places, which makes four cards of which one can be picked.
    if (store_->versions().contains(id)) {
      for (const DraftVersion &version : store_->currentVersions()) {
        wanted.append({version.label, editOr(version.style, version.body), version.style});
      }
    } else {
      for (const char *title : {"Professional", "Super casual", "Excited"}) {
        wanted.append({QString::fromLatin1(title), std::nullopt, {}});
      }
    }
  }
  const QString style = store_->style();
  // A keystroke changes one preview: the cards stay and only their texts follow.
  bool same = wanted.size() == choices_.size();
  for (qsizetype i = 0; same && i < wanted.size(); ++i) {
    const auto *choice = static_cast<DraftCardChoice *>(choices_.at(i));
    same = wanted.at(i).title == choiceTitles_.at(i) && wanted.at(i).key == choiceKeys_.at(i) &&
           wanted.at(i).preview.has_value() == choice->hasPreview() &&
           choice->selected() == (wanted.at(i).preview && style == wanted.at(i).key);
  }
  if (same) {
    for (qsizetype i = 0; i < wanted.size(); ++i) {
      if (wanted.at(i).preview) {
        static_cast<DraftCardChoice *>(choices_.at(i))->setPreview(*wanted.at(i).preview);
      }
    }
    return;
  }
  auto *row = static_cast<QHBoxLayout *>(choiceRow_->layout());
  while (QLayoutItem *old = row->takeAt(0)) {
    if (QWidget *widget = old->widget()) {
      widget->hide();
      // Deferred deletion matters here: a rebuild may be running inside the click of one of these
      // cards, which must outlive its own signal.
      widget->deleteLater();
    }
    delete old;
  }
  // The three lists run in parallel: index i means the same card in each, and the comparison above
  // depends on it. They are cleared and filled together.
  choices_.clear();
  choiceTitles_.clear();
  choiceKeys_.clear();
  for (const Choice &wish : std::as_const(wanted)) {
    // A placeholder's key is empty, so the preview is checked too; a placeholder is never drawn as
    // picked.
    auto *choice = new DraftCardChoice(wish.title, wish.preview, wish.preview && style == wish.key,
                                       choiceRow_);
    if (wish.preview) {
      DraftsStore *store = store_;
      const QString key = wish.key;
      connect(choice, &QAbstractButton::clicked, this, [store, key] { store->setStyle(key); });
    }
    row->addWidget(choice, 1);
    choices_ << choice;
    choiceTitles_ << wish.title;
    choiceKeys_ << wish.key;
  }
}

// The cast holds because refreshChoices is the one place that fills the list, and it adds nothing
// but DraftCardChoice.
QStringList DraftCard::choicePreviews() const {
  QStringList previews;
  for (QWidget *choice : choices_) {
    previews << static_cast<DraftCardChoice *>(choice)->preview();
  }
  return previews;
}

// Non-members get one read-only text, filled once. Members get an editor tied to draft and style,
// and a repeated call for the same pair changes nothing.
void DraftCard::refreshEditor() {
  const ReviewDraft *item = store_->current();
  if (item == nullptr || item->draft.id != draftId_) {
    return;
  }
  if (!isMember()) {
    if (readOnly_ == nullptr) {
      readOnly_ = draftCardPlainText(this);
      readOnly_->setReadOnly(true);
      readOnly_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
      readOnly_->setAccessibleName(QStringLiteral("Draft text"));
      readOnly_->setPlainText(item->draft.body);
      draftPane_->addWidget(readOnly_, 1);
    }
    return;
  }
  const QString key = item->draft.id + ":" + store_->style();
  // Returning here protects the caret, selection and undo history when the signal comes without a
  // real change of style.
  if (editor_ != nullptr && key == editorKey_) {
    return;
  }
  // A new style is a new editor: caret, selection and scrolling start again.
  bool focused = false;
  if (editor_ != nullptr) {
    focused = editor_->hasFocus();
    // The filter goes before hide(), because hiding a focused editor takes its focus away and
    // would otherwise emit editingChanged(false) in the middle of a swap.
    editor_->removeEventFilter(this);
    editor_->hide();
    editor_->deleteLater();
  }
  editorKey_ = key;
  editor_ = draftCardPlainText(this);
  editor_->setAccessibleName(QStringLiteral("Reply text"));
  // The text is set before textChanged is connected. The other way round, merely opening a style
  // would be written back to the store as an edit.
  editor_->setPlainText(store_->text());
  editor_->installEventFilter(this);
  DraftsStore *store = store_;
  QPlainTextEdit *editor = editor_;
  connect(editor_, &QPlainTextEdit::textChanged, this,
          [store, editor] { store->setText(editor->toPlainText()); });
  draftPane_->addWidget(editor_, 1);
  // Focus moves to the new editor only if the old one had it, so changing style neither interrupts
  // typing nor steals focus from elsewhere. The filter is already installed, so gaining focus is
  // reported.
  if (focused) {
    editor_->setFocus();
  }
}

// Does nothing on a non-member's card, which has no editor.
void DraftCard::focusEditor() {
  if (editor_ != nullptr) {
    editor_->setFocus(Qt::ShortcutFocusReason);
  }
}

// Turns the editor's focus events into editingChanged. It only observes: the event is passed on,
// so the editor still handles its own focus.
bool DraftCard::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    emit editingChanged(event->type() == QEvent::FocusIn);
  }
  return QWidget::eventFilter(watched, event);
}

void DraftCard::openChatClicked() {
  const ReviewDraft *item = store_->current();
  if (item == nullptr || item->draft.id != draftId_) {
    return;
  }
  // Copied before the section changes, so the id does not depend on item staying valid through
  // that call.
  const QString threadId = item->draft.threadId;
  const WorkspaceSession *session = store_->session();
  if (session != nullptr && !session->hasEnded()) {
    InboxStore *inbox = InboxPageStores::of(*session)->inbox();
    // The section is switched before the thread is opened, and only when it differs, so an inbox
    // already on the right section is left undisturbed.
    if (inbox->section() != InboxSection::inbox) {
      inbox->setSection(InboxSection::inbox);
    }
  }
  // A QPointer turns null when the router is destroyed, so a late click then does nothing here.
  if (router_) {
    router_->setInboxThread(threadId);
  }
}

QString DraftCard::metaLine() const {
  return meta_->text();
}

QString DraftCard::messageText() const {
  return messageText_ != nullptr ? messageText_->shownText() : QString();
}

bool DraftCard::messageLoading() const {
  return messageLoading_;
}

bool DraftCard::showsYouWrote() const {
  return youWrote_;
}

QStringList DraftCard::choiceTitles() const {
  return choiceTitles_;
}

} // namespace vto
