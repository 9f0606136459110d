// The reading rules of the console answers, and the retry-or-fail behaviour of a refused
// answer on a terminal and with piped input.
#include "program/answers.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/errors.h"
#include "core/text_lines.h"
#include "program/answer_notes.h"

namespace kaldor {
namespace {

struct IntegerCase {
  const char* answer;
  std::int32_t width;
  Blanks blanks;
  std::int32_t expected;
};

// Only the first width characters count, and a short answer is not padded: "5 " at width 3 reads 5
// and then a blank as 0, giving 50, while "5" gives 5 and "1000" reads only "100".
TEST(IntegerAnswer, ReadsTheFirstColumnsWithBlanksAsZerosOrIgnored) {
  const IntegerCase cases[] = {
      {"93", 3, Blanks::ignored, 93},
      {"9 3", 3, Blanks::ignored, 93},     // device prompt: blanks skipped
      {"5 ", 3, Blanks::as_zeros, 50},     // a trailing blank is a digit 0
      {"5", 3, Blanks::as_zeros, 5},       // a short answer is not padded
      {" 5", 3, Blanks::as_zeros, 5},      // a leading blank is a leading zero
      {"1000", 3, Blanks::as_zeros, 100},  // only three columns are read
      {"1 ", 3, Blanks::as_zeros, 10},     // purpose "1 " is 10, so run mode
      {"", 3, Blanks::as_zeros, 0},
      {"   ", 3, Blanks::as_zeros, 0},
      {"-3", 3, Blanks::as_zeros, -3},
      {"4850", 4, Blanks::as_zeros, 4850},
      {"12", 2, Blanks::as_zeros, 12},
      {"1x", 1, Blanks::as_zeros, 1},  // characters beyond the columns are not read
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(integer_answer(c.answer, c.width, c.blanks), c.expected) << '"' << c.answer << '"';
  }
}

TEST(IntegerAnswer, RefusesCharactersThatAreNotAWholeNumber) {
  // Letters, a decimal point and two signs in a row each make the answer refused.
  for (const char* answer : {"x", "9x", "1.5", "+-1"}) {
    EXPECT_THROW((void)integer_answer(answer, 3, Blanks::as_zeros), AnswerRefused) << answer;
  }
}

// With no decimal point the last digit read is tenths: "1000" is 100.0, "12 5" reads as 1205 and
// so 120.5, and "1234567890" reads nine characters, 123456789, giving 12345678.9; a point, as in
// "1.5E3", makes the digits mean what they say.
TEST(RealAnswer, LastDigitIsTheTenthsWithoutADecimalPoint) {
  const std::pair<const char*, float> cases[] = {
      {"1000", 100.0F},    {"1000.", 1000.0F},
      {"2500.5", 2500.5F}, {"12 5", 120.5F},
      {"", 0.0F},          {"5", 0.5F},
      {"-25", -2.5F},      {"1.5E3", 1500.0F},
      {"0.25", 0.25F},     {"1234567890", 12345678.9F},  // the tenth character is not read
  };
  for (const auto& [answer, expected] : cases) {
    EXPECT_FLOAT_EQ(real_answer(answer), expected) << '"' << answer << '"';
  }
  EXPECT_THROW((void)real_answer("ten"), AnswerRefused);
}

// Unit wordings for the note functions, which put them after the number they print.
std::string years(const std::string& number) {
  return number + " years";
}
std::string intervals(const std::string& number) {
  return number + " intervals";
}

// A note is made only when the value read differs from what the digits alone say: "  12" at width
// 3 reads "  1" as 1, but with blanks ignored "50 " is 50 and needs none.
TEST(AnswerNote, SaysHowAnIntegerWasReadWhenItsDigitsAloneSaySomethingElse) {
  struct Case {
    const char* answer;
    std::int32_t width;
    Blanks blanks;
    const char* note;  // "" for none
  };
  const Case cases[] = {
      {"5 ", 3, Blanks::as_zeros,
       "\"5 \" read as 50 intervals (blanks count as zeros; type 5 for 5 intervals)"},
      {"1 2", 3, Blanks::as_zeros,
       "\"1 2\" read as 102 intervals (blanks count as zeros; type 12 for 12 intervals)"},
      {"1000", 3, Blanks::as_zeros,
       "\"1000\" read as 100 intervals (only the first 3 characters count)"},
      {"  12", 3, Blanks::as_zeros,
       "\"  12\" read as 1 intervals (only the first 3 characters count; type 12 for 12 "
       "intervals)"},
      {"1 000", 3, Blanks::as_zeros,
       "\"1 000\" read as 100 intervals (blanks count as zeros and only the first 3 "
       "characters count)"},
      {"9 99", 3, Blanks::ignored,
       "\"9 99\" read as 99 intervals (only the first 3 characters count; type 999 for 999 "
       "intervals)"},
      // What the digits say: leading blanks, a short answer, blanks skipped by the rule.
      {" 5", 3, Blanks::as_zeros, ""},
      {"5", 3, Blanks::as_zeros, ""},
      {"9 3", 3, Blanks::ignored, ""},
      {"", 3, Blanks::as_zeros, ""},
      {"-3", 3, Blanks::as_zeros, ""},
      {"50 ", 3, Blanks::ignored, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.answer + "\"");
    const std::int32_t value = integer_answer(c.answer, c.width, c.blanks);
    // The note is worked out from the answer, the same width and blank rule, and the value already
    // read.
    const auto note = integer_reading_note(c.answer, c.width, c.blanks, value, intervals);
    EXPECT_EQ(note.value_or(""), c.note);
  }
}

// "15E2" has no point, so the 5 is tenths and it reads as 1.5E2, 150.0; the nine-character case
// prints 12345679.0 because that is the nearest float to 12345678.9.
TEST(AnswerNote, SaysHowATotalTimeWasReadWithoutADecimalPoint) {
  const std::pair<const char*, const char*> cases[] = {
      {"1000",
       "\"1000\" read as 100.0 years (without a decimal point the last digit is tenths; type "
       "1000. for 1000 years)"},
      {"5",
       "\"5\" read as 0.5 years (without a decimal point the last digit is tenths; type 5. "
       "for 5 years)"},
      {"12 5",
       "\"12 5\" read as 120.5 years (blanks count as zeros and without a decimal point the "
       "last digit is tenths; type 125. for 125 years)"},
      {"15E2",
       "\"15E2\" read as 150.0 years (without a decimal point the last digit is tenths; type "
       "15.E2 for 1500 years)"},
      {"1234567890",
       "\"1234567890\" read as 12345679.0 years (without a decimal point the last digit is "
       "tenths and only the first 9 characters count)"},
      // Read as the digits say (a trailing blank, as a 0, makes up for the tenths).
      {"1000 ", ""},
      {"1000.", ""},
      {"1000. ", ""},
      {"2500.5", ""},
      {"0", ""},
      {"", ""},
  };
  for (const auto& [answer, expected] : cases) {
    SCOPED_TRACE(std::string("\"") + answer + "\"");
    const auto note = real_reading_note(answer, real_answer(answer), years);
    EXPECT_EQ(note.value_or(""), expected);
  }
}

TEST(NameAnswer, WholeAnswerWithoutSurroundingBlanksAndNeverEmpty) {
  // Blanks around the name are dropped, a long name is kept whole, and an answer of blanks only is
  // refused.
  EXPECT_EQ(name_answer("  model.dat "), "model.dat");
  EXPECT_EQ(name_answer("a-rather-long-name.dat"), "a-rather-long-name.dat");
  EXPECT_THROW((void)name_answer("   "), AnswerRefused);
}

TEST(NameAnswer, AControlCharacterAnywhereIsRefusedAndShownEscaped) {
  struct Case {
    std::string answer;
    const char* shown;
  };
  const Case cases[] = {
      {std::string("sub/body.dat\0.res", 17), "sub/body.dat\\x00.res"},
      {"\x1B[2Jout.res", "\\x1B[2Jout.res"},
      {"out\tfile.res", "out\\x09file.res"},
      {"out.res\x7F", "out.res\\x7F"},
  };
  for (const Case& c : cases) {
    try {
      (void)name_answer(c.answer);
      ADD_FAILURE() << "accepted " << c.shown;
    } catch (const AnswerRefused& e) {
      EXPECT_EQ(
          std::string(e.what()),
          "\"" + std::string(c.shown) + "\" holds a control character, which a file name may not");
    }
  }
  // Bytes above ASCII are a name's own (UTF-8).
  EXPECT_EQ(name_answer("w\xC3\xA4rme.res"), "w\xC3\xA4rme.res");
}

// free_form_numbers appends to the vector it is given, so the three calls build one list; commas
// and blanks both separate numbers, an exponent may be written with E or D, and an empty line adds
// nothing.
TEST(FreeForm, NumbersSeparatedByBlanksOrCommas) {
  std::vector<float> values;
  free_form_numbers("15, 5", values);
  free_form_numbers("  1.5e1 2D0 ", values);
  free_form_numbers("", values);
  EXPECT_EQ(values, (std::vector<float>{15.0F, 5.0F, 15.0F, 2.0F}));
  EXPECT_THROW(free_form_numbers("1 two", values), AnswerRefused);
}

// Members are built in declaration order, so the streams exist before console takes them and
// console exists before answers; interactive chooses terminal or piped behaviour.
struct Session {
  explicit Session(const std::string& input, bool interactive)
      : in(input), console(in, out, interactive, err), answers(console) {}
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  Console console;
  AnswerReader answers;
};

TEST(AnswerReader, FreeFormReadsOnOverEmptyAndShortLines) {
  // Empty lines are passed over until two numbers are read; the line "5 7" supplies the second,
  // and the 7 is not returned.
  Session s("\n15\n\n5 7\n", false);
  EXPECT_EQ(s.answers.free_form(" xz: ", 2), (std::vector<float>{15.0F, 5.0F}));
  // The prompt's line is ended once; further lines of the same answer add nothing.
  EXPECT_EQ(s.out.str(), " xz: \n");
}

// With piped input a refused answer ends the dialogue with a KaldorError that names the prompt
// without its surrounding blanks, so the 5 on the next line is never taken.
TEST(AnswerReader, PipedInputEndsTheProgramOnARefusedAnswer) {
  Session s("x\n5\n", false);
  try {
    (void)s.answers.integer(" Enter I/O port: ", 4, Blanks::as_zeros);
    FAIL() << "a refused answer was accepted";
  } catch (const KaldorError& e) {
    EXPECT_STREQ(e.what(), "answer to \"Enter I/O port:\" refused: \"x\" is not a whole number");
  }
}

// On a terminal the reason is shown, the prompt is repeated, and the next line, 5, is taken.
TEST(AnswerReader, TerminalAsksAgainAfterSayingWhy) {
  Session s("x\n5\n", true);
  EXPECT_EQ(s.answers.integer(" Enter I/O port: ", 4, Blanks::as_zeros), 5);
  EXPECT_EQ(s.out.str(),
            " Enter I/O port: "
            " \"x\" is not a whole number; please answer again.\n"
            " Enter I/O port: ");
}

TEST(AnswerReader, RefusedAnswersAreQuotedCutAndEscaped) {
  const std::string long_answer = "12345678901234567890123456789012345678901234567890";
  struct Case {
    std::string answer;
    std::string shown;
  };
  const Case cases[] = {
      {"9\x01"
       "\xC3\xA9",
       "\"9\\x01\\xC3\\xA9\" is not a number"},
      {long_answer + "x", "\"" + long_answer.substr(0, 40) + "...\" is not a number"},
  };
  for (const Case& c : cases) {
    Session s(c.answer + "\n", false);
    try {
      (void)s.answers.free_form(" value: ", 1);
      ADD_FAILURE() << "accepted " << c.shown;
    } catch (const KaldorError& e) {
      EXPECT_EQ(std::string(e.what()), "answer to \"value:\" refused: " + c.shown);
    }
  }
  // The fixed-column rules quote the same way.
  try {
    (void)integer_answer("\t\x7F" + long_answer, 3, Blanks::ignored);
    ADD_FAILURE() << "accepted a tab";
  } catch (const AnswerRefused& e) {
    EXPECT_EQ(std::string(e.what()),
              "\"\\x09\\x7F" + long_answer.substr(0, 38) + "...\" is not a whole number");
  }
}

TEST(AnswerReader, AnAnswerLongerThanTheLineCapIsRefused) {
  const std::string endless(MAX_LINE_LENGTH + 1, '7');
  // Piped input: the program ends at once, without reading the rest.
  {
    Session s(endless, false);
    try {
      (void)s.answers.integer(" Enter I/O port: ", 4, Blanks::as_zeros);
      ADD_FAILURE() << "an overlong answer was accepted";
    } catch (const KaldorError& e) {
      EXPECT_EQ(std::string(e.what()),
                "answer to \"Enter I/O port:\" refused: the answer is longer than 65536 "
                "characters");
    }
  }
  // A terminal drops the rest of that line and asks again; a line of exactly the cap is read.
  {
    // The second line is exactly MAX_LINE_LENGTH blanks, and read at width 4 with blanks as zeros
    // it gives 0.
    Session s(endless + "\n" + std::string(MAX_LINE_LENGTH, ' ') + "\n", true);
    EXPECT_EQ(s.answers.integer(" Enter I/O port: ", 4, Blanks::as_zeros), 0);
    EXPECT_EQ(s.out.str(),
              " Enter I/O port: "
              " the answer is longer than 65536 characters; please answer again.\n"
              " Enter I/O port: ");
  }
}

TEST(AnswerReader, EndOfInputIsAnErrorAtAnAnswerButNotAtAWait) {
  Session s("", false);
  // At end of input a wait only ends its line and returns, but an answer has nothing to return and
  // throws.
  s.console.wait(" Press <return> to continue.");
  EXPECT_EQ(s.out.str(), " Press <return> to continue.\n");
  EXPECT_THROW((void)s.answers.real(" Enter total length of time (FP): "), KaldorError);
}

TEST(AnswerReader, NotesGoToStandardErrorAndTheTranscriptStaysAsItWas) {
  Session s("4 \n1000\n", false);
  // The empty braces pass no check; "4 " reads as 40 and "1000" as 100.0, each with a note on
  // standard error, while the transcript shows only the prompts, each ended because the input is
  // piped.
  EXPECT_EQ(s.answers.integer(" Enter number of recorded intervals (INT): ", 3, Blanks::as_zeros,
                              {}, intervals),
            40);
  EXPECT_FLOAT_EQ(s.answers.real(" Enter total length of time (FP): ", {}, years), 100.0F);
  EXPECT_EQ(s.out.str(),
            " Enter number of recorded intervals (INT): \n"
            " Enter total length of time (FP): \n");
  EXPECT_EQ(s.err.str(),
            "kaldor: note: \"4 \" read as 40 intervals (blanks count as zeros; type 4 for 4 "
            "intervals)\n"
            "kaldor: note: \"1000\" read as 100.0 years (without a decimal point the last digit "
            "is tenths; type 1000. for 1000 years)\n");
}

TEST(AnswerReader, ARefusedAnswerGetsNoNote) {
  Session s("0\n1000\n", true);
  // The check refuses the 0 read first, so the terminal asks again and 1000 is taken as 100.0.
  const float total = s.answers.real(" Enter total length of time (FP): ", [](float value) {
    if (value == 0.0F) throw AnswerRefused("nothing to run");
  });
  EXPECT_FLOAT_EQ(total, 100.0F);
  // One note, for the answer taken.
  EXPECT_EQ(s.err.str().find("note"), s.err.str().rfind("note"));
  EXPECT_NE(s.err.str().find("\"1000\""), std::string::npos);
}

}  // namespace
}  // namespace kaldor
