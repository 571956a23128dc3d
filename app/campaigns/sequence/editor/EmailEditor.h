#pragma once

#include "campaigns/sequence/editor/EmailFieldsModel.h"
#include "campaigns/sequence/editor/StepEdits.h"

#include "api/TaskHandle.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QVariantAnimation;
class QVBoxLayout;

namespace vto {

class AppModel;
class CampaignStore;
class EmailField;
class EmailFieldMenu;
class EmailFieldsModel;
class GlassCircle;
class LetterAdd;
class TextBlock;
class ThreadToggle;
class VtoIconButton;
class VtoMenuButton;
class WaitCapsule;
struct VtoMenuItem;

// The editor of one step of the sequence: its wait and thread, its lettered variants, and the
// subject and body of the variant on show with variables, light formatting and Auto spintax.
// It changes only the store's drafts (and asks the store to save after each change) and the
// text of its two fields. Read-only campaigns show it without its editing controls.
class EmailEditor final : public QWidget {
  Q_OBJECT

public:
  // What a selection transform makes of the selected text: the replacement, and the selection
  // after it as offsets from the replacement's start (a caret at `start` when `caretOnly`).
  struct SelectionEdit {
    QString text;
    qsizetype start = 0;
    qsizetype end = 0;
    bool caretOnly = false;
  };
  using Transform = std::function<SelectionEdit(const QString &)>;

  EmailEditor(std::shared_ptr<CampaignStore> store, AppModel *model, int index,
              QWidget *parent = nullptr);
  ~EmailEditor() override;

  // Inputs the sequence tab keeps up to date: the step's place moves when steps above it come
  // or go.
  void setIndex(int index);
  int index() const { return index_; }
  void setSendDays(QList<double> days);
  void setCustomVariables(QList<QString> names);
  std::function<void()> preview;
  std::function<void()> remove;

  // The standard variables: key and the label the Variables menu shows.
  static const QList<std::pair<QString, QString>> &builtInVariables();

  // Operations of the controls.
  void setDays(qint64 days);
  void toggleThread();
  void showVariant(int variant);
  void addVariant();
  void removeVariant();
  // The Undo of a variant removal, on the store's drafts; refused while read-only.
  static bool restoreVariant(CampaignStore *store, const StepEdits::VariantRemoval &removal);
  void toggleTray();
  void insertVariable(const QString &name);
  void wrapSelection(const QString &marker, const QString &placeholder);
  void transformSelection(const Transform &transform);
  static SelectionEdit spinTemplate(const QString &selected);
  static SelectionEdit linkTemplate(const QString &selected);
  void autoSpin();
  QList<VtoMenuItem> variableMenuItems() const;

  bool trayOpen() const { return tray_; }
  // How much of the format tray shows, 0 (closed) to 1 (open), moving while it slides.
  double trayShown() const { return trayShown_; }
  bool spinning() const { return spinning_; }
  EmailFieldsModel *fields() const { return fields_; }
  EmailField *subjectField() const;
  EmailField *bodyField() const;
  QWidget *header() const { return header_; }
  QWidget *waitGroup() const { return waitGroup_; }
  WaitCapsule *waitPill() const { return waitPill_; }
  bool stackedHeader() const { return stacked_; }

protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader();
  void setupVariantRow();
  void setupFields();
  void setupTray();
  void render();
  void renderFields();
  void loadVariables();
  void placeOverlays();
  void fitHeader();
  void placeTray(double shown);
  const DraftStep *step() const;
  bool readOnly() const;
  // The gap between the variant letters, which the tray's items keep too.
  static constexpr int letterGap = 4;
  // The tray's padding; the body's variable menu stands as far in from the body's corner.
  static constexpr int trayPad = 12;
  static QCoro::Task<> runSpin(std::weak_ptr<CampaignStore> store, QPointer<EmailEditor> editor,
                               QPointer<EmailField> view, EmailFieldsModel::SelectionInfo info);

  std::shared_ptr<CampaignStore> store_;
  QPointer<AppModel> model_;
  int index_;
  QList<double> days_;
  QList<QString> customVariables_;
  EmailFieldsModel *fields_;
  bool tray_ = false;
  bool spinning_ = false;
  bool stacked_ = false;
  // The variant the fields were built for.
  QString fieldsKey_;

  QWidget *header_ = nullptr;
  QHBoxLayout *headerRow_ = nullptr;
  QVBoxLayout *headerColumn_ = nullptr;
  TextBlock *badge_ = nullptr;
  TextBlock *title_ = nullptr;
  TextBlock *dayLine_ = nullptr;
  QWidget *waitGroup_ = nullptr;
  GlassCircle *lessDay_ = nullptr;
  GlassCircle *moreDay_ = nullptr;
  WaitCapsule *waitPill_ = nullptr;
  ThreadToggle *thread_ = nullptr;
  VtoIconButton *removeStep_ = nullptr;
  QHBoxLayout *letters_ = nullptr;
  QList<QWidget *> letterButtons_;
  LetterAdd *addLetter_ = nullptr;
  LetterAdd *removeLetter_ = nullptr;
  QWidget *subjectBox_ = nullptr;
  TextBlock *subjectHint_ = nullptr;
  QWidget *bodyArea_ = nullptr;
  TextBlock *bodyHint_ = nullptr;
  QPointer<EmailField> subject_;
  QPointer<EmailField> body_;
  QWidget *trayRow_ = nullptr;
  QWidget *trayItems_ = nullptr;
  QWidget *trayInner_ = nullptr;
  QGraphicsOpacityEffect *trayFade_ = nullptr;
  QVariantAnimation *trayMotion_ = nullptr;
  double trayShown_ = 0;
  GlassCircle *formatting_ = nullptr;
  VtoMenuButton *variables_ = nullptr;
  GlassCircle *spin_ = nullptr;
  EmailFieldMenu *suggestions_ = nullptr;
};

} // namespace vto
