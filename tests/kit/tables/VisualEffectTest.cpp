#include "kit/overlays/WidgetsTestSupport.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/Palette.h"
#include "tables/layouts/VisualEffect.h"

#include <QPainter>

namespace vto {
namespace visualeffecttest {

// Content under the panel: red on the left half, blue on the right, until told otherwise.
class Backdrop final : public QWidget {
public:
  using QWidget::QWidget;
  QColor left = Qt::red;
  QColor right = Qt::blue;
  int paints = 0;

protected:
  void paintEvent(QPaintEvent *) override {
    ++paints;
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width() / 2, height()), left);
    painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), right);
  }
};

// A panel on the material, with a bright green badge of its own in the middle.
class Panel final : public QWidget {
public:
  Panel(VisualEffect effect, QWidget *parent) : QWidget(parent), effect_(effect) {
    auto *badge = new QWidget(this);
    badge->setAutoFillBackground(true);
    QPalette palette = badge->palette();
    palette.setColor(QPalette::Window, Qt::green);
    badge->setPalette(palette);
    badge->setGeometry(90, 65, 20, 20);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    effect_.paint(painter, rect(), this);
  }

private:
  VisualEffect effect_;
};

class VisualEffectTest : public test::WidgetsTest {
protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    window.resize(400, 300);
    backdrop = new Backdrop(&window);
    backdrop->setGeometry(window.rect());
    panel = new Panel({VisualEffect::Material::hudWindow, VisualEffect::Blending::withinWindow},
                      &window);
    panel->setGeometry(100, 75, 200, 150); // straddles the red and blue halves
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // Lets the window repaint and the panel copy what lies under it.
  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
    }
  }

  // The panel as it draws once its copy has settled.
  QImage settled() {
    settle();
    return test::render(panel);
  }

  QWidget window;
  Backdrop *backdrop = nullptr;
  Panel *panel = nullptr;
};

TEST_F(VisualEffectTest, BlursWhatLiesUnderThePanelButNotThePanel) {
  const QImage image = settled();
  // Far from the middle line: the half below it, under the material's veil.
  const QColor left = image.pixelColor(10, 40);
  const QColor right = image.pixelColor(190, 40);
  EXPECT_GT(left.red(), left.blue() + 80);
  EXPECT_GT(right.blue(), right.red() + 80);
  // Across the middle line the halves run into each other.
  const QColor middleLeft = image.pixelColor(96, 20);
  const QColor middleRight = image.pixelColor(104, 20);
  EXPECT_GT(middleLeft.blue(), 30);
  EXPECT_GT(middleRight.red(), 30);
  // The panel's own green badge is not part of what it blurs: no glow around it, the green
  // next to it is the veil's alone.
  const int veil = image.pixelColor(10, 140).green();
  EXPECT_NEAR(image.pixelColor(86, 75).green(), veil, 4);
  EXPECT_NEAR(image.pixelColor(100, 88).green(), veil, 4);
}

TEST_F(VisualEffectTest, CopiesAgainOnlyWhenSomethingChanged) {
  settle();
  const int before = backdrop->paints;
  settle();
  EXPECT_EQ(backdrop->paints, before);
  // Painting the panel again copies once more (drawing what lies under it once), finds the
  // same picture and stops there.
  panel->update();
  settle();
  const int after = backdrop->paints;
  EXPECT_EQ(after - before, 2); // the window's repaint and the copy
  settle();
  EXPECT_EQ(backdrop->paints, after);

  // New content under the panel comes through.
  backdrop->left = Qt::yellow;
  backdrop->right = Qt::yellow;
  backdrop->update();
  const QImage image = settled();
  const QColor now = image.pixelColor(190, 40);
  EXPECT_GT(now.green(), now.blue() + 80);
  EXPECT_GT(now.red(), now.blue() + 80);

  // So does a new place.
  backdrop->left = Qt::red;
  backdrop->right = Qt::blue;
  backdrop->update();
  panel->move(0, 75); // all over the red half
  const QColor moved = settled().pixelColor(150, 40);
  EXPECT_GT(moved.red(), moved.blue() + 80);
}

TEST_F(VisualEffectTest, FollowsTheScheme) {
  const VisualEffect effect(VisualEffect::Material::hudWindow,
                            VisualEffect::Blending::withinWindow);
  const auto paintNow = [&] {
    QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    effect.paint(painter, panel->rect(), panel);
    return image.pixelColor(10, 40);
  };
  settle();
  const QColor light = paintNow();
  EXPECT_GT(light.red(), light.blue() + 80);

  // The copy made in the other scheme is not shown: the surface stands in until a new one is
  // made.
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::dark);
  const QColor waiting = paintNow();
  EXPECT_LT(std::abs(waiting.red() - waiting.blue()), 20);
  settle();
  const QColor dark = paintNow();
  EXPECT_GT(dark.red(), dark.blue() + 80);
}

TEST(VisualEffect, BehindTheWindowIsATintOfTheSurface) {
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  QWidget panel;
  QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    VisualEffect(VisualEffect::Material::hudWindow, VisualEffect::Blending::behindWindow)
        .paint(painter, QRectF(0, 0, 50, 50), &panel);
  }
  EXPECT_COLOR_NEAR(image.pixelColor(25, 25),
                    Palette::surfaceCard.withOpacity(0.85).resolved(ColorScheme::light));
  ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
}

TEST(VisualEffect, FillsTheGlassBackdropHook) {
  ControlHooks::glassBackdrop = nullptr;
  VisualEffect::installGlassBackdrop();
  EXPECT_TRUE(bool(ControlHooks::glassBackdrop));
  ControlHooks::glassBackdrop = nullptr;
}

} // namespace visualeffecttest
} // namespace vto
