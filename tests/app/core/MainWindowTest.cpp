/*
 * Shows a newly built main window and checks its object name, its opening size and its smallest
 * size.
 */
#include "core/MainWindow.h"

#include <gtest/gtest.h>

namespace vto {
namespace {

TEST(MainWindow, OpensAtDefaultSizeWithMinimum) {
  MainWindow window;
  window.show();
  EXPECT_EQ(window.objectName(), QStringLiteral("main"));
  EXPECT_EQ(window.size(), QSize(1320, 860));
  EXPECT_EQ(window.minimumSize(), QSize(980, 640));
}

} // namespace
} // namespace vto
