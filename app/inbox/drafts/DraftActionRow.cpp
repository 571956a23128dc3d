/*
 * Shows Back, Approve and Skip in a centred row and ties them to a DraftsStore. Clicks go straight
 * to the store's slots, and the store's change signals come back to refresh(), which works out
 * afresh what may be pressed and what the Approve tooltip says. The row keeps no draft state of
 * its own beyond the last tooltip. The store must not be null, as the constructor connects to it
 * and reads it at once.
 */
#include "inbox/drafts/DraftActionRow.h"

#include "inbox/drafts/CircleIcon.h"
#include "inbox/drafts/DraftWords.h"
#include "inbox/drafts/DraftsStore.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vto {

namespace {

constexpr double draftActionBackDisabled = 0.45;
// A minimum, not a fixed width; sizeHint() goes beyond it when the words need more room.
constexpr int draftActionApproveWidth = 132;
constexpr int draftActionApproveHeight = 40;
constexpr double draftActionApproveRadius = 8;

// The Approve face: white words on a brand-to-action gradient.
class DraftApproveButton final : public VtoControl {
public:
  explicit DraftApproveButton(QWidget *parent) : VtoControl(parent) {
    setAccessibleName(QStringLiteral("Approve"));
    setFocusRingRadius(draftActionApproveRadius);
  }

  QSize sizeHint() const override {
    const VtoTextStyle style = vtoText(Tokens::Typography::bodyStrong);
    const int words = int(std::ceil(style.measure(QStringLiteral("Approve")).width()));
    // With an s5 of 20, words 60 wide ask for 100 and the button stays at 132, while words 110
    // wide make it 150.
    return {std::max(draftActionApproveWidth, words + 2 * int(Tokens::Space::s5)),
            draftActionApproveHeight};
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(contentOpacity());
    const ColorScheme scheme = schemeFor(this);
    // Runs from corner to corner of the current rectangle, so it stretches with the button.
    QLinearGradient fill(rect().topLeft(), rect().bottomRight());
    fill.setColorAt(0, Palette::brand.resolved(scheme));
    fill.setColorAt(1, Palette::action.resolved(scheme));
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()), draftActionApproveRadius, draftActionApproveRadius);
    painter.fillPath(face, fill);
    vtoText(Tokens::Typography::bodyStrong, Tokens::Color::textOnBrand)
        .draw(painter, QRectF(rect()), QStringLiteral("Approve"), scheme, Qt::AlignCenter);
  }
};

} // namespace

DraftActionRow::DraftActionRow(DraftsStore *store, QWidget *parent)
    : QWidget(parent), store_(store),
      back_(new CircleIcon(QString(Icons::arrowLeft), 40, QStringLiteral("Back  \u2190"), this)),
      approve_(new DraftApproveButton(this)),
      skip_(new CircleIcon(QString(Icons::arrowRight), 40, QStringLiteral("Skip  \u2192"), this)) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(int(Tokens::Space::s3));
  // This stretch and the one after Skip share the spare width equally, which keeps the buttons in
  // the middle.
  layout->addStretch(1);
  layout->addWidget(back_);
  layout->addWidget(approve_);
  layout->addWidget(skip_);
  layout->addStretch(1);
  back_->setDisabledOpacity(draftActionBackDisabled);

  connect(back_, &QAbstractButton::clicked, store_, &DraftsStore::back);
  connect(approve_, &QAbstractButton::clicked, store_, &DraftsStore::approve);
  connect(skip_, &QAbstractButton::clicked, store_, &DraftsStore::skip);
  // Each of these can change what refresh() reads, so they all lead to it; the queue is a separate
  // object and is connected on its own below.
  for (const auto signal :
       {&DraftsStore::doneChanged, &DraftsStore::goneChanged, &DraftsStore::pickedChanged,
        &DraftsStore::editsChanged, &DraftsStore::styleOfChanged, &DraftsStore::versionsChanged}) {
    connect(store_, signal, this, &DraftActionRow::refresh);
  }
  connect(&store_->queue(), &ResourceBase::stateChanged, this, &DraftActionRow::refresh);
  // Sets the first state, since no signal may come until something changes.
  refresh();
}

void DraftActionRow::refresh() {
  // Back is open when something has been done or the position is past the first draft. Skip is not
  // touched here.
  back_->setEnabled(!store_->done().isEmpty() || store_->index() > 0);
  const QString text = store_->text();
  // Text made only of spaces or line breaks counts as empty and cannot be approved.
  approve_->setEnabled(!text.trimmed().isEmpty());
  const ReviewDraft *shown = store_->current();
  // With no current draft the text is compared with itself, so it never looks edited.
  const QString tooltip = vto::approveTooltip(text, shown != nullptr ? shown->draft.body : text);
  // Refreshes come with many signals, so the tooltip is applied again only when its words differ.
  if (tooltip != approveTooltip_) {
    approveTooltip_ = tooltip;
    applyTooltip(approve_, approveTooltip_, TooltipPlacement::bottom);
  }
}

} // namespace vto
