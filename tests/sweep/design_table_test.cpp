// Reading a design: a table that is not a table is refused whole, naming its line and column;
// each row becomes a model and a request, and a value a sample cannot take refuses that
// sample alone, naming the column.
#include "sweep/design_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "sweep_fixtures.h"

namespace kaldor {
namespace {

using test::example_header;

// Each case's message need only begin the error text, so a case may stop short, as in "this row
// has 1 field;". Columns count characters from 1. In 2000,"0.3 the open quote is character 6. In
// 2000,0.3,7, column 10 starts the surplus third field. In "years,permeability, permeability",
// column 20 is the blank that opens the third name, and that name is still caught as a repeat.
TEST(DesignTable, MalformedTablesAreRefusedNamingLineAndColumn) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"years,permeability\n2000,\"0.3\n", "d.csv, line 2, column 6: the quote opened here"},
      {"years,permeability\n2000,\"0.3\"x\n", "d.csv, line 2, column 11: a quoted field must end"},
      {"years,permeability\n2000,0\"3\n", "d.csv, line 2, column 7: a quote inside a field"},
      {"years,permeability\n2000,0.3,7\n",
       "d.csv, line 2, column 10: this row has 3 fields; the "
       "header names 2 columns"},
      {"years,permeability\n\n2000\n", "d.csv, line 3, column 5: this row has 1 field;"},
      {"years,,permeability\n", "d.csv, line 1, column 7: a column has no name"},
      {"years,permeability, permeability\n",
       "d.csv, line 1, column 20: the column permeability "
       "is named twice"},
      {"permeability\n0.3\n", "d.csv, line 1, column 1: no years column"},
      {"years,permeability\n", "d.csv: no samples"},
      {"\n\n", "d.csv: empty"},
  };
  for (const Case& c : cases) {
    try {
      read_design(c.text, "d.csv");
      ADD_FAILURE() << c.message << ": accepted";
    } catch (const KaldorError& e) {
      // rfind(message, 0) is 0 only when the error text starts with the expected message; only
      // KaldorError is caught here.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0U) << e.what();
    }
  }
}

// The byte order mark is dropped before the first name, and a carriage return before a line end is
// dropped. Inside quotes, a comma or semicolon belongs to the field and a doubled quote stands for
// one. Unquoted fields keep their blanks, and a trailing comma leaves an empty last field.
TEST(DesignTable, ReadsQuotedFieldsLineEndsAndByteOrderMark) {
  const DesignTable design = read_design(
      "\xEF\xBB\xBFyears,survey,permeability\r\n\r\n2000,\"15 5; 5,5\",0.3\r\n"
      "  2e3 ,\"a \"\"b\"\"\",\n",
      "d.csv");
  EXPECT_EQ(design.columns, (std::vector<std::string>{"years", "survey", "permeability"}));
  EXPECT_EQ(design.kinds, (std::vector<DesignColumn>{DesignColumn::kYears, DesignColumn::kSurvey,
                                                     DesignColumn::kParameter}));
  ASSERT_EQ(design.sample_count(), 2U);
  EXPECT_EQ(design.rows[0].line, 3);
  EXPECT_EQ(design.rows[0].fields, (std::vector<std::string>{"2000", "15 5; 5,5", "0.3"}));
  EXPECT_EQ(design.rows[1].fields, (std::vector<std::string>{"  2e3 ", "a \"b\"", ""}));
}

// csv_line writes the fields as one row, and read_csv_records must give them back unchanged,
// whether they hold a comma, a quote, a leading blank or nothing.
TEST(DesignTable, FieldsWrittenByTheTableReadBackAsThemselves) {
  const std::vector<std::string> fields = {"plain", "a,b", "say \"so\"", " blank", "", "x;y"};
  const std::vector<CsvRecord> records = read_csv_records(test::csv_line(fields), "t");
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].fields, fields);
  // A line break inside a field would split the row: it becomes a blank.
  EXPECT_EQ(csv_field("two\nlines"), "two lines");
}

// layer2.conductivity sets the second layer's conductivity, and intervals written 4.0 is taken as
// 4. The survey 15 5; 5 5 splits at the semicolon into the points (15, 5) and (5, 5) km.
TEST(SampleSetup, EachRowSetsTheBaseModelsParametersInFileUnitsAndTheRequest) {
  const ModelHeader body = example_header("body.dat");
  const DesignTable design = read_design(
      "permeability,base_temperature_c,layer2.conductivity,body.temperature_c,open_top,years,"
      "intervals,substeps,survey\n"
      "0.45,180.5,7.5,420,1,20000,4.0,60,15 5; 5 5\n"
      ",,,,,1500.5,,,\n",
      "d.csv");
  const SampleSetup first = sample_setup(body, design, 0);
  EXPECT_EQ(first.header.permeability, 0.45F);
  EXPECT_EQ(first.header.base_temperature, 180.5F);
  EXPECT_EQ(first.header.layer_conductivity(2), 7.5F);
  EXPECT_EQ(first.header.body_temperature, 420.0F);
  EXPECT_EQ(first.header.open_top, 1);
  EXPECT_EQ(first.request.years, 20000.0);
  EXPECT_EQ(first.request.intervals, 4);
  EXPECT_EQ(first.request.substeps, 60);
  ASSERT_EQ(first.request.survey.size(), 2U);
  EXPECT_EQ(first.request.survey[1].x_km, 5.0F);
  EXPECT_EQ(first.request.survey[1].z_km, 5.0F);

  // Empty cells keep the base model and the answers' defaults; nothing else changes.
  const SampleSetup second = sample_setup(body, design, 1);
  EXPECT_EQ(second.header, body);
  EXPECT_EQ(second.request.years, 1500.5);
  // 0 means the cell gave no count; TheCountsUsedAreThoseTheConsoleRaisesTheAnswersTo shows what a
  // run makes of it.
  EXPECT_EQ(second.request.intervals, 0);
  EXPECT_EQ(second.request.substeps, 0);
  EXPECT_TRUE(second.request.survey.empty());
}

TEST(SampleSetup, AValueTheSampleCannotTakeRefusesItNamingTheColumn) {
  const ModelHeader body = example_header("body.dat");
  struct Case {
    const char* column;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"permeability", "abc", "permeability: \"abc\" is not a plain decimal number"},
      {"permeability", "nan", "permeability: \"nan\" is not a plain decimal number"},
      {"permeability", "1e400", "permeability: \"1e400\" is not a plain decimal number"},
      {"permeability", "0.333",
       "permeability = 0.333: the model data file holds it in 6 columns "
       "with 2 decimals"},
      {"permeability", "12345", "permeability = 12345: the model data file holds it in 6 columns"},
      {"layer3.conductivity", "5", "this model has no parameter layer3.conductivity"},
      {"porosity", "0.1", "this model has no parameter porosity"},
      {"open_top", "0.5", "open_top = 0.5: must be a whole number"},
      {"intervals", "4.5", "intervals: \"4.5\" is not a whole number"},
      {"substeps", "many", "substeps: \"many\" is not a plain decimal number"},
      {"survey", "15 5 1", "survey: \"15 5 1\" is not a point"},
      {"survey", "15", "survey: \"15\" is not a point"},
      {"years", "", "years: empty"},
  };
  for (const Case& c : cases) {
    // For the years case the years cell is left empty and an intervals cell of 4 fills the row, so
    // the empty years is the only fault.
    const std::string years = std::string(c.column) == "years" ? "" : "20000";
    const DesignTable design = read_design(
        std::string("years,") + (std::string(c.column) == "years" ? "intervals" : c.column) + "\n" +
            years + "," + (std::string(c.column) == "years" ? "4" : c.value) + "\n",
        "d.csv");
    try {
      sample_setup(body, design, 0);
      ADD_FAILURE() << c.column << " = " << c.value << ": accepted";
    } catch (const KaldorError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0U) << e.what();
    }
  }
}

// console_years_text gives an answer of at most nine characters that reads back as the same
// number, or nothing. console_years gives what the nearest such answer holds. For example,
// 749452.4 fits as 749452.40, while 749452.4069 has no exact answer and becomes 749452.41.
TEST(ConsoleYears, ATotalTimeRunsWhenAnAnswerOfNineCharactersGivesTheSameNumber) {
  struct Case {
    double years;
    const char* text;  // the answer that runs it, or "" for none
    double rounded;    // what the samplers make of it
  };
  const Case cases[] = {
      {2000.0, "2000.0000", 2000.0}, {749452.4, "749452.40", 749452.4},
      {749452.4069, "", 749452.41},  {0.000001, "0.0000010", 0.000001},
      {2000.00001, "", 2000.0},      {12345678.0, "12345678.", 12345678.0},
      {-3.25, "-3.250000", -3.25},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = console_years_text(c.years);
    EXPECT_EQ(text.value_or(""), c.text) << c.years;
    EXPECT_EQ(console_years(c.years), c.rounded) << c.years;
    if (text) {
      EXPECT_LE(text->size(), 9U);
    }
    // For each case the rounded total time has an answer of its own.
    EXPECT_TRUE(console_years_text(console_years(c.years))) << c.years;
  }
  // For 123456789 console_years gives NaN, and NaN gets no answer text.
  EXPECT_TRUE(std::isnan(console_years(123456789.0)));
  EXPECT_FALSE(console_years_text(std::nan("")));

  // A sample whose years the console could not be given is refused, naming the nearest.
  const ModelHeader body = example_header("body.dat");
  // The nearest value is given as the answer's text, so 2000.00001 is offered as 2000.0000.
  const std::pair<const char*, const char*> refused[] = {
      {"749452.4069",
       "years: \"749452.4069\" has more digits than the console's answer of 9 characters "
       "holds; the nearest it holds is 749452.41"},
      {"2000.00001",
       "years: \"2000.00001\" has more digits than the console's answer of 9 "
       "characters holds; the nearest it holds is 2000.0000"},
      {"1e-9", "years: \"1e-9\" has more digits than the console's answer"},
      {"123456789.5",
       "years: \"123456789.5\" has more digits than the console's answer of 9 "
       "characters holds"},
  };
  for (const auto& [years, message] : refused) {
    const DesignTable design = read_design(std::string("years\n") + years + "\n", "d.csv");
    try {
      sample_setup(body, design, 0);
      ADD_FAILURE() << years << ": accepted";
    } catch (const RunRefused& e) {
      EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0U) << e.what();
    }
  }
  // 749452.41 is exactly nine characters, so the sample keeps it as it stands.
  EXPECT_EQ(sample_setup(body, read_design("years\n749452.41\n", "d.csv"), 0).request.years,
            749452.41);
}

}  // namespace
}  // namespace kaldor
