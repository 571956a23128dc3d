/*
 * Takes a move of inboxes from the inputs to the started run. The selection, workspace ID and
 * transfer code combine into one request body; when it changes, old results are dropped and a
 * delayed check asks the service for a preview. A preview opens the panel, whose button asks for
 * an e-mailed code or reopens the step for one still usable, and ConfirmStep reports back through
 * callbacks. Answers to the check and to the code request are compared with the current body, so
 * late ones for old inputs are discarded. Handlers change the state, then call sync() to redraw
 * the widgets from it.
 */
#include "settings/migration/MoveOutFlow.h"

#include "settings/migration/ConfirmStep.h"
#include "settings/migration/MoveOutPanel.h"
#include "settings/migration/MoveOutRules.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "models/migration/RequestsMigration.h"
#include "models/tags/RequestsTags.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/widgets/FadeOver.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

constexpr int moveOutRowGap = 16;
constexpr int moveOutInputGap = 12;
constexpr int moveOutSmallGap = 8;
constexpr int moveOutFieldHeight = 36;
constexpr int moveOutCodeWidth = 150;
constexpr double moveOutIconSize = 14;
constexpr double moveOutIconStroke = 1.75;

VtoTextStyle moveOutSmall(ThemedColor color) {
  return vtoText(Tokens::Typography::small, color);
}

// Whether a failed check may be tried again: not when the service refused the request itself.
bool moveOutRetryable(const APIError &error) {
  // Only a problem with a status from 400 to 499 counts as a refusal: 422 gives false, 503 gives
  // true. An error without a status may be tried again.
  const Problem *problem = error.problemBody();
  if (error.kind() != APIError::Kind::problem || problem == nullptr || !problem->status) {
    return true;
  }
  return *problem->status < 400 || *problem->status > 499;
}

} // namespace

MoveOutFlow::MoveOutFlow(WorkspaceSession *session, std::optional<WorkspaceDetail> ws, Ids ids,
                         std::function<void(const QString &)> started, QWidget *parent)
    : QWidget(parent), session_(session), ws_(std::move(ws)), ids_(std::move(ids)),
      started_(std::move(started)),
      tags_(new Resource<TagRowList>([](const TagRowList &) { return false; }, this)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(moveOutRowGap);
  setupInputs(column);
  setupStatus(column);
  panel_ = new MoveOutPanel(this);
  // Hidden explicitly, because panel() and syncPanel() take isVisibleTo() as the sign that a
  // preview is on show.
  panel_->hide();
  column->addWidget(panel_);
  column->addStretch(1);
  // The parameter `ids` hides the method and has been moved from, hence this->. Taking the value
  // now lets the first idsChanged() tell whether the pick really differs.
  seenIds_ = this->ids();
  // Tags load on their own schedule, so their arrival refreshes just the selector and leaves the
  // panel alone.
  connect(tags_, &ResourceBase::stateChanged, this, [this] { syncTagSelect(); });
  sync();
}

MoveOutFlow::~MoveOutFlow() = default;

void MoveOutFlow::setupInputs(QVBoxLayout *column) {
  auto *row = new QHBoxLayout;
  row->setSpacing(moveOutInputGap);
  row->setAlignment(Qt::AlignTop);

  auto *inboxes = new QWidget(this);
  inboxes->setFixedHeight(moveOutFieldHeight);
  auto *inboxesRow = new QHBoxLayout(inboxes);
  inboxesRow->setContentsMargins(0, 0, 0, 0);
  inboxesRow->setSpacing(moveOutSmallGap);
  inboxesText_ = new TextBlock(QString(), vtoText(Tokens::Typography::body, Palette::textPrimary),
                               false, Qt::AlignLeft | Qt::AlignVCenter, inboxes);
  useTag_ = new VtoButton(QStringLiteral("Use a tag"), std::nullopt, ButtonVariant::ghost,
                          ButtonSize::sm, false, false, inboxes);
  inboxesRow->addWidget(inboxesText_);
  inboxesRow->addWidget(useTag_);
  inboxesRow->addStretch();
  inboxesBox_ = new VtoField(QStringLiteral("Inboxes"), std::nullopt, std::nullopt, inboxes, this);
  connect(useTag_, &VtoButton::clicked, this, &MoveOutFlow::useTag);

  tagSelect_ = new VtoSelect(QStringLiteral("Tag"), QString(), QVariant(), true);
  tagBox_ = new VtoField(QStringLiteral("Tag"), std::nullopt, std::nullopt, tagSelect_, this);

  targetEdit_ = new VtoTextField(QStringLiteral("ws_test_…"), QString(), std::nullopt,
                                 moveOutFieldHeight, false, false);
  targetEdit_->setAccessibleName(QStringLiteral("Workspace ID"));
  auto *targetBox =
      new VtoField(QStringLiteral("Workspace ID"), std::nullopt, std::nullopt, targetEdit_, this);
  connect(targetEdit_, &VtoTextField::textChanged, this, &MoveOutFlow::setTarget);

  codeEdit_ = new VtoTextField(QStringLiteral("XXXX-XXXX"), QString(), std::nullopt,
                               moveOutFieldHeight, false, false);
  codeEdit_->setAccessibleName(QStringLiteral("Transfer code"));
  auto *codeBox =
      new VtoField(QStringLiteral("Transfer code"), std::nullopt, std::nullopt, codeEdit_, this);
  codeBox->setFixedWidth(moveOutCodeWidth);
  connect(codeEdit_, &VtoTextField::textChanged, this, &MoveOutFlow::setCode);

  // The inbox box and the tag box share one place in the row: syncInputs() shows one of them at a
  // time.
  row->addWidget(inboxesBox_, 1);
  row->addWidget(tagBox_, 1);
  row->addWidget(targetBox, 1);
  row->addWidget(codeBox, 0);
  column->addLayout(row);
}

void MoveOutFlow::setupStatus(QVBoxLayout *column) {
  auto *row = new QHBoxLayout;
  row->setSpacing(moveOutSmallGap);
  statusIcon_ = new MigrationIcon(QString(Icons::circleAlert), moveOutIconSize, moveOutIconStroke,
                                  Palette::danger, this);
  statusLine_ = new TextBlock(QString(), moveOutSmall(Palette::textMuted), true,
                              Qt::AlignLeft | Qt::AlignVCenter, this);
  retry_ = new VtoButton(QStringLiteral("Try again"), std::nullopt, ButtonVariant::ghost,
                         ButtonSize::sm, false, false, this);
  connect(retry_, &VtoButton::clicked, this, &MoveOutFlow::retry);
  row->addWidget(statusIcon_, 0, Qt::AlignVCenter);
  row->addWidget(statusLine_, 1, Qt::AlignVCenter);
  row->addWidget(retry_, 0, Qt::AlignVCenter);
  column->addLayout(row);
}

void MoveOutFlow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) {
    // Tags load again whenever the application shows the flow, so the list can pick up tags
    // changed elsewhere.
    loadTags();
  }
}

void MoveOutFlow::loadTags() {
  QPointer<WorkspaceSession> session = session_;
  Resource<TagRowList> *tags = tags_;
  tagsTask_ = TaskHandle::start([session, tags](CancelToken cancel) -> QCoro::Task<> {
    auto loading = tags->load(
        [session, cancel]() -> QCoro::Task<std::expected<TagRowList, APIError>> {
          // The session can end before the load runs or fails, so it is tested here and again in
          // the error handler.
          if (!session) {
            co_return std::unexpected(APIError::cancelled());
          }
          auto sending = session->send(Requests::tagRows(), cancel);
          co_return co_await sending;
        },
        [session](const APIError &error) {
          if (session) {
            session->report(error);
          }
        });
    co_await loading;
  });
}

std::optional<QStringList> MoveOutFlow::ids() const {
  // The pick belongs to the owner of the flow and is read afresh at each call; without a getter
  // there is none.
  return ids_.get ? ids_.get() : std::nullopt;
}

bool MoveOutFlow::hasSelection() const {
  return ids().has_value() || tag_.has_value();
}

std::optional<MigrationBody> MoveOutFlow::currentBody() const {
  return vto::currentBody(ids(), tag_, target_, code_);
}

MoveOutFlow::Ids MoveOutFlow::routerPick(Router *router) {
  // These functions may outlive the router, so it is held by a guarded pointer: once it is gone,
  // reading gives no pick and writing does nothing.
  QPointer<Router> held(router);
  return Ids{[held] { return held ? held->migrationPick() : std::nullopt; },
             [held](std::optional<QStringList> ids) {
               if (held) {
                 held->setMigrationPick(std::move(ids));
               }
             }};
}

void MoveOutFlow::idsChanged() {
  // Compared with the ids last acted on, so a repeated notice of the same pick keeps the preview
  // and the confirmation step.
  if (ids() != seenIds_) {
    resetAfterInput();
    return;
  }
  sync();
}

void MoveOutFlow::resetAfterInput() {
  seenIds_ = ids();
  const bool cleared = preview_ || error_ || confirming_;
  // What was derived from the old inputs goes, but sent_ stays: if the inputs come back to the
  // same request, move() can still use its code.
  preview_.reset();
  error_.reset();
  confirming_ = false;
  // An input change that leaves the request as it was would otherwise leave "Checking…"
  // with no check coming; the same request is checked again after the same wait.
  rekeyCheck(cleared);
  sync();
}

void MoveOutFlow::useTag() {
  // The owner's setter need not call idsChanged(), so the reset is done here. A tag chosen earlier
  // is still in tag_ and shows again.
  if (ids_.set) {
    ids_.set(std::nullopt);
  }
  resetAfterInput();
}

void MoveOutFlow::pickTag(const QString &label) {
  // Picking the tag already chosen would otherwise drop the preview and check the same request
  // again.
  if (tag_ == label) {
    return;
  }
  tag_ = label;
  resetAfterInput();
}

void MoveOutFlow::setTarget(const QString &text) {
  takeTyped(text, target_, normalizeWorkspaceId);
}

void MoveOutFlow::setCode(const QString &text) {
  takeTyped(text, code_, normalizeTransferCode);
}

// Either field reads a pasted ID-and-code text into both; otherwise `text`, normalised, goes
// into the field's own value.
void MoveOutFlow::takeTyped(const QString &text, QString &value,
                            QString (*normalize)(QStringView)) {
  // A paste bypasses `value`: text with both parts fills both fields whichever one took it, and a
  // paste without a code leaves code_ as it was.
  if (const std::optional<PastedTransfer> pasted = parsePastedTransfer(text)) {
    target_ = pasted->id;
    if (pasted->code) {
      code_ = *pasted->code;
    }
    resetAfterInput();
    return;
  }
  const QString normalized = normalize(text);
  // Typing that normalises to the same value is no change of input, so the preview and a running
  // check stay.
  if (normalized == value) {
    // The field shows the value again, without what was dropped.
    sync();
    return;
  }
  value = normalized;
  resetAfterInput();
}

void MoveOutFlow::rekeyCheck(bool force) {
  const std::optional<MigrationBody> body = currentBody();
  // An unchanged request keeps its check, waiting or answered; `force` is for a caller that has
  // just thrown the answer away.
  if (!force && body == checkKey_) {
    return;
  }
  checkKey_ = body;
  if (!body) {
    // An incomplete request has nothing to ask about, so a check still waiting is stopped.
    checkTask_.cancel();
    return;
  }
  QPointer<MoveOutFlow> self(this);
  QPointer<WorkspaceSession> session = session_;
  checkTask_ = TaskHandle::start([self, session](CancelToken cancel) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    // The flow may be gone after the wait, so self is tested before use. check() then reads the
    // body anew and asks about the inputs as they are by that time.
    if (!co_await session->clock().sleep(checkDelay, cancel) || !self) {
      co_return;
    }
    auto checking = self->check(cancel);
    co_await checking;
  });
}

QCoro::Task<> MoveOutFlow::check(CancelToken cancel) {
  const std::optional<MigrationBody> body = currentBody();
  if (!body || !session_) {
    co_return;
  }
  QPointer<MoveOutFlow> self(this);
  auto sending = session_->send(Requests::migrationPreview(*body), cancel);
  auto answer = co_await sending;
  // The answer is dropped if the flow is gone, the task was cancelled or the inputs have changed.
  // Without the last test, a slow answer for a first workspace ID could show as paired beside a
  // second one.
  if (!self || cancel.isCancelled() || self->currentBody() != body) {
    co_return;
  }
  if (answer) {
    self->preview_ = *answer;
    self->error_.reset();
  } else {
    // A cancelled request says nothing about the inputs, so the state stays as it was.
    if (answer.error().isCancelled()) {
      co_return;
    }
    self->preview_.reset();
    self->failWith(answer.error().userMessage(), moveOutRetryable(answer.error()));
  }
  self->sync();
}

void MoveOutFlow::failWith(const std::optional<QString> &message, bool retryable) {
  error_ = message;
  retryable_ = retryable;
}

void MoveOutFlow::retry() {
  // Cleared before the check starts, so that an error set by the new check is kept. This check
  // skips the delay and is kept by hold(), not in checkTask_.
  error_.reset();
  QPointer<MoveOutFlow> self(this);
  hold(TaskHandle::start([self](CancelToken cancel) -> QCoro::Task<> {
    if (self) {
      auto checking = self->check(cancel);
      co_await checking;
    }
  }));
  sync();
}

void MoveOutFlow::move() {
  const std::optional<MigrationBody> body = currentBody();
  if (!body) {
    return;
  }
  const QDateTime now = session_ ? session_->clock().now() : QDateTime::currentDateTimeUtc();
  // A code already sent is used again if it is for exactly this request, not dead and not expired.
  // With an expiry at 10:05:00, a press at 10:04:59 reopens the step, and one at 10:05:00 asks for
  // a new code.
  if (sent_ && sent_->key == *body && !sent_->dead && now < sent_->expiresAt) {
    confirming_ = true;
    sync();
    return;
  }
  // Set before the request starts, because the answer clears it; syncPanel() shows it as the
  // button's loading state.
  asking_ = true;
  askForCode(*body);
  sync();
}

void MoveOutFlow::askForCode(MigrationBody body) {
  QPointer<MoveOutFlow> self(this);
  QPointer<WorkspaceSession> session = session_;
  hold(TaskHandle::start([self, session, body](CancelToken cancel) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto sending = session->send(Requests::migrationConfirm(body), cancel);
    auto answer = co_await sending;
    if (!self) {
      co_return;
    }
    self->asking_ = false;
    // The inputs may have changed while the service answered; the code then belongs to another
    // request and isn't stored in sent_.
    if (self->currentBody() != body) {
      self->sync();
      co_return;
    }
    if (answer) {
      // applySent() syncs while confirming_ is still false; the step opens with the sync() at the
      // end.
      self->applySent(*answer, body);
      self->error_.reset();
      self->confirming_ = true;
    } else if (!answer.error().isCancelled()) {
      // Not retryable, because retry() repeats the check and not this request. The preview stays,
      // so the panel's button can be pressed again.
      self->failWith(answer.error().userMessage(), false);
    }
    self->sync();
  }));
}

void MoveOutFlow::applySent(const MigrationConfirm &confirm, const MigrationBody &body) {
  const QDateTime now = session_ ? session_->clock().now() : QDateTime::currentDateTimeUtc();
  Sent next;
  next.id = confirm.id;
  next.key = body;
  next.sentTo = confirm.sentTo;
  // A time that can't be parsed becomes now: move() then takes the code as expired and asks for
  // another, and the wait for a resend is over at once.
  next.expiresAt = PlatformDate::parse(confirm.expiresAt).value_or(now);
  next.resendAt = PlatformDate::parse(confirm.resendAt).value_or(now);
  // Worked out before sent_ is replaced below. An expired or dead code for the same request counts
  // too.
  next.again = sent_.has_value() && sent_->key == body;
  next.dead = false;
  sent_ = std::move(next);
  sync();
}

void MoveOutFlow::hold(TaskHandle task) {
  // Finished handles are swept out on each call, so the list doesn't grow with every retry or code
  // request.
  std::erase_if(loose_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  if (task.isRunning()) {
    loose_.push_back(std::move(task));
  }
}

QString MoveOutFlow::statusText() const {
  // The first state that applies wins: an error hides a preview still held, and a complete request
  // with neither counts as being checked.
  if (error_) {
    return *error_;
  }
  if (preview_) {
    return QStringLiteral("Paired with ") + preview_->target.name;
  }
  if (currentBody()) {
    return QStringLiteral("Checking the ID and code…");
  }
  // A full ID has 20 characters: the 8 of ws_test_ or ws_live_ and 12 more. Shorter text is taken
  // as unfinished and gets a general hint; 20 or more that don't form an ID get the format line
  // below.
  if (target_.size() < 20 || isWorkspaceId(target_)) {
    return hasSelection() ? QStringLiteral("Paste “Copy ID and code” from the other workspace’s "
                                           "Settings → Migration. It checks by itself.")
                          : QStringLiteral("Pick a tag, then paste the other workspace’s ID "
                                           "and code.");
  }
  return QStringLiteral(
      "Workspace IDs look like ws_test_… or ws_live_… with 12 letters and digits after.");
}

VtoButton *MoveOutFlow::moveButton() const {
  // Looked up by object name in the current content, so it is null when the panel holds no such
  // button.
  return panel_->findChild<VtoButton *>(QStringLiteral("move"));
}

QWidget *MoveOutFlow::panel() const {
  // isVisibleTo() asks whether the panel itself is hidden, so the answer holds even while the
  // whole flow is off screen.
  return panel_->isVisibleTo(this) ? panel_ : nullptr;
}

ConfirmStep *MoveOutFlow::confirmStep() const {
  return panel_->findChild<ConfirmStep *>();
}

void MoveOutFlow::sync() {
  // Each part is redrawn from the state, so a handler needs just one call after its changes. The
  // signal goes out last, when the widgets are up to date.
  syncInputs();
  syncTagSelect();
  syncStatus();
  syncPanel();
  emit changed();
}

void MoveOutFlow::syncInputs() {
  const std::optional<QStringList> picked = ids();
  inboxesBox_->setVisible(picked.has_value());
  tagBox_->setVisible(!picked.has_value());
  if (picked) {
    const qint64 n = picked->size();
    inboxesText_->setText(Format::num(n) + (n == 1 ? QStringLiteral(" selected inbox")
                                                   : QStringLiteral(" selected inboxes")));
  }
  // Both fields are written back from the stored values, which is how a paste into one of them
  // shows up as its two parts.
  targetEdit_->setText(target_);
  codeEdit_->setText(code_);
}

void MoveOutFlow::syncTagSelect() {
  QList<VtoMenuItem> items;
  const TagRowList *held = tags_->value();
  if (held != nullptr) {
    QPointer<MoveOutFlow> self(this);
    for (const TagRow &row : held->items) {
      // A tag without accounts has nothing to move and is left out; if that empties the list, the
      // selector says there are no tagged inboxes.
      if (row.accounts <= 0) {
        continue;
      }
      // The callback gets its own copy of the label, because `row` belongs to the tag list, which
      // a later load may replace.
      items << VtoMenuItem(row.label, row.label, std::nullopt, false, tag_ == row.label,
                           inboxCountText(row.accounts), false, false, std::nullopt,
                           [self, label = row.label] {
                             if (self) {
                               self->pickTag(label);
                             }
                           });
    }
  }
  tagSelect_->setItems(QVariant::fromValue(items));
  // The chosen tag is shown even while the list is loading or when the list no longer has it.
  if (tag_) {
    tagSelect_->setValue(*tag_);
  } else if (held != nullptr) {
    tagSelect_->setValue(items.isEmpty() ? QStringLiteral("No tagged inboxes yet")
                                         : QStringLiteral("Pick a tag"));
  } else {
    tagSelect_->setValue(QStringLiteral("Loading tags…"));
  }
}

void MoveOutFlow::syncStatus() {
  statusLine_->setText(statusText());
  const bool failed = error_.has_value();
  // An error outranks a preview: a failed code request leaves the preview in place yet has to show
  // as failed.
  const bool paired = !failed && preview_.has_value();
  statusIcon_->setVisible(failed || paired);
  if (failed) {
    statusIcon_->setIcon(QString(Icons::circleAlert), Palette::danger);
    statusLine_->setStyle(moveOutSmall(Palette::danger));
  } else if (paired) {
    statusIcon_->setIcon(QString(Icons::circleCheck), Palette::success);
    statusLine_->setStyle(moveOutSmall(Palette::success));
  } else {
    statusLine_->setStyle(moveOutSmall(Palette::textMuted));
  }
  // Without a complete request check() would return at once, so the button is hidden then.
  retry_->setVisible(failed && retryable_ && currentBody().has_value());
}

void MoveOutFlow::setWorkspace(std::optional<WorkspaceDetail> ws) {
  ws_ = std::move(ws);
  // Only the wire's "from" chip shows this workspace: the rest of the panel, a code being typed
  // in the confirmation step among it, stays as it is.
  auto *old = panel_->findChild<TransferWire *>(QString(), Qt::FindDirectChildrenOnly);
  if (old == nullptr || !panel_->shown) {
    return;
  }
  QVBoxLayout *column = panel_->column();
  // The new wire goes in before the old one is deleted, since the old one gives the index. It is
  // built from the preview the panel shows now.
  column->insertWidget(column->indexOf(old), makeWire(*panel_->shown));
  delete old;
}

TransferWire *MoveOutFlow::makeWire(const MigrationPreview &preview) const {
  // Until the workspace is loaded, the chip reads "This workspace" with an empty ID.
  const WorkspaceChip::Data from{ws_ ? ws_->name : QStringLiteral("This workspace"),
                                 ws_ ? ws_->publicId.value_or(QString()) : QString(),
                                 ws_ ? ws_->logoUrl : std::nullopt};
  return new TransferWire(
      from, WorkspaceChip::Data{preview.target.name, preview.target.publicId, std::nullopt},
      inboxCountText(preview.movable), false, Palette::brand);
}

void MoveOutFlow::syncPanel() {
  // The panel is changed as little as the state allows: hidden, updated in place or rebuilt. A
  // usual path is the details once a preview comes, a loading button while the code is asked for,
  // a rebuild with the step, and on Back a rebuild with the details.
  if (!preview_) {
    if (panel_->isVisibleTo(this)) {
      // The fade starts before clear(), while the panel still has its content.
      FadeOver::start(panel_, this, MoveOutPanel::motion);
      panel_->clear();
      panel_->hide();
    }
    return;
  }
  const MigrationPreview &preview = *preview_;
  const std::optional<MigrationBody> body = currentBody();
  // sent_ outlives the step, so a stored code alone doesn't open it; confirming_ has to be set as
  // well.
  const bool stepShown = confirming_ && sent_ && body;

  // The step lives as long as its code: a new code (a new resend time) gives a fresh one.
  ConfirmStep *step = confirmStep();
  // The resend time serves as the code's identity. If it matches, only the record is passed on,
  // for example after `dead` is set, and what was typed in the step survives; a rebuild would lose
  // it.
  if (stepShown && step != nullptr && step->sent().resendAt == sent_->resendAt) {
    step->setSent(*sent_);
    return;
  }
  const bool appearing = !panel_->isVisibleTo(this);
  // The details already show this preview, so only the button's loading state can differ. Other
  // cases, such as a step that has to go, fall through to the rebuild.
  if (!stepShown && step == nullptr && !appearing && panel_->shown == preview) {
    if (VtoButton *move = moveButton()) {
      move->setLoading(asking_);
    }
    return;
  }

  panel_->clear();
  panel_->shown = preview;
  QVBoxLayout *column = panel_->column();
  column->addWidget(makeWire(preview));

  if (stepShown) {
    QPointer<MoveOutFlow> self(this);
    ConfirmStep::Callbacks callbacks;
    // The copy ties a resent code to the request this step was built for, not to what the inputs
    // say later.
    const MigrationBody stepBody = *body;
    callbacks.onSent = [self, stepBody](const MigrationConfirm &confirm) {
      if (self) {
        self->applySent(confirm, stepBody);
      }
    };
    callbacks.onBack = [self] {
      if (self) {
        self->confirming_ = false;
        self->sync();
      }
    };
    callbacks.onDead = [self] {
      if (self && self->sent_) {
        // The resend time hasn't changed, so the step stays open; after Back, move() won't use
        // this code again and asks for another.
        self->sent_->dead = true;
        self->sync();
      }
    };
    callbacks.started = [self](const QString &runId) {
      if (self && self->started_) {
        self->started_(runId);
      }
    };
    callbacks.flowError = [self](const APIError &error) {
      if (self) {
        // With the step closed, the panel goes back to the details and the error shows in the
        // status line.
        self->confirming_ = false;
        self->failWith(error.userMessage(), false);
        self->sync();
      }
    };
    callbacks.hold = [self](TaskHandle task) {
      if (self) {
        // The flow keeps the handle, so the task isn't tied to a step that a rebuild may replace.
        self->hold(std::move(task));
      }
    };
    std::optional<ConfirmStep::Note> note;
    // A resend brings a new resend time and so a fresh step, which is where this note appears; the
    // first code for a request has none.
    if (sent_->again) {
      note = ConfirmStep::Note{false, QStringLiteral("New code sent. Only the newest one works."),
                               false};
    }
    column->addWidget(new ConfirmStep(session_, stepBody, *sent_, inboxCountText(preview.movable),
                                      std::move(callbacks), note));
  } else if (VtoButton *button = panel_->addDetails(
                 preview, session_ ? session_->clock() : Clock::system(), asking_)) {
    connect(button, &VtoButton::clicked, this, &MoveOutFlow::move);
  }

  // Only a panel that was hidden makes an entrance; new content in an open panel is swapped in
  // place.
  if (appearing) {
    panel_->show();
    panel_->appear();
  }
}

} // namespace vto
