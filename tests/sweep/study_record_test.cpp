// What a study writes about itself: the design's SHA-256 as sha256sum prints it, the record
// read back as written, and the progress line.
#include "sweep/study_record.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "sweep/progress_line.h"
#include "sweep/sha256.h"

namespace kaldor {
namespace {

TEST(Sha256, IsTheStandardDigest) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits the first padded block.
  EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(sha256_hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(StudyRecord, ReadsBackAsWrittenAndTellsAnotherStudyApart) {
  StudyRecord record;
  record.version = "1.0.0";
  record.command_line = {"kaldor-sweep", "--out", "a \"quoted\" folder", "base.dat", "d.csv"};
  record.base_model_file = "base.dat";
  record.base_model = "  4.000   6.000  250.0  2.50  0  0\n   1\n\\ \t\x01";
  record.design_file = "d.csv";
  record.design_sha256 = sha256_hex("design");
  record.samples = 200;
  record.task = 2;
  record.tasks = 3;
  record.task_command_lines = {{"a", "b"}, {"c"}};
  const StudyRecord back = read_study_record(study_record_text(record), "study.json");
  EXPECT_EQ(back.version, record.version);
  EXPECT_EQ(back.command_line, record.command_line);
  EXPECT_EQ(back.base_model, record.base_model);
  EXPECT_EQ(back.design_sha256, record.design_sha256);
  EXPECT_EQ(back.samples, 200);
  EXPECT_EQ(back.task, 2);
  EXPECT_EQ(back.tasks, 3);
  EXPECT_EQ(back.task_command_lines, record.task_command_lines);
  EXPECT_EQ(other_study_fault(back, record), "");

  // The command line may differ; what the rows depend on may not.
  StudyRecord other = record;
  other.command_line = {"kaldor-sweep"};
  EXPECT_EQ(other_study_fault(record, other), "");
  other.design_sha256 = sha256_hex("another design");
  EXPECT_NE(other_study_fault(record, other).find("its design was d.csv"), std::string::npos);
  other = record;
  other.base_model += " ";
  EXPECT_NE(other_study_fault(record, other).find("its base model was"), std::string::npos);
  other = record;
  other.tasks = 4;
  EXPECT_EQ(other_study_fault(record, other), "it was split into 3 tasks");

  for (const char* text : {"", "{", "[1, 2]", "{\"kaldor_version\": 1}", "{} x"}) {
    EXPECT_THROW(read_study_record(text, "study.json"), KaldorError) << text;
  }
}

TEST(StudyRecord, KeepsUtf8TextAsItIs) {
  StudyRecord record;
  record.version = "1.0.0";
  record.command_line = {"kaldor-sweep", "--out", "\xc3\x89tudes/\xe6\xb8\xa9\xe5\xba\xa6",
                         "d.csv"};
  record.design_file = "\xc3\x89tudes/plan \xc3\xa9t\xc3\xa9.csv";
  record.samples = 1;
  const std::string text = study_record_text(record);
  // Written as the characters themselves, not as escapes of their bytes.
  EXPECT_NE(text.find("\"\xc3\x89tudes/\xe6\xb8\xa9\xe5\xba\xa6\""), std::string::npos) << text;
  const StudyRecord back = read_study_record(text, "study.json");
  EXPECT_EQ(back.command_line, record.command_line);
  EXPECT_EQ(back.design_file, record.design_file);
  // Escapes another writer may have used read as the characters they stand for.
  const std::string escaped =
      std::string(text).replace(text.find("\xc3\x89tudes/\xe6"), 2, "\\u00c9");
  EXPECT_EQ(read_study_record(escaped, "study.json").command_line, record.command_line);
}

// A record whose members are there with the wrong kind or out of range is not read as a study
// (a number is never rounded or cut to fit), and the message names the file.
TEST(StudyRecord, RefusesNumbersThatAreNotCountsInRange) {
  const std::string head =
      "{\"kaldor_version\": \"1\", \"command_line\": [], \"base_model_file\": \"b\", "
      "\"base_model\": \"\", \"design_file\": \"d\", \"design_sha256\": \"\", ";
  EXPECT_EQ(
      read_study_record(head + "\"samples\": 12, \"task\": 0, \"tasks\": 3}", "s.json").samples,
      12);
  for (const std::string tail : {
           "\"samples\": 3.7}",
           "\"samples\": 3.0}",
           "\"samples\": 1e300}",
           "\"samples\": -1}",
           "\"samples\": 0}",
           "\"samples\": NaN}",
           "\"samples\": nan}",
           "\"samples\": \"12\"}",
           "\"samples\": 18446744073709551615}",
           "\"samples\": 1, \"task\": 0, \"tasks\": 0}",
           "\"samples\": 1, \"task\": 3, \"tasks\": 3}",
           "\"samples\": 1, \"task\": -1, \"tasks\": 3}",
           "\"samples\": 1, \"task\": 0, \"tasks\": 2147483648}",
           "\"samples\": 1, \"task\": 0.5, \"tasks\": 3}",
           "\"samples\": 1, \"tasks\": 3}",
           "\"samples\": 1, \"task_command_lines\": [\"a\"]}",
           "\"samples\": 1, \"task_command_lines\": [[1]]}",
       }) {
    try {
      read_study_record(head + tail, "s.json");
      ADD_FAILURE() << tail << ": read";
    } catch (const KaldorError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("s.json: not a study record (")) << e.what();
    }
  }
}

TEST(ProgressLine, GivesCountsRateAndTimeLeft) {
  StudyProgress progress;
  progress.total = 200;
  progress.finished = 50;
  progress.to_run = 190;
  EXPECT_EQ(progress_line(progress), "50 of 200 samples, 0 not ok");
  progress.finished = 120;
  progress.not_ok = 3;
  progress.run_now = 110;
  progress.seconds = 2.0;
  EXPECT_EQ(progress_line(progress),
            "120 of 200 samples, 3 not ok, 55.0 samples/s, about 1 s left");
  progress.run_now = 1;
  progress.seconds = 10.0;
  EXPECT_EQ(progress_line(progress),
            "120 of 200 samples, 3 not ok, 0.1 samples/s, about 31 min 30 s left");
}

}  // namespace
}  // namespace kaldor
