#pragma once

#include "overlays/host/VtoMenuItem.h"

#include "api/TaskHandle.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace vto {

class AppModel;
class CsvColumnList;
class CsvImportForm;
class LeadsStore;
class ModalScroll;
class TextBlock;
class VtoButton;
class VtoSelect;
class VtoTextField;

// The "Import leads" modal: a CSV file dropped anywhere on it or chosen through the open panel,
// its columns with the field each one feeds, the target list (one of the live lists, or a new one
// by name) and Start import, which reads the whole file off the UI thread and sends it through the
// leads store. Once the service has taken it, the import history takes the modal's place. The
// request belongs to the store: a modal dismissed meanwhile lets it finish.
class CsvImportModal final : public QWidget {
  Q_OBJECT

public:
  // The open panel's media types and title.
  static const QStringList fileTypes;
  static const QString panelTitle;
  // The list select's value and menu while a new list is chosen.
  static const QString newListLabel;
  static constexpr int nameAtMost = 120;
  static constexpr double modalWidth = 520;

  // What asks for a file: the media types and a title in, a path or nothing out.
  using OpenPanel = std::function<QCoro::Task<std::optional<QString>>(QStringList, QString)>;

  CsvImportModal(LeadsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~CsvImportModal() override;

  // Presents it ("Import leads", 520 wide, no footer) with Start import as its Return key.
  static void open(LeadsStore *store, AppModel *model);

  CsvImportForm *form() const { return form_; }
  // The list menu: "New list…", then the live lists after a separator.
  QList<VtoMenuItem> listItems() const;
  // The list select's value text.
  QString listValue() const;

  // Opens the panel and loads the file chosen.
  void browse();
  // Loads the first local file of `urls`; false when none came or an import is starting, as a
  // new file would swap the file under the running start.
  bool drop(const QList<QUrl> &urls);
  void setOver(bool over);
  // Loads the live lists when none are held and the store still has its session.
  void loadListsIfNeeded();
  // Checks the form, reads the whole file and sends it; see the class comment.
  void start();

  void setOpenPanel(OpenPanel panel) { openPanel_ = std::move(panel); }

  QAbstractButton *dropZone() const { return dropZone_; }
  QWidget *fileRow() const { return fileRow_; }
  TextBlock *errorLine() const { return errorLine_; }
  QWidget *mappingSection() const { return mapping_; }
  TextBlock *counter() const { return counter_; }
  CsvColumnList *columnList() const { return columns_; }
  ModalScroll *columnScroll() const { return columnScroll_; }
  VtoSelect *listSelect() const { return listSelect_; }
  VtoTextField *nameField() const { return nameField_; }
  TextBlock *nameErrorLine() const { return nameError_; }
  VtoButton *replaceButton() const { return replace_; }
  VtoButton *cancelButton() const { return cancel_; }
  VtoButton *startButton() const { return start_; }

protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void setupFileArea();
  void setupMapping();
  void setupList();
  void setupActions();
  void render();
  void renderList();
  void nameEdited(const QString &text);
  // This modal is the one the overlays show.
  bool isOnDisplay() const;
  void close();

  QPointer<LeadsStore> store_;
  QPointer<AppModel> model_;
  CsvImportForm *form_;
  OpenPanel openPanel_;
  QAbstractButton *dropZone_ = nullptr;
  QWidget *fileRow_ = nullptr;
  QWidget *fileName_ = nullptr;
  TextBlock *fileDetail_ = nullptr;
  VtoButton *replace_ = nullptr;
  TextBlock *errorLine_ = nullptr;
  QWidget *mapping_ = nullptr;
  TextBlock *counter_ = nullptr;
  CsvColumnList *columns_ = nullptr;
  ModalScroll *columnScroll_ = nullptr;
  VtoSelect *listSelect_ = nullptr;
  VtoTextField *nameField_ = nullptr;
  TextBlock *nameError_ = nullptr;
  VtoButton *cancel_ = nullptr;
  VtoButton *start_ = nullptr;
  TaskHandle browsing_;
};

} // namespace vto
