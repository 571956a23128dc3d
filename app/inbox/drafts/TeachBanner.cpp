/*
 * Builds one sentence from three text blocks, with an icon before it and an Undo chip after it.
 * Each of the five store signals connected here runs the whole of refresh(), which works out a
 * single state from the store's values and then sets every part by that state. The Undo chip only
 * calls the store; the banner changes when the store signals back.
 */
#include "inbox/drafts/TeachBanner.h"

#include "inbox/drafts/DraftChip.h"
#include "inbox/drafts/DraftsStore.h"

#include "core/WorkspaceSession.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "models/workspace/Role.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vto {

namespace {

constexpr double teachBannerIconSize = 14;
constexpr double teachBannerIconStroke = 1.75;

// The graduation cap before every line but the first two.
class TeachBannerIcon final : public QWidget {
public:
  explicit TeachBannerIcon(QWidget *parent) : QWidget(parent) {
    setFixedSize(int(teachBannerIconSize), int(teachBannerIconSize));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is resolved at each paint, so a repaint after a change of scheme uses the new
    // one.
    Icon(QString(Icons::learned), teachBannerIconSize, teachBannerIconStroke)
        .paint(painter, QRectF(rect()), Palette::textMuted.resolved(schemeFor(this)));
  }
};

} // namespace

TeachBanner::TeachBanner(DraftsStore *store, QWidget *parent)
    : QWidget(parent), store_(store), icon_(new TeachBannerIcon(this)),
      lead_(new TextBlock({}, vtoText(Tokens::Typography::small, Palette::textMuted), false,
                          Qt::AlignLeft | Qt::AlignVCenter, this)),
      lesson_(new TextBlock({}, vtoText(Tokens::Typography::small, Palette::textPrimary), false,
                            Qt::AlignLeft | Qt::AlignVCenter, this)),
      note_(new TextBlock({}, vtoText(Tokens::Typography::small, Palette::textMuted), false,
                          Qt::AlignLeft | Qt::AlignVCenter, this)),
      undo_(new DraftChip(QStringLiteral("Undo"), this)) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(int(Tokens::Space::s2));
  layout->addWidget(icon_);
  // The words run on as one sentence: no gaps between them.
  auto *words = new QHBoxLayout;
  words->setSpacing(0);
  words->addWidget(lead_);
  words->addWidget(lesson_);
  words->addWidget(note_);
  layout->addLayout(words);
  layout->addWidget(undo_);
  layout->addStretch(1);

  connect(undo_, &QAbstractButton::clicked, this, [this] {
    // Read at the click and not captured when connecting: the lesson may have changed or gone
    // since, and a training without a lesson has nothing to undo.
    const std::optional<DraftTraining> &taught = store_->taught();
    if (taught && taught->lesson) {
      store_->undoLesson(taught->lesson->id);
    }
  });
  // The list compiles only while all its signals share one signature; a signal with other
  // parameters needs its own connect.
  for (const auto signal :
       {&DraftsStore::teachChanged, &DraftsStore::taughtChanged, &DraftsStore::undoneChanged,
        &DraftsStore::trainingEndedChanged, &DraftsStore::sessionChanged}) {
    connect(store_, signal, this, &TeachBanner::refresh);
  }
  refresh();
}

// No session, or one that has ended, counts as not being a member, which keeps Undo hidden.
bool TeachBanner::isMember() const {
  const WorkspaceSession *session = store_->session();
  return session != nullptr && !session->hasEnded() &&
         session->workspace().role.atLeast(Role::member);
}

QString TeachBanner::text() const {
  // refresh() hides the banner without emptying the blocks, so the old words are held back here.
  if (!store_->teach()) {
    return {};
  }
  QString out = lead_->text() + lesson_->text() + note_->text();
  // isHidden() reads the chip's own flag. isVisible() would be false whenever the banner or a
  // parent is not on screen, and refresh() calls this before it shows the banner.
  if (!undo_->isHidden()) {
    out += QStringLiteral(" ") + undo_->text();
  }
  return out;
}

void TeachBanner::refresh() {
  const std::optional<DraftsStore::Teach> &teach = store_->teach();
  if (!teach) {
    // state_ keeps its last value here, so state() describes the line only while a review is
    // followed.
    setVisible(false);
    return;
  }
  const std::optional<DraftTraining> &taught = store_->taught();
  state_ = teachBannerState(store_->undone(), taught, store_->trainingEnded());
  lead_->setText(teachBannerLead(state_, taught, teach->asWritten));
  // The next lines read taught and its lesson without a check, so teachBannerState() must give
  // these two states only when both are present.
  const bool withLesson =
      state_ == TeachBannerState::learned || state_ == TeachBannerState::seenAgain;
  lesson_->setText(withLesson ? taught->lesson->text : QString());
  note_->setText(state_ == TeachBannerState::learned ? nextDraftsNote(taught->refreshed)
                                                     : QString());
  icon_->setVisible(state_ != TeachBannerState::undone && state_ != TeachBannerState::training);
  lesson_->setVisible(withLesson);
  note_->setVisible(!note_->text().isEmpty());
  undo_->setVisible(state_ == TeachBannerState::learned && isMember());
  // Comes after the blocks and the chip are set, because text() reads their words and whether Undo
  // is hidden.
  setAccessibleName(text());
  setVisible(true);
}

} // namespace vto
