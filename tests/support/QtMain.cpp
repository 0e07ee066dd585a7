// GoogleTest's main with a QApplication around it, set up as the program sets up its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <csignal>

#include "platform/Application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::signal(SIGXFSZ, SIG_IGN);
  // CTest sets offscreen for the runs; listing the tests must work without a display too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zindle::platform::LoadPlatformResources();
  return RUN_ALL_TESTS();
}
