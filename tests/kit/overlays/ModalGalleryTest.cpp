/*
 * Draws modals and toasts over a sample list page and saves a picture of each in the light and
 * dark schemes, for someone to look at. Each picture takes the same path: show() opens a window,
 * confirm() or presentCampaignForm() puts a modal up, save() grabs the window to a PNG, and end()
 * takes everything down before the next one. The pictures are not compared with stored ones; the
 * checks cover the dimmed backdrop, the saving of the file and the panel's width at two window
 * sizes.
 */
#include "OverlayTestSupport.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/ToastStack.h"

#include <QDir>
#include <QHBoxLayout>

using namespace vto;
using namespace vto::test;

namespace modalgallerytest {

// Something to dim: a page heading and a few rows.
class ListPage final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const ColorScheme scheme = schemeFor(this);
    painter.fillRect(rect(), Palette::surfacePage.resolved(scheme));
    vtoText(Tokens::Typography::title, Palette::textPrimary)
        .draw(painter, QRectF(32, 28, 400, 30), QStringLiteral("Campaigns"), scheme);
    for (int i = 0; i < 8; ++i) {
      // Rows are 44 high at steps of 56, so 12 lies between them. The eighth ends at 80 + 7 * 56 +
      // 44 = 516, inside the shortest window used here, 560.
      const QRectF row(32, 80 + i * 56, width() - 64, 44);
      painter.fillRect(row, Palette::surfaceCard.resolved(scheme));
      vtoText(Tokens::Typography::body, Palette::textSecondary)
          .draw(painter, row.adjusted(16, 12, -16, 0),
                QStringLiteral("Spring outreach %1").arg(i + 1), scheme);
    }
  }
};

class ModalGalleryTest : public OverlayTest {
public:
  void SetUp() override {
    OverlayTest::SetUp();
    VtoFont::ensureRegistered();
  }

  // The host shows a ListPage in place of the fixture's usual page, so the page pointer is cleared
  // and these tests must not use it.
  void show(QSize size) {
    open(size);
    host->setContent(new ListPage);
    page = nullptr;
    runEvents();
  }

  // The event pass lets pending layout and painting finish before the grab. A name of "modal-form"
  // in the dark scheme becomes modal-form-dark.png beside the test executable, replacing the file
  // of an earlier run.
  void save(const QString &name, ColorScheme scheme) {
    runEvents();
    const QImage image = window->grab().toImage();
    const QString file = QStringLiteral("%1-%2.png")
                             .arg(name, scheme == ColorScheme::dark ? QStringLiteral("dark")
                                                                    : QStringLiteral("light"));
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(file);
    EXPECT_TRUE(image.save(path)) << qPrintable(path);
    // The backdrop dims the page's corner.
    const QColor corner = image.pixelColor(2, 2);
    // ListPage fills its whole area with this colour and draws nothing else at (2, 2), so an equal
    // pixel would mean that no backdrop was painted there.
    EXPECT_NE(corner, Palette::surfacePage.resolved(scheme));
  }

  // Leaves the confirmation waiting at co_await while the picture is taken. The coroutine writes
  // its answer through record, so asked has to outlive it; end() sees to that order.
  void confirm(const QString &title, const QString &body, const QString &label,
               ButtonVariant tone) {
    asked = std::make_unique<Asked>();
    Asked *record = asked.get();
    record->task = TaskHandle::start([=, this]() -> QCoro::Task<> {
      auto asking = overlays->confirm(title, body, label, QStringLiteral("Cancel"), tone);
      record->answer = co_await asking;
    });
    runEvents();
  }

  void presentCampaignForm() {
    overlays->present(
        QStringLiteral("New campaign"),
        QStringLiteral("Name the campaign and pick who sends it. You can change both later."), 520,
        [] {
          auto *form = new QWidget;
          auto *rows = new QVBoxLayout(form);
          // Zero margins keep the layout's default ones from adding to the padding of the panel
          // around it.
          rows->setContentsMargins(0, 0, 0, 0);
          rows->setSpacing(16);
          rows->addWidget(new VtoField(QStringLiteral("Name"), std::nullopt, std::nullopt,
                                       new VtoTextField(QStringLiteral("Spring outreach"))));
          rows->addWidget(new VtoField(
              QStringLiteral("Sender"), QStringLiteral("Mailboxes still warming up are left out."),
              std::nullopt, new VtoTextField(QStringLiteral("ada@north.co"))));
          return form;
        },
        [] {
          auto *footer = new QWidget;
          auto *row = new QHBoxLayout(footer);
          row->setContentsMargins(0, 0, 0, 0);
          row->setSpacing(8);
          // The stretch takes the spare width and pushes both buttons to the end of the row.
          row->addStretch();
          row->addWidget(new VtoButton(QStringLiteral("Cancel")));
          row->addWidget(new VtoButton(QStringLiteral("Create campaign"), std::nullopt,
                                       ButtonVariant::primary));
          return footer;
        });
    runEvents();
  }

  // The order matters: the modals close and events run first, so a waiting confirmation can resume
  // while its record still exists. The record goes next, then the window. After a form there is no
  // record and the reset does nothing.
  void end() {
    overlays->closeAll();
    runEvents();
    asked.reset();
    window.reset();
    runEvents();
  }

  std::unique_ptr<Asked> asked;
};

TEST_F(ModalGalleryTest, DrawsModalsAndToastsInBothSchemes) {
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    // Set before the window opens, so the page, the modal and the toasts are all drawn in this
    // scheme.
    ThemeEnvironment::shared().setPreferredScheme(scheme);

    show(QSize(1100, 720));
    confirm(QStringLiteral("Pause this campaign?"),
            QStringLiteral("Booked sends are cancelled. Leads already contacted keep their "
                           "place in the sequence, and you can resume at any time."),
            QStringLiteral("Pause campaign"), ButtonVariant::primary);
    save(QStringLiteral("modal-confirm-primary"), scheme);
    EXPECT_EQ(panel()->width(), 520);
    end();

    show(QSize(1100, 720));
    confirm(QStringLiteral("Delete 3 leads?"),
            QStringLiteral("They move to Archived for 30 days, then go for good."),
            QStringLiteral("Delete leads"), ButtonVariant::danger);
    save(QStringLiteral("modal-confirm-danger"), scheme);
    end();

    show(QSize(1100, 720));
    presentCampaignForm();
    save(QStringLiteral("modal-form"), scheme);
    end();

    show(QSize(480, 560));
    presentCampaignForm();
    save(QStringLiteral("modal-narrow"), scheme);
    // The form asks for 520, but a 480 window leaves 448 once 16 is kept free on each side.
    EXPECT_EQ(panel()->width(), 480 - 32);
    end();

    show(QSize(1100, 720));
    presentCampaignForm();
    QObject owner;
    toasts.show(QStringLiteral("Saved"));
    toasts.show(QStringLiteral("Campaign archived."), Toasts::Tone::success,
                Toasts::Action{QStringLiteral("Undo"), &owner, [] {}});
    toasts.error(QStringLiteral("Couldn\u2019t connect the mailbox ada@north.co. The server "
                                "refused the login: check the app password, the IMAP host and "
                                "the port, then try again. If it keeps failing, remove the "
                                "mailbox and connect it again from the accounts page."));
    runEvents();
    save(QStringLiteral("modal-toasts"), scheme);
    // Walks a copy, because dismiss() changes the list being read. end() does not clear toasts, so
    // leftovers could turn up in the next scheme's pictures.
    for (const Toasts::Toast &toast : QList(toasts.toasts())) {
      toasts.dismiss(toast.id);
    }
    end();
  }
}

} // namespace modalgallerytest
