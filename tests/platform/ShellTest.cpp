// The shell stand-in hands a link to the desktop's opener and returns at once.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Dialogs.h"
#include "support/TestFiles.h"

namespace zindle::platform {
namespace {

// Children of this process that have ended but were not reaped.
int ZombieChildren() {
  // Reads the first four fields of each /proc/<pid>/stat: pid, command, state and parent pid.
  // Entries that are not processes fail the read and are skipped.
  int zombies = 0;
  const std::string self = std::to_string(::getpid());
  DIR* proc = ::opendir("/proc");
  while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string pid, name, state, parent;
    if (stat >> pid >> name >> state >> parent && parent == self && state == "Z") ++zombies;
  }
  if (proc) ::closedir(proc);
  return zombies;
}

class ShellTest : public testing::Test {
 protected:
  // Tests replace PATH, so it is saved and put back around each one.
  void SetUp() override { oldPath_ = qgetenv("PATH"); }
  void TearDown() override { qputenv("PATH", oldPath_); }
  // A stand-in xdg-open that records its arguments, then takes its time as a browser would.
  void installOpener() {
    const std::string script = dir_.file("xdg-open");
    // The script writes its arguments to args.tmp and renames it, so args appears only once
    // complete. Its own PATH lets it find mv, sleep and touch after the test has narrowed PATH.
    test::WriteFile(script, "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$@\" > \"" +
                                dir_.file("args.tmp") + "\"\nmv \"" + dir_.file("args.tmp") +
                                "\" \"" + dir_.file("args") + "\"\nsleep 2\ntouch \"" +
                                dir_.file("done") + "\"\n");
    ::chmod(script.c_str(), 0755);
    qputenv("PATH", QByteArray::fromStdString(dir_.path()));
  }
  bool exists(const char* name) const { return ::access(dir_.file(name).c_str(), F_OK) == 0; }

  test::TempDir dir_;
  QByteArray oldPath_;
};

TEST_F(ShellTest, HandsExactlyTheLinkOverAndDoesNotWait) {
  installOpener();
  QtDialogHost host;
  host.openLink(QUrl(QStringLiteral("mailto:zarvel@example.org")));
  // The opener sleeps 2 s before touching done, so done missing right after openLink shows the
  // call did not wait.
  EXPECT_FALSE(exists("done")) << "waited for the opener";
  // Polls up to 100 times 50 ms, about 5 s, for the arguments.
  for (int i = 0; i < 100 && !exists("args"); ++i) QTest::qWait(50);
  ASSERT_TRUE(exists("args"));
  EXPECT_EQ(test::ReadFile(dir_.file("args")), "mailto:zarvel@example.org\n");
  QTest::qWait(100);
  // Any child that has already ended must have been reaped.
  EXPECT_EQ(ZombieChildren(), 0);
}

TEST_F(ShellTest, WithNoOpenerOnThePathItReturnsAndNothingHappens) {
  qputenv("PATH", QByteArray::fromStdString(dir_.path()));
  QtDialogHost host;
  // No xdg-open can be found here; openLink must still return without throwing and leave no
  // unreaped child.
  host.openLink(QUrl(QStringLiteral("http://www.example.org/zindle/")));
  EXPECT_EQ(ZombieChildren(), 0);
}

}  // namespace
}  // namespace zindle::platform
