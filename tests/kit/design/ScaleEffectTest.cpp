#include "design/controls/ScaleEffect.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vto;

namespace scaleeffecttest {

class Filled final : public QWidget {
public:
  Filled(QColor color, QWidget *parent) : QWidget(parent), color_(color) {}

protected:
  void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), color_); }

private:
  QColor color_;
};

QStringList *painterWarnings = nullptr;

// A card that grows while hovered holds controls that fade through effects of their own (a
// project card's check box). At every scale the card draws them, and no two painters meet on
// one device, which Qt reports and then draws nothing for.
TEST(ScaleEffect, DrawsChildrenThatHaveEffectsOfTheirOwnAtEveryScale) {
  for (const double scale : {1.0, 0.98, 1.02}) {
    SCOPED_TRACE(scale);
    QStringList warnings;
    painterWarnings = &warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
          if (text.contains(QLatin1String("Painter")) || text.contains(QLatin1String("painter"))) {
            painterWarnings->append(text);
          }
        });
    QWidget window;
    window.resize(200, 200);
    auto *card = new Filled(Qt::white, &window);
    card->setGeometry(50, 50, 100, 100);
    card->setGraphicsEffect(new ScaleEffect(card, 1.05, [scale] { return scale; }));
    auto *box = new Filled(Qt::red, card);
    box->setGeometry(40, 40, 20, 20);
    auto *fade = new QGraphicsOpacityEffect(box);
    fade->setOpacity(0.5);
    box->setGraphicsEffect(fade);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.repaint();
    const QImage image = window.grab().toImage();
    qInstallMessageHandler(previous);
    painterWarnings = nullptr;

    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    // The box's middle, half red over the white card, stays where it was at any of these
    // scales: the card grows about its own centre, which is the box's too.
    const QColor middle = image.pixelColor(QPoint(100, 100) * image.devicePixelRatio());
    EXPECT_EQ(middle.red(), 255);
    EXPECT_NEAR(middle.green(), 128, 2);
    EXPECT_NEAR(middle.blue(), 128, 2);
  }
}

} // namespace scaleeffecttest
