/*
 * Builds and runs the modal that edits roadmap stages. Each present() checks the session's role,
 * picks a target and starting stages, and places a new editor in the overlay host. Typed text goes
 * from a field to edited(), which cleans it, stores it in drafts_ and calls refresh() to redraw
 * the chart, totals and buttons. save() reads the drafts strictly and hands the stages to a task
 * run by the store; that task can outlive the editor, so it reaches it through guarded pointers.
 * rows_ and drafts_ share one index, which the field callbacks rely on.
 */
#include "rampup/roadmaps/RoadmapEditor.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "rampup/RampupBulkAction.h"
#include "rampup/RampupCaches.h"
#include "rampup/RampupOperations.h"
#include "rampup/RampupStore.h"
#include "rampup/RampupTemplateOperations.h"
#include "rampup/roadmaps/RoadmapPreview.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/rampup/RampupWords.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/menus/TooltipModifier.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double editorWidth = 720;
constexpr int editorSpacing = 20;
constexpr double editorPreviewHeight = 96;
constexpr double editorTableRadius = 10;
constexpr int editorCellSpacing = 12;
constexpr int editorRowPadX = 12;
constexpr int editorRowPadY = 8;
// The header and the rows both use these widths, so a change here moves headings and fields
// together.
constexpr int editorDaysWidth = 72;
// Holds two fields, two gaps and the arrow: 170 - 2 * 8 - 12 leaves 142, or 71 for each field.
constexpr int editorRangeWidth = 170;
constexpr int editorRangeGap = 8;
constexpr int editorFieldHeight = 36;
constexpr int editorDotSize = 8;
constexpr int editorDotGap = 8;
constexpr double editorArrowSize = 12;
constexpr double editorArrowStroke = 2;
constexpr int editorFooterGap = 8;

// The dot of a stage's kind.
class EditorStageDot final : public QWidget {
public:
  EditorStageDot(QString key, QWidget *parent = nullptr) : QWidget(parent), key_(std::move(key)) {
    setFixedSize(editorDotSize, editorDotSize);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Any key other than the slow ramp and full ones falls back to the brand tone, so an unknown
    // key still gets a dot. RoadmapPreview picks its band tints by the same split.
    const ThemedColor tone = key_ == RoadmapStage::slowRampKey ? Palette::warning
                             : key_ == RoadmapStage::fullKey   ? Palette::success
                                                               : Palette::brand;
    // The colour is resolved at paint time, so a repaint after a theme change picks up the new
    // scheme.
    painter.setBrush(tone.resolved(schemeFor(this)));
    painter.drawEllipse(QRectF(rect()));
  }

private:
  QString key_;
};

// The arrow between a range's two fields.
class EditorRangeArrow final : public QWidget {
public:
  explicit EditorRangeArrow(QWidget *parent = nullptr) : QWidget(parent) {
    setFixedSize(int(editorArrowSize), int(editorArrowSize));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Icon(QString(Icons::arrowRight), editorArrowSize, editorArrowStroke)
        .paint(painter, QRectF(rect()), Palette::textHint.resolved(schemeFor(this)));
  }
};

// A hairline between rows.
class EditorDivider final : public QWidget {
public:
  EditorDivider() { setFixedHeight(1); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter(this).fillRect(rect(), Palette::borderSubtle.resolved(schemeFor(this)));
  }
};

// Compares the host's current modal content with this editor, so a caller does not dismiss some
// other modal that has taken its place. A destroyed model or no open modal counts as not shown.
bool editorShown(const QPointer<AppModel> &model, const QWidget *editor) {
  return model && model->overlays()->modal() && model->overlays()->modal()->content() == editor;
}

// The gate of every opener: a member of a live session, else the toast.
bool editorGate(RampupStore *store, AppModel *model, const QString &refusal) {
  // A null store is treated like a missing session: both end in the refusal toast. The model is
  // used unchecked here, so callers must test it for null first.
  WorkspaceSession *session = store ? store->session() : nullptr;
  if (session == nullptr || !session->workspace().role.atLeast(Role::member)) {
    model->toasts()->show(refusal, Toasts::Tone::error);
    return false;
  }
  return true;
}

// Shared last step of the three openers. Returns the editor that the builder made, or null when
// the host did not run the builder.
RoadmapEditor *editorPresent(RampupStore *store, RoadmapEditor::Target target,
                             const QList<RoadmapStage> &stages, AppModel *model,
                             const QString &title, const QString &description) {
  RoadmapEditor *content = nullptr;
  // The builder captures locals by reference and moves the target out, so it has to run during
  // this call and no more than once.
  model->overlays()->present(title, description, editorWidth, [&] {
    content = new RoadmapEditor(store, std::move(target), stages, model);
    return content;
  });
  // Save can become the modal's default button only after present(), because the button is created
  // in the editor's constructor.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->saveButton();
  }
  return content;
}

// An account without a plan starts from the defaults of its provider, so the table has rows to
// edit either way.
QList<RoadmapStage> editorStartingStages(const RampupItem &item) {
  return item.plan ? item.plan->stages : Roadmap::defaultStages(item.provider);
}

} // namespace

// The order matters: the drafts must exist before the chart and table are built from them, and
// refresh() comes last because it touches the chart, totals and both buttons.
RoadmapEditor::RoadmapEditor(RampupStore *store, Target target, const QList<RoadmapStage> &stages,
                             AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), target_(std::move(target)), model_(model) {
  for (const RoadmapStage &stage : stages) {
    drafts_.append(StageDraft::of(stage));
  }
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(editorSpacing);
  banner_ = new VtoBanner(VtoBanner::Tone::danger, QString());
  banner_->hide();
  column->addWidget(banner_);
  // No day is marked as today here, so the chart dims no bars and outlines none; the stage band is
  // switched on.
  preview_ = new RoadmapPreview(previewStages(drafts_), std::nullopt, true, editorPreviewHeight);
  column->addWidget(preview_);
  column->addWidget(setupTable());
  column->addWidget(setupFooter());
  refresh();
}

// Builds the header and then one row per draft in ascending order, which is what makes rows_[i]
// belong to drafts_[i].
QWidget *RoadmapEditor::setupTable() {
  auto *table = new QWidget;
  table->setAccessibleName(QStringLiteral("Stages"));
  vtoCardSurface(
      table, CardSurface{editorTableRadius, Palette::surfaceCard, Palette::borderDefault, false});
  auto *column = new QVBoxLayout(table);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto *header = new QWidget;
  auto *headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(editorRowPadX, editorRowPadY, editorRowPadX, editorRowPadY);
  headerRow->setSpacing(editorCellSpacing);
  const VtoTextStyle overline = vtoText(Tokens::Typography::overline, Palette::textMuted);
  // A width of 0 marks the stretching column; any other width is fixed. Rows use the same padding,
  // spacing and widths, which keeps the fields under their headings.
  const auto heading = [&](const QString &text, int width) {
    auto *block = new TextBlock(text, overline, false, Qt::AlignLeft | Qt::AlignVCenter);
    if (width > 0) {
      block->setFixedWidth(width);
      headerRow->addWidget(block);
    } else {
      headerRow->addWidget(block, 1);
    }
  };
  heading(QStringLiteral("Stage"), 0);
  heading(QStringLiteral("Days"), editorDaysWidth);
  heading(QStringLiteral("Warm-up a day"), editorRangeWidth);
  heading(QStringLiteral("Campaign a day"), editorRangeWidth);
  column->addWidget(header);
  column->addWidget(new EditorDivider);
  for (qsizetype i = 0; i < drafts_.size(); ++i) {
    column->addWidget(setupRow(i));
    // Rows are told apart by their place, so a key the service sent twice still draws as two.
    if (i + 1 < drafts_.size()) {
      column->addWidget(new EditorDivider);
    }
  }
  return table;
}

// Creates the fields in column order, because a field's place in made.fields is the column number
// that field() looks up. The index is captured by value and stays valid since rows are not moved
// after construction.
QWidget *RoadmapEditor::setupRow(qsizetype index) {
  const StageDraft &draft = drafts_[index];
  auto *box = new QWidget;
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(editorRowPadX, editorRowPadY, editorRowPadX, editorRowPadY);
  row->setSpacing(editorCellSpacing);
  Row made;

  const auto field = [&](const QString &text, const QString &placeholder, int column) {
    auto *edit = new VtoTextField(placeholder, text, std::nullopt, editorFieldHeight);
    // The callback carries row and column rather than a pointer to the draft, so edited() finds
    // the text to change through drafts_ at the time of the edit.
    connect(edit, &VtoTextField::textChanged, this,
            [this, index, column](const QString &typed) { edited(index, column, typed); });
    made.fields.append(edit);
    return edit;
  };

  auto *stage = new QHBoxLayout;
  stage->setSpacing(editorDotGap);
  stage->addWidget(new EditorStageDot(draft.key), 0, Qt::AlignVCenter);
  // The placeholder is the draft's label, so a stage with a known key still shows its fixed name
  // when the field is emptied.
  auto *name = field(draft.name, draft.label(), 0);
  name->setAccessibleName(QStringLiteral("Stage name"));
  stage->addWidget(name, 1);
  row->addLayout(stage, 1);

  auto *days = field(draft.days, QStringLiteral("0"), 1);
  days->setAccessibleName(draft.label() + QStringLiteral(" days"));
  days->setFixedWidth(editorDaysWidth);
  row->addWidget(days);

  // Makes a from and to pair that takes two neighbouring columns: first = 2 gives warm-up columns
  // 2 and 3, first = 4 gives campaign columns 4 and 5.
  const auto range = [&](const QString &from, const QString &to, int first, const QString &what) {
    auto *cell = new QWidget;
    cell->setFixedWidth(editorRangeWidth);
    auto *pair = new QHBoxLayout(cell);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(editorRangeGap);
    auto *a = field(from, QStringLiteral("0"), first);
    a->setAccessibleName(draft.label() + QLatin1Char(' ') + what + QStringLiteral(" from"));
    auto *b = field(to, QStringLiteral("0"), first + 1);
    b->setAccessibleName(draft.label() + QLatin1Char(' ') + what + QStringLiteral(" to"));
    pair->addWidget(a, 1);
    pair->addWidget(new EditorRangeArrow, 0, Qt::AlignVCenter);
    pair->addWidget(b, 1);
    return cell;
  };
  row->addWidget(range(draft.wFrom, draft.wTo, 2, QStringLiteral("warm-up")));
  // The first stage has no campaign volumes, so its row ends at column 3. The text takes the full
  // range width to keep the row aligned with the others.
  if (index == 0) {
    auto *only = new TextBlock(QStringLiteral("Warm-up only"),
                               vtoText(Tokens::Typography::small, Palette::textMuted), false,
                               Qt::AlignLeft | Qt::AlignVCenter);
    only->setFixedWidth(editorRangeWidth);
    row->addWidget(only);
  } else {
    row->addWidget(range(draft.cFrom, draft.cTo, 4, QStringLiteral("campaign")));
  }

  // Appended only once all the fields are made, so field() finds nothing for this row before then.
  rows_.append(made);
  return box;
}

QWidget *RoadmapEditor::setupFooter() {
  auto *footer = new QWidget;
  auto *row = new QHBoxLayout(footer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(editorFooterGap);
  totals_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted), false,
                          Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(totals_);
  row->addStretch(1);
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  connect(cancel_, &VtoButton::clicked, this, [this] { close(); });
  row->addWidget(cancel_);
  // The title follows the variant held by the target. The last branch may read the list without a
  // test because the other two alternatives are already ruled out.
  QString title;
  if (std::holds_alternative<RampupItem>(target_.value)) {
    title = QStringLiteral("Save roadmap");
  } else if (std::holds_alternative<RoadmapTemplate>(target_.value)) {
    title = QStringLiteral("Save schedule");
  } else {
    title = QStringLiteral("Save for ") +
            Format::plural(std::get<QList<RampupItem>>(target_.value).size(),
                           QStringLiteral("account"));
  }
  save_ = new VtoButton(title, std::nullopt, ButtonVariant::primary, ButtonSize::md);
  connect(save_, &VtoButton::clicked, this, [this] { save(); });
  row->addWidget(save_);
  return footer;
}

VtoTextField *RoadmapEditor::field(qsizetype row, int column) const {
  if (row < 0 || row >= rows_.size()) {
    return nullptr;
  }
  // A column the row does not have gives null, as columns 4 and 5 do for the first row, so callers
  // must check the result.
  return rows_[row].fields.value(column, nullptr);
}

// Stores the cleaned text, not the typed one, so the draft and the field agree when this returns.
// The row must be a valid index and the column within 0 to 5, since neither is checked here.
void RoadmapEditor::edited(qsizetype row, int column, const QString &typed) {
  StageDraft &draft = drafts_[row];
  // The order is the column numbering used by setupRow() and field(); changing one without the
  // others would write text into the wrong member.
  QString *texts[] = {&draft.name, &draft.days, &draft.wFrom, &draft.wTo, &draft.cFrom, &draft.cTo};
  QString kept;
  if (column == 0) {
    kept = nameInput(typed);
  } else {
    // Column 1 is days and has its own limit; columns 2 to 5 are volumes and share the other.
    kept = numberInput(typed, column == 1 ? Roadmap::maxStageDays : Roadmap::maxVolume);
  }
  *texts[column] = kept;
  VtoTextField *edit = field(row, column);
  // Writing back only on a difference leaves the field alone while the typed text is acceptable,
  // and ends the cycle if setText() reports its change through textChanged again.
  if (edit != nullptr && edit->text() != kept) {
    edit->setText(kept);
  }
  refresh();
}

// Derives the whole display from drafts_ and saving_, so it can be called after any change to
// either. It leaves the banner alone: a failed save's message stays up while the user goes on
// typing.
void RoadmapEditor::refresh() {
  // The lenient reading keeps the chart and totals drawn while a field is empty or half typed;
  // whether Save is allowed comes from draftProblem(), which reads strictly.
  const QList<RoadmapStage> stages = previewStages(drafts_);
  preview_->setStages(stages);
  const std::optional<QString> problem = draftProblem(drafts_);
  totals_->setText(totalsText(stages));
  totals_->setStyle(
      vtoText(Tokens::Typography::small, problem ? Palette::dangerText : Palette::textMuted));
  save_->setEnabled(!problem.has_value());
  // An empty text replaces the earlier reason once the rows are right again.
  vtoTooltip(save_, problem.value_or(QString()), TooltipPlacement::top);
  cancel_->setEnabled(!saving_);
  save_->setLoading(saving_);
}

// Keeps the problem and the banner in step: none empties the text and hides the banner. The
// reasons for disabled rows do not come through here but go to Save's tooltip.
void RoadmapEditor::setProblem(std::optional<QString> problem) {
  problem_ = std::move(problem);
  banner_->setText(problem_ ? QStringLiteral("Couldn\u2019t save. ") + *problem_ : QString());
  banner_->setVisible(problem_.has_value());
}

void RoadmapEditor::setSaving(bool saving) {
  saving_ = saving;
  refresh();
}

// Refused while a save is running, so Cancel cannot drop the modal before its outcome is known.
// The task's own finish step dismisses the overlay directly instead.
void RoadmapEditor::close() {
  if (!saving_ && editorShown(model_, this)) {
    model_->overlays()->dismiss();
  }
}

void RoadmapEditor::save() {
  // Checked again although the button is disabled for wrong rows, because save() is public and can
  // be called without the button. The saving_ test prevents a second request during the first.
  if (saving_ || draftProblem(drafts_)) {
    return;
  }
  QList<RoadmapStage> stages;
  for (const StageDraft &draft : drafts_) {
    if (const std::optional<RoadmapStage> stage = draft.stage()) {
      stages.append(*stage);
    }
  }
  // A draft that did not read was left out above; sending the shorter list would silently remove a
  // stage.
  if (stages.size() < drafts_.size()) {
    return;
  }
  // A second check, on the finished stages rather than the typed text. Its message goes to the
  // banner, and nothing is sent.
  if (const std::optional<QString> problem = Roadmap::problem(stages)) {
    setProblem(problem);
    return;
  }
  setProblem(std::nullopt);
  const auto *item = std::get_if<RampupItem>(&target_.value);
  const auto *schedule = std::get_if<RoadmapTemplate>(&target_.value);
  // Unchanged stages close the modal without a request. An account with no plan is still saved
  // even if its default stages were left as they are, and a bulk target is sent every time because
  // its accounts may differ.
  if ((item && item->plan && item->plan->stages == stages) ||
      (schedule && schedule->stages == stages)) {
    close();
    return;
  }
  if (store_.isNull()) {
    return;
  }
  // Set before the task starts, so that Save, Cancel and close() are already blocked when the
  // first request goes out.
  setSaving(true);
  // The save belongs to the store: a modal closed meanwhile still sees its requests, toasts
  // and reloads through, and only an open editor is touched.
  QPointer<RoadmapEditor> self(this);
  QPointer<RampupStore> store = store_;
  QPointer<AppModel> model = model_;
  // The task works on copies of the target and stages, since the editor's members are gone if it
  // is destroyed during an await. The account and template pointers below point into this copy.
  const Target target = target_;
  store_->run([self, store, model, target, stages](CancelToken cancel) -> QCoro::Task<> {
    // The only place where the task touches the editor. Saving is switched off first so the
    // buttons work again; then a problem goes to the banner, and success dismisses the modal if it
    // is still this editor's.
    const auto finish = [self, model](std::optional<QString> problem) {
      if (!self) {
        return;
      }
      self->setSaving(false);
      if (problem) {
        self->setProblem(std::move(problem));
      } else if (editorShown(model, self)) {
        model->overlays()->dismiss();
      }
    };
    if (!store) {
      co_return;
    }
    if (const auto *account = std::get_if<RampupItem>(&target.value)) {
      auto saving = store->operations()->saveRoadmap(*account, stages, cancel);
      const std::optional<QString> problem = co_await saving;
      // The store can be destroyed during the await, and the reload below needs it, so it is
      // tested again before use.
      if (!store) {
        co_return;
      }
      if (problem) {
        finish(problem);
        co_return;
      }
      // The detail is reloaded before finish(), so the modal stays in its saving state until the
      // reload has ended.
      auto reload = store->caches()->loadDetail(account->mailboxId, cancel);
      co_await reload;
      finish(std::nullopt);
    } else if (const auto *roadmapTemplate = std::get_if<RoadmapTemplate>(&target.value)) {
      auto saving =
          store->templateOperations()->updateTemplateStages(*roadmapTemplate, stages, cancel);
      const std::optional<QString> problem = co_await saving;
      // Passes on both outcomes: a text shows in the banner, none closes the modal.
      finish(problem);
    } else {
      QList<QString> ids;
      for (const RampupItem &row : std::get<QList<RampupItem>>(target.value)) {
        ids.append(row.mailboxId);
      }
      // Only the mailbox ids and the one set of stages are sent, so each selected account gets the
      // same roadmap whatever it had before.
      auto sending = store->operations()->bulk(RampupBulkAction::edit, ids, std::nullopt, stages,
                                               false, cancel);
      const std::optional<RampupBulkResult> result = co_await sending;
      // No result at all gives a general message. With a result, the editor stays open only if
      // nothing succeeded and something failed, showing the first failure: 0 ok and 2 failed keeps
      // it open, 1 ok and 1 failed closes it.
      if (!result) {
        finish(QStringLiteral("Couldn\u2019t update the roadmaps."));
      } else if (result->ok == 0 && !result->failed.isEmpty()) {
        finish(result->failed.first().message);
      } else {
        finish(std::nullopt);
      }
    }
  });
}

RoadmapEditor *RoadmapEditor::present(RampupStore *store, const RampupItem &item, AppModel *model) {
  // The null test must come first, because the gate shows its toast through the model.
  if (model == nullptr ||
      !editorGate(store, model, QStringLiteral("Only members can edit roadmaps."))) {
    return nullptr;
  }
  return editorPresent(store, Target::account(item), editorStartingStages(item), model,
                       QStringLiteral("Edit roadmap"),
                       item.address + QStringLiteral(" \u00b7 The change applies from today."));
}

RoadmapEditor *RoadmapEditor::present(RampupStore *store, const QList<RampupItem> &items,
                                      AppModel *model) {
  if (model == nullptr ||
      !editorGate(store, model, QStringLiteral("Only members can edit roadmaps."))) {
    return nullptr;
  }
  // Comes after the gate, so a non-member gets the toast even for an empty list, and before
  // items.first(), which needs an item.
  if (items.isEmpty()) {
    return nullptr;
  }
  // The table can start from only one roadmap, so the first account with a plan supplies it. If
  // only the second of three has one, its stages are shown; if none has, the first account's
  // provider defaults are.
  const auto planned = std::find_if(items.cbegin(), items.cend(),
                                    [](const RampupItem &row) { return row.plan.has_value(); });
  const RampupItem &chosen = planned != items.cend() ? *planned : items.first();
  return editorPresent(store, Target::bulk(items), editorStartingStages(chosen), model,
                       QStringLiteral("Edit roadmaps"),
                       Format::plural(items.size(), QStringLiteral("account")) +
                           QStringLiteral(" \u00b7 Every one gets these stages from today."));
}

RoadmapEditor *RoadmapEditor::present(RampupStore *store, const RoadmapTemplate &roadmapTemplate,
                                      AppModel *model) {
  if (model == nullptr ||
      !editorGate(store, model, QStringLiteral("Only members can edit schedules."))) {
    return nullptr;
  }
  // A template carries its own stages, so no defaults are needed.
  return editorPresent(store, Target::schedule(roadmapTemplate), roadmapTemplate.stages, model,
                       QStringLiteral("Edit schedule"),
                       RampupWords::campaignName(roadmapTemplate.name) +
                           QStringLiteral(" \u00b7 Accounts on it update from today."));
}

} // namespace vto
