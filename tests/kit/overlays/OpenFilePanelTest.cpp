/*
 * Runs askOpenLocation in a coroutine and answers the file dialog it puts up, once by accepting a
 * file and once by rejecting. The coroutine waits on the panel while the test spins the event loop
 * with waitUntil, first until a dialog is visible and then until the coroutine has stored its
 * result. The checks on title, parent, modality and filters come in between, while the panel is
 * still open.
 */
#include "overlays/desktop/OpenFilePanel.h"

#include "api/TaskHandle.h"

#include "support/TestServer.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vto::test {
namespace openfilepaneltest {

// Null while no file dialog is on screen, which makes it usable as a polling condition. Hidden
// dialogs are passed over, so one already answered is not mistaken for the next.
QFileDialog *shownPanel() {
  for (QWidget *widget : QApplication::topLevelWidgets()) {
    if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
      return dialog;
    }
  }
  return nullptr;
}

// The panel of a screen that reads one file: its title and types, window-modal on the main
// window, and the path chosen or nothing.
TEST(OpenFilePanel, AsksForOneExistingFileOfTheTypesOverTheMainWindow) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("people.csv"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("email\n");
  file.close();
  QWidget main;
  // The panel has to choose this window even though the other one is shown later and activated.
  main.setObjectName(QStringLiteral("main"));
  main.resize(400, 300);
  main.show();
  QWidget other;
  other.show();
  other.activateWindow();

  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    // The outer optional is empty until the coroutine is done; the inner one is the answer. A
    // rejected panel therefore leaves it set, holding nothing.
    std::optional<std::optional<QString>> chosen;
    TaskHandle asking = TaskHandle::start([&](CancelToken) -> QCoro::Task<> {
      auto panel =
          askOpenLocation(QStringList{QStringLiteral("text/csv"), QStringLiteral("text/plain")},
                          QStringLiteral("Choose a CSV with an email column"));
      chosen = co_await panel;
    });
    ASSERT_TRUE(waitUntil([] { return shownPanel() != nullptr; }));
    QFileDialog *dialog = shownPanel();
    EXPECT_EQ(dialog->windowTitle(), "Choose a CSV with an email column");
    EXPECT_EQ(dialog->parentWidget(), &main);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->mimeTypeFilters(),
              QStringList({QStringLiteral("text/csv"), QStringLiteral("text/plain")}));
    // Both types show at first, not only the first type's files.
    const QString shown = dialog->selectedNameFilter();
    EXPECT_EQ(shown, dialog->nameFilters().first());
    EXPECT_TRUE(shown.contains(QStringLiteral("*.csv")) && shown.contains(QStringLiteral("*.txt")))
        << shown.toStdString();
    EXPECT_FALSE(chosen) << "nothing before the panel is answered";
    if (accept) {
      dialog->setDirectory(folder.path());
      dialog->selectFile(path);
      // QFileDialog redeclares accept() as protected, so it is called by name through the
      // meta-object.
      QMetaObject::invokeMethod(dialog, "accept");
    } else {
      dialog->reject();
    }
    ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }));
    if (accept) {
      EXPECT_EQ(*chosen, path);
    } else {
      EXPECT_FALSE(*chosen);
    }
  }
}

} // namespace openfilepaneltest
} // namespace vto::test
