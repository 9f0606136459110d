// Input the system cannot read, for both programs: a closed standard input, and a file whose
// reads fail in the system (a process's memory read from its unmapped start). Each is
// reported as "cannot read ..." with the system's reason and ends the program with status 1;
// neither program aborts.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "test_folder.h"

namespace kaldor::test {
namespace {

TEST(UnreadableInput, AClosedStandardInputEndsTheDialogueWithTheReason) {
  TestFolder folder("kaldor_unreadable_");
  const ProgramRun run = run_program_in(folder.path(), std::string("'") + KALDOR_BINARY + "' <&-");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "kaldor: cannot read the answers: Bad file descriptor\n");
  EXPECT_TRUE(run.out.ends_with(" Enter number of display device: \n")) << run.out;
}

TEST(UnreadableInput, TheExportReportsAResultsFileItCannotRead) {
  TestFolder folder("kaldor_unreadable_");
  const ProgramRun run = run_program_in(
      folder.path(), std::string("'") + KALDOR_EXPORT_BINARY + "' --out export /proc/self/mem");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "kaldor-export: cannot read /proc/self/mem at line 1: Input/output error\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace kaldor::test
