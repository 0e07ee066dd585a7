// The window after faults: the error box names the failure with its code, and the list, Save's
// state and the file on disk are as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/Child.h"
#include "support/Limits.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "ui/Zindle.h"

namespace zindle {
namespace {

using test::ReadFile;
using test::WriteFile;

class ZindleFailureTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<Tfrm_zindle>();
    dialogs.logFile = dir.file("boxes.log");
  }
  void open(const std::string& fileName) {
    dialogs.answerOpen(fileName);
    form->mnu_open->trigger();
  }
  std::string boxes() const { return ReadFile(dialogs.logFile); }

  test::ScriptedDialogs dialogs;
  test::TempDir dir;
  std::unique_ptr<Tfrm_zindle> form;
};

TEST_F(ZindleFailureTest, ASaveStoppedByTheFileSizeLimitLosesNothing) {
  const std::string path = dir.file("prog.abap");
  const std::string original = test::NumberedSource(200'000);
  WriteFile(path, original);
  open(path);
  const std::size_t shown = form->lst_file->Items().size();
  const test::ChildOutcome child = test::InChild(
      [&] {
        form->mnu_save->trigger();
        test::Require(form->lst_file->Items().size() == shown &&
                          form->lst_file->rowCount() == static_cast<int>(shown),
                      "lines are lost");
        test::Require(form->mnu_save->isEnabled(), "Save is disabled");
      },
      {.fileSizeLimit = 64 * 1024});
  EXPECT_TRUE(child.passed()) << child.reason;
  EXPECT_EQ(ReadFile(path), original);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"boxes.log", "prog.abap"}));
  const std::string shownBoxes = boxes();
  EXPECT_NE(shownBoxes.find("error: Cannot write file \"" + path +
                            "\": File too large\nErreur d'E/S 27."),
            std::string::npos)
      << shownBoxes;
  EXPECT_EQ(shownBoxes.find("saved"), std::string::npos);
}

TEST_F(ZindleFailureTest, RunningOutOfMemoryWhileOpeningShowsTheErrorAndKeepsTheLinesSoFar) {
  if (test::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit";
  const std::string path = dir.file("big.abap");
  WriteFile(path, test::NumberedSource(64u << 20));
  const test::ChildOutcome child = test::InChild(
      [&] {
        open(path);
        const LineList& lines = form->lst_file->Items();
        test::Require(
            lines.size() > 0 && form->lst_file->rowCount() == static_cast<int>(lines.size()),
            "lines are lost or not shown");
        test::Require(
            lines[lines.size() - 1] == "WRITE 'LINE " + std::to_string(lines.size() - 1) + "'.",
            "the last line is wrong");
        test::Require(!form->mnu_save->isEnabled(), "Save is enabled");
      },
      {.memoryHeadroom = 48u << 20});
  if (child.skipped()) GTEST_SKIP() << child.reason;
  EXPECT_TRUE(child.passed()) << child.reason;
  EXPECT_NE(boxes().find("Erreur d'E/S 12."), std::string::npos) << boxes();
}

TEST_F(ZindleFailureTest, AFileRemovedBetweenOpenAndSaveIsWrittenAgain) {
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "report z.\r\n");
  open(path);
  ASSERT_EQ(std::remove(path.c_str()), 0);
  form->mnu_save->trigger();
  EXPECT_EQ(ReadFile(path), "REPORT Z.\r\n");
  EXPECT_EQ(boxes(), "information: File: " + path + " saved.\n");
}

}  // namespace
}  // namespace zindle
