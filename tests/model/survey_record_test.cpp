// The survey record: every sample of a run that fits the record, evenly spread samples of a
// longer one, and memory bounded whatever the run.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/survey.h"

namespace kaldor {
namespace {

// Writes the run's sample number as the value of point p = 1..2 and its negative as
// point 10's, for samples 1..filled, as the run does one sub-step after another.
void fill(SurveyRecord& record, std::int32_t filled) {
  for (std::int32_t s = 1; s <= filled; ++s) {
    record(1, s) = static_cast<float>(s);
    record(2, s) = static_cast<float>(2 * s);
    record(10, s) = -static_cast<float>(s);
  }
}

TEST(SurveyRecord, ARunThatFitsKeepsEverySample) {
  for (std::int32_t samples : {1, 21, 1000, MAX_KEPT_SAMPLES}) {
    SurveyRecord record;
    record.resize(samples);
    fill(record, samples);
    EXPECT_EQ(record.capacity(), samples);
    EXPECT_EQ(record.kept_count(samples), samples);
    EXPECT_EQ(record.kept_count(samples / 2), samples / 2);
    for (std::int32_t k = 1; k <= samples; ++k) {
      ASSERT_EQ(record.kept(1, k), static_cast<float>(k));
      ASSERT_EQ(record.kept(10, k), -static_cast<float>(k));
      ASSERT_EQ(record(2, k), static_cast<float>(2 * k));
    }
  }
}

TEST(SurveyRecord, ALongerRunKeepsSamplesSpreadEvenlyFromFirstToLast) {
  // Just over the record, a prime number of sub-steps, and many times the record.
  for (std::int32_t samples : {MAX_KEPT_SAMPLES + 1, 1 + 7 * 9973, 1 + 40 * 2503}) {
    SurveyRecord record;
    record.resize(samples);
    fill(record, samples);
    ASSERT_EQ(record.kept_count(samples), MAX_KEPT_SAMPLES) << samples;
    const std::int64_t steps = samples - 1;
    const std::int64_t last = MAX_KEPT_SAMPLES - 1;
    for (std::int32_t k = 1; k <= MAX_KEPT_SAMPLES; ++k) {
      // Kept sample k is the run's sample 1 + floor((k - 1) x steps / last) ...
      const std::int64_t expected = 1 + (k - 1) * steps / last;
      ASSERT_EQ(record.kept(1, k), static_cast<float>(expected)) << samples << " k " << k;
      ASSERT_EQ(record.kept(2, k), static_cast<float>(2 * expected)) << samples << " k " << k;
      // ... within one sample of the evenly spaced position.
      const double even =
          1.0 + static_cast<double>(k - 1) * static_cast<double>(steps) / static_cast<double>(last);
      ASSERT_LT(even - static_cast<double>(expected), 1.0);
    }
    EXPECT_EQ(record.kept(1, MAX_KEPT_SAMPLES), static_cast<float>(samples));
    // Part way through, only the samples already made are counted.
    const std::int32_t half = samples / 2;
    const std::int32_t kept_half = record.kept_count(half);
    EXPECT_LE(1 + (kept_half - 1) * steps / last, half);
    EXPECT_GT(1 + kept_half * steps / last, half);
  }
}

TEST(SurveyRecord, TheLongestRunOfTheDialogueKeepsUnderAMegabyte) {
  // 999 intervals of 99999 sub-steps: 99,899,002 samples, once 4 GB for ten points.
  const std::int32_t samples = 1 + 999 * 99999;
  SurveyRecord record;
  record.resize(samples);
  EXPECT_EQ(record.capacity(), samples);
  EXPECT_EQ(record.kept_count(samples), MAX_KEPT_SAMPLES);
  EXPECT_LT(static_cast<std::size_t>(MAX_KEPT_SAMPLES) * MAX_SURVEY_POINTS * sizeof(float),
            1000000U);
  // The last sample of the run is kept in the last place; a sample between two kept ones
  // leaves the record as it was.
  record(3, samples) = 42.0F;
  record(3, samples - 1) = 7.0F;
  EXPECT_EQ(record.kept(3, MAX_KEPT_SAMPLES), 42.0F);
  EXPECT_EQ(record.kept(3, MAX_KEPT_SAMPLES - 1), 0.0F);
}

}  // namespace
}  // namespace kaldor
