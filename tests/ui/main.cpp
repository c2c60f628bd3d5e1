#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

// The widget tests share one application object, made before any test and gone after all.
// They need no display: Qt draws offscreen unless told otherwise.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
