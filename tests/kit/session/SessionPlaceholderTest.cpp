#include <gtest/gtest.h>

// Keeps this test executable non-empty until its first tests land.
TEST(SessionPlaceholder, Builds) {
  SUCCEED();
}
