/*
 * Tests reading and writing single fixed-column fields and the LineReader built on them.
 * parse_fixed_real and parse_fixed_integer turn a field's characters into a number: blanks are
 * ignored, and digits without a point take an implied decimal count. field_chars cuts a field's
 * columns out of a line. format_fixed_real and format_fixed_integer write a right-justified field,
 * or asterisks when the value does not fit. LineReader numbers lines and throws errors naming the
 * file, line, columns and characters; the round-trip test ties the writer to the reader.
 */
#include "formats/fixed_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/text_lines.h"

namespace kaldor {
namespace {

// One field to read: its characters, the implied decimal count used only when no point is written,
// and the float expected. For example "  10000" with 3 decimals reads as 10.000.
struct RealCase {
  const char* chars;
  std::int32_t decimals;
  float expected;
};

TEST(FixedFieldRead, RealsFollowTheFieldRules) {
  const std::vector<RealCase> cases = {
      {"  10.0", 3, 10.0F},      // explicit point: read as written
      {"  10000", 3, 10.0F},     // no point: the last three digits are the fraction
      {"     10", 3, 0.010F},    // fewer digits than decimals
      {"1 2.5", 1, 12.5F},       // blanks inside are ignored
      {" 1 0 0 0 0", 3, 10.0F},  // blanks between implied-decimal digits
      {"       ", 3, 0.0F},      // all blank
      {"", 2, 0.0F},             // beyond a short line
      {"-1234", 2, -12.34F},
      {"+5", 2, 0.05F},
      {"  .5", 2, 0.5F},
      {"-.25", 2, -0.25F},
      {"5.", 2, 5.0F},
      {"1.5E2", 3, 150.0F},
      {"1.5D-1", 3, 0.15F},
      {"15e1", 1, 15.0F},  // implied decimals first (1.5), then the exponent
      {"2.5E+01", 2, 25.0F},
      {"1e-60", 2, 0.0F},  // too small for a float: zero
      {"12345", 0, 12345.0F},
  };
  for (const RealCase& c : cases) {
    // Starts far from every expected value, so a parse that reports success without storing
    // anything still fails the comparison, even for the all-blank cases expecting 0.
    float value = -999.0F;
    EXPECT_TRUE(parse_fixed_real(c.chars, c.decimals, value)) << '"' << c.chars << '"';
    EXPECT_EQ(value, c.expected) << '"' << c.chars << "\" with " << c.decimals << " decimals";
  }
}

// Refused even here: the asterisks a writer puts in a field too narrow for its value, a tab (only
// blanks are skipped), and "1E60", which overflows a float where "1e-60" above only underflows to
// zero.
TEST(FixedFieldRead, RealsThatAreNotNumbersAreRefused) {
  for (const char* chars : {"1x.5", "1.2.3", "-", "+", ".", "E5", "1E", "1E+", "1,5", "1e5x", "--1",
                            "1-2", "\t1", "inf", "nan", "0x10", "*********", "1E60"}) {
    float value = 0.0F;
    EXPECT_FALSE(parse_fixed_real(chars, 2, value)) << '"' << chars << '"';
  }
}

TEST(FixedFieldRead, SignsWithoutANumberAreRefusedReadingNoFurtherThanTheField) {
  // Each field in a buffer of exactly its own length, so that a reader looking past the
  // field's last column is caught by the address sanitizer.
  for (const std::string chars : {"+", " + ", "-", "+.", "-.", "+-5.", "-+5.", "++5.", "5.+"}) {
    const std::unique_ptr<char[]> exact = std::make_unique<char[]>(chars.size());
    std::copy(chars.begin(), chars.end(), exact.get());
    float value = 0.0F;
    EXPECT_FALSE(parse_fixed_real(std::string_view(exact.get(), chars.size()), 2, value))
        << '"' << chars << '"';
  }
}

// INT32_MIN is accepted while 2147483648, one more than INT32_MAX, is refused, so the range check
// follows int32's asymmetric bounds.
TEST(FixedFieldRead, Integers) {
  const std::vector<std::pair<const char*, std::int32_t>> good = {{"  3", 3},
                                                                  {" -2", -2},
                                                                  {"1 2", 12},
                                                                  {"   ", 0},
                                                                  {"", 0},
                                                                  {"+7", 7},
                                                                  {"  -2147483648", INT32_MIN}};
  for (const auto& [chars, expected] : good) {
    std::int32_t value = -1;
    EXPECT_TRUE(parse_fixed_integer(chars, value)) << '"' << chars << '"';
    EXPECT_EQ(value, expected) << '"' << chars << '"';
  }
  for (const char* chars : {"1.0", "x", "-", "+", "1e2", "2147483648", "99999999999"}) {
    std::int32_t value = 0;
    EXPECT_FALSE(parse_fixed_integer(chars, value)) << '"' << chars << '"';
  }
}

// Columns are 1-based, given as first column and width. The line has 11 characters, so (8, 8) asks
// for columns 8-15 but gets columns 8-11, "  30"; a field starting past the end gives "".
TEST(FixedFieldRead, FieldCharsAreCutWhereTheLineEnds) {
  const std::string line = " 10.000  30";
  EXPECT_EQ(field_chars(line, 1, 7), " 10.000");
  EXPECT_EQ(field_chars(line, 8, 8), "  30");
  EXPECT_EQ(field_chars(line, 16, 7), "");
  EXPECT_EQ(field_chars(line, 13, 3), "");
}

struct FormatCase {
  float value;
  std::int32_t width;
  std::int32_t decimals;
  const char* expected;
};

// The width counts the sign and the point. For -1000 in 9.4 the text "-1000.0000" has 10
// characters, so the field is all asterisks.
TEST(FixedFieldWrite, RealsAreRoundedAndRightJustified) {
  const float infinity = std::numeric_limits<float>::infinity();
  const std::vector<FormatCase> cases = {
      {12.346F, 9, 2, "    12.35"},
      {-0.00012F, 9, 4, "  -0.0001"},
      {10.0F, 7, 3, " 10.000"},
      {250.0F, 9, 1, "    250.0"},
      {1000.0F, 9, 1, "   1000.0"},
      {0.5F, 5, 2, " 0.50"},
      {0.5F, 3, 2, ".50"},           // no room for the leading 0
      {-0.5F, 4, 2, "-.50"},         // likewise with a sign
      {-0.001F, 9, 2, "     0.00"},  // rounds to zero: no sign
      {-0.0F, 5, 2, " 0.00"},
      {99999.99F, 9, 2, " 99999.99"},
      {-99999.99F, 9, 2, "-99999.99"},
      {1.0e6F, 9, 2, "*********"},  // does not fit
      {12345.0F, 5, 1, "*****"},
      {-1000.0F, 9, 4, "*********"},
      {infinity, 7, 3, "*******"},
      {std::nanf(""), 6, 2, "******"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(format_fixed_real(c.value, c.width, c.decimals), c.expected)
        << c.value << " as " << c.width << "." << c.decimals;
  }
}

TEST(FixedFieldWrite, Integers) {
  EXPECT_EQ(format_fixed_integer(3, 3), "  3");
  EXPECT_EQ(format_fixed_integer(-12, 3), "-12");
  EXPECT_EQ(format_fixed_integer(31, 4), "  31");
  EXPECT_EQ(format_fixed_integer(1000, 3), "***");
  EXPECT_EQ(format_fixed_integer(-100, 3), "***");
}

TEST(FixedFieldWrite, ReadingBackGivesTheValueToTheWrittenPrecision) {
  for (std::int32_t decimals : {1, 2, 3, 4}) {
    // For 2 decimals half_unit is 0.005, the largest rounding error of a correct field; the 1.001
    // factor below allows for float error in the subtraction.
    const float half_unit = 0.5F * std::pow(10.0F, static_cast<float>(-decimals));
    for (std::int32_t k = -2000; k <= 2000; ++k) {
      // Values run from about -27.4 to 27.4, so each fits 9 columns even with 4 decimals, and
      // every text read back is a number rather than asterisks.
      const float value = static_cast<float>(k) * 0.0137F + 0.0003F * static_cast<float>(k % 7);
      const std::string text = format_fixed_real(value, 9, decimals);
      float back = 0.0F;
      ASSERT_TRUE(parse_fixed_real(text, decimals, back)) << text;
      EXPECT_LE(std::fabs(back - value), half_unit * 1.001F) << value << " -> " << text;
    }
  }
}

TEST(LineReader, NumbersLinesAndReportsTheEnd) {
  std::istringstream in("first\r\nsecond\nlast without end");
  LineReader reader(in, "model.dat");
  EXPECT_EQ(reader.next_line("record 1"), "first");  // a CR before the line end is dropped
  EXPECT_EQ(reader.next_line("record 2"), "second");
  EXPECT_EQ(reader.next_line("record 3"), "last without end");
  EXPECT_EQ(reader.line_number(), 3);
  EXPECT_TRUE(reader.at_end());
  try {
    // The error names the line after the last one read, 4, and the expectation text passed to this
    // call.
    reader.next_line("layer 2 (record 3)");
    FAIL() << "no error at the end of the file";
  } catch (const KaldorError& e) {
    EXPECT_STREQ(e.what(), "model.dat: ends before line 4; expected layer 2 (record 3)");
  }
}

TEST(LineReader, AFileTheSystemCannotReadIsAReadErrorWithTheReason) {
  // Reading a process's memory from its start fails in the system (no page is mapped there):
  // a real file buffer's read error, not the end of the file.
  std::ifstream in("/proc/self/mem");
  ASSERT_TRUE(in.is_open());
  LineReader reader(in, "/proc/self/mem");
  try {
    reader.next_line("record 1");
    FAIL() << "a line was read";
  } catch (const ReadError& e) {
    // The reason is the system's text for the failed read, which the message appends after the
    // file and line.
    EXPECT_STREQ(e.what(), "cannot read /proc/self/mem at line 1: Input/output error");
  }
}

TEST(LineReader, UnreadableFieldNamesFileLineColumnsAndCharacters) {
  std::istringstream in("one\ntwo\n  3.000 1x.5 0.22\n");
  LineReader reader(in, "model.dat");
  reader.next_line("a");
  reader.next_line("b");
  reader.next_line("c");
  EXPECT_EQ(reader.real_field(1, 7, 3, "layer 1 base depth"), 3.0F);
  try {
    reader.real_field(8, 5, 1, "layer 1 conductivity");
    FAIL() << "no error for an unreadable field";
  } catch (const KaldorError& e) {
    EXPECT_STREQ(
        e.what(),
        "model.dat, line 3, columns 8-12 (layer 1 conductivity): \"1x.5\" is not a number");
  }
  try {
    // Columns 13-17 hold " 0.22". The message shows the field's characters without their leading
    // blank, as it does for the real field above.
    reader.integer_field(13, 5, "count");
    FAIL() << "no error for a real in an integer field";
  } catch (const KaldorError& e) {
    EXPECT_STREQ(e.what(), "model.dat, line 3, columns 13-17 (count): \"0.22\" is not a number");
  }
}

TEST(LineReader, ControlCharactersAreShownEscapedAndHugeValuesOutOfRange) {
  // The escape byte reaches the message as the four characters \x1B, not raw. "9E99" is a
  // well-formed number too large for a float, so it is out of range rather than not a number.
  std::istringstream in("1\x1b[2J\n 9E99\n");
  LineReader reader(in, "x.dat");
  reader.next_line("a");
  try {
    reader.real_field(1, 5, 2, "depth");
    FAIL();
  } catch (const KaldorError& e) {
    EXPECT_STREQ(e.what(), "x.dat, line 1, columns 1-5 (depth): \"1\\x1B[2J\" is not a number");
  }
  reader.next_line("b");
  try {
    reader.real_field(1, 5, 2, "depth");
    FAIL();
  } catch (const KaldorError& e) {
    EXPECT_STREQ(e.what(), "x.dat, line 2, columns 1-5 (depth): \"9E99\" is out of range");
  }
}

TEST(LineReader, ALineLongerThanTheCapIsReportedWithoutReadingOn) {
  // A line of exactly the cap is read; one character more is an error naming the line. The
  // stream is not read past the cap (a file of endless bytes ends the program at once).
  const std::string at_cap(MAX_LINE_LENGTH, '1');
  std::istringstream in("header\n" + at_cap + "\n" + at_cap + "2345");
  LineReader reader(in, "zero.dat");
  reader.next_line("a");
  EXPECT_EQ(reader.next_line("b").size(), MAX_LINE_LENGTH);
  try {
    reader.next_line("number of layers (record 2)");
    FAIL() << "an overlong line was read";
  } catch (const KaldorError& e) {
    EXPECT_STREQ(e.what(),
                 "zero.dat, line 3: longer than 65536 characters; expected number of layers "
                 "(record 2)");
  }
  // "header\n" is 7 bytes and the line at the cap plus its end is 65537. The reader then stops
  // having consumed only the cap's 65536 characters of the 65540-character third line.
  EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(7 + 65537 + 65536));
}

TEST(LineReader, AWrittenFieldRefusesWhatItsWidthCouldNotHaveBeenWrittenWith) {
  struct Case {
    const char* chars;
    std::int32_t decimals;
    bool accepted;
  };
  // Each value is accepted only if writing it back in 9 columns with these decimals would fit. "
  // 1.0E5" in 9.2 writes "100000.00", 9 characters, accepted; " 1.0E6" needs "1000000.00", 10,
  // refused. "  9999.99" in 9.1 rounds to "10000.0", which fits.
  const Case cases[] = {
      {"999999.94", 2, true},  {"-99999.99", 2, true},  {" 1.0E5", 2, true},
      {"999999.99", 2, false},  // reads as 1000000, which 9.2 cannot hold
      {"  9999.99", 1, true},  {" 1.0E6", 2, false},    {"   3E38", 2, false},
      {" -1.E38", 4, false},   {"99999.999", 4, false}, {" 1E-30", 4, true},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.chars);
    LineReader reader(in, "run.res");
    reader.next_line("a value");
    if (c.accepted) {
      EXPECT_NO_THROW(reader.written_real_field(1, 9, c.decimals, "value")) << c.chars;
      continue;
    }
    try {
      reader.written_real_field(1, 9, c.decimals, "value");
      ADD_FAILURE() << c.chars << " was accepted";
    } catch (const KaldorError& e) {
      // The message quotes the field from its first non-blank character and names the width and
      // decimal count it was checked against.
      EXPECT_EQ(std::string(e.what()),
                std::string("run.res, line 1, columns 1-9 (value): \"") +
                    std::string(c.chars).substr(std::string(c.chars).find_first_not_of(' ')) +
                    "\" is out of range for a field of 9 columns with " +
                    std::to_string(c.decimals) + " decimals");
    }
  }
}

}  // namespace
}  // namespace kaldor
