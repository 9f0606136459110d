/*
 * Writes a study's record as JSON text and reads it back, and compares two records to say why they
 * are not of one study. study_record_text builds the text member by member, with json_string
 * escaping each string. read_study_record parses the text with nlohmann::json and checks every
 * member's kind and range, so each failure reaches not_a_record and is thrown as a KaldorError
 * naming the source. other_study_fault calls other_design_fault, which in turn calls
 * other_settings_fault, so a difference is reported in a fixed order: design, base model, samples,
 * settings, version, then the split into tasks. this_run, utc_now and utc_now_microseconds stamp
 * the runs and repairs kept in the record.
 */
#include "sweep/study_record.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/errors.h"

namespace kaldor {

namespace {

using Json = nlohmann::json;

// text as a JSON string, quotes included. Text that is UTF-8 is written as it is (a folder
// named in any language reads back the same); a byte that is not part of UTF-8 becomes
// U+FFFD, as JSON holds Unicode text only.
std::string json_string(const std::string& text) {
  // An indent of -1 keeps the string on one line, and ensure_ascii false leaves UTF-8 unescaped;
  // without the replace handler, dump would throw on an invalid byte instead of writing U+FFFD.
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The items as a one-line JSON array joined by ", "; an empty list gives "[]".
std::string string_list(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t n = 0; n < items.size(); ++n) text += (n ? ", " : "") + json_string(items[n]);
  return text + "]";
}

// Every reading failure ends here, so each message starts with the source; [[noreturn]] lets
// callers such as member skip a return after the call.
[[noreturn]] void not_a_record(const std::string& source, const std::string& why) {
  throw KaldorError(source + ": not a study record (" + why + ")");
}

// The member must exist and be exactly of kind: a number where a string is wanted is refused, not
// converted. The reference points into object and lives as long as it does.
const Json& member(const Json& object, const std::string& name, Json::value_t kind,
                   const std::string& source) {
  const auto found = object.find(name);
  if (found == object.end() || found->type() != kind) {
    not_a_record(source, "no " + name + " of the right kind");
  }
  return *found;
}

std::string text_member(const Json& object, const std::string& name, const std::string& source) {
  return member(object, name, Json::value_t::string, source).get<std::string>();
}

// A whole number in [min, max]; a fraction, an exponent or a number out of range is refused,
// never rounded or cut to fit.
std::int64_t whole_member(const Json& object, const std::string& name, std::int64_t min,
                          std::int64_t max, const std::string& source) {
  // is_number_integer is false for 1.5 and for 1e3, which nlohmann parses as floating-point
  // numbers, so neither is rounded.
  const auto found = object.find(name);
  if (found == object.end() || !found->is_number_integer()) {
    not_a_record(source, "no " + name + " as a whole number");
  }
  // nlohmann keeps a non-negative integer as unsigned, and read as int64 a value above INT64_MAX
  // would wrap to a negative one, so it is compared to max as uint64.
  const bool in_range = found->is_number_unsigned()
                            ? found->get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
                            : found->get<std::int64_t>() <= max;
  // An unsigned value that passed the max check fits in int64, so this one conversion serves both
  // the min check and the result.
  if (!in_range || found->get<std::int64_t>() < min) {
    not_a_record(source, name + " " + found->dump() + " out of range (" + std::to_string(min) +
                             " to " + std::to_string(max) + ")");
  }
  return found->get<std::int64_t>();
}

// A number from 0 (0 when absent).
double real_member(const Json& object, const std::string& name, const std::string& source) {
  const auto found = object.find(name);
  // An absent member reads as 0, which the record treats as not asked for.
  if (found == object.end()) return 0.0;
  // Written as !(x >= 0.0) so that a NaN fails as well as a negative; isfinite refuses an infinite
  // value.
  if (!found->is_number() || !(found->get<double>() >= 0.0) ||
      !std::isfinite(found->get<double>())) {
    not_a_record(source, "no " + name + " as a number from 0");
  }
  return found->get<double>();
}

// Used for every list of strings, the task_command_lines entries included; an empty array gives an
// empty vector.
std::vector<std::string> strings_of(const Json& array, const std::string& source) {
  if (!array.is_array()) not_a_record(source, "a command line that is not a list");
  std::vector<std::string> items;
  for (const Json& item : array) {
    if (!item.is_string()) not_a_record(source, "a command line holds a non-string");
    items.push_back(item.get<std::string>());
  }
  return items;
}

// An unset variable and an empty one both give "", which is how a run outside Slurm is recorded.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  // The format fills 20 characters plus the terminator, within the 32 of text; gmtime_r writes
  // into parts, not into shared storage.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string utc_now_microseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm parts{};
  gmtime_r(&now.tv_sec, &parts);
  char seconds[32];
  std::strftime(seconds, sizeof seconds, "%Y-%m-%dT%H:%M:%S", &parts);
  const std::string micro = std::to_string(now.tv_nsec / 1000);  // below 1000000
  // Pads the microseconds to six digits: 4200 ns gives 4 and so "000004", and 123456789 ns gives
  // "123456"; micro has at most six digits, so the padding count never goes negative.
  return std::string(seconds) + "." + std::string(6 - micro.size(), '0') + micro + "Z";
}

StudyRun this_run(const std::vector<std::string>& command_line) {
  StudyRun run;
  run.command_line = command_line;
  char host[256] = {};
  // The buffer starts zeroed and gethostname gets one byte less than its size, so the name stays
  // terminated even when cut; a failure records "".
  run.host = ::gethostname(host, sizeof host - 1) == 0 ? host : "";
  run.started = utc_now();
  run.slurm_job_id = environment("SLURM_JOB_ID");
  run.slurm_array_job_id = environment("SLURM_ARRAY_JOB_ID");
  run.slurm_array_task_id = environment("SLURM_ARRAY_TASK_ID");
  return run;
}

// Written member by member in a fixed order and layout, so that records of the same study
// are the same bytes and read well in a text editor.
std::string study_record_text(const StudyRecord& record) {
  // ended is not written by this_run: the caller sets it once the run is done, as merge_study
  // does.
  std::string text = "{\n";
  text += "  \"kaldor_version\": " + json_string(record.version) + ",\n";
  text += "  \"command_line\": " + string_list(record.command_line) + ",\n";
  text += "  \"base_model_file\": " + json_string(record.base_model_file) + ",\n";
  text += "  \"base_model\": " + json_string(record.base_model) + ",\n";
  text += "  \"design_file\": " + json_string(record.design_file) + ",\n";
  text += "  \"design_sha256\": " + json_string(record.design_sha256) + ",\n";
  text += "  \"samples\": " + std::to_string(record.samples);
  text += ",\n  \"steady_window\": " + std::to_string(record.steady_window);
  // dump writes the double so that it reads back equal, which other_settings_fault relies on when
  // it compares these values with !=.
  text += ",\n  \"until_steady\": " + Json(record.until_steady).dump();
  text += ",\n  \"max_seconds\": " + Json(record.max_seconds).dump();
  // tasks 0 marks a study run whole, so task and tasks are left out; reading such a record leaves
  // both at 0 again, and a merged record is written this way.
  if (record.tasks > 0) {
    text += ",\n  \"task\": " + std::to_string(record.task);
    text += ",\n  \"tasks\": " + std::to_string(record.tasks);
  }
  // The lists below are left out when empty, matching the contains checks in read_study_record.
  if (!record.runs.empty()) {
    text += ",\n  \"runs\": [";
    for (std::size_t n = 0; n < record.runs.size(); ++n) {
      const StudyRun& run = record.runs[n];
      text += (n ? ",\n    {" : "\n    {");
      text += "\"command_line\": " + string_list(run.command_line);
      text += ", \"host\": " + json_string(run.host);
      text += ", \"started\": " + json_string(run.started);
      text += ", \"ended\": " + json_string(run.ended);
      text += ", \"slurm_job_id\": " + json_string(run.slurm_job_id);
      text += ", \"slurm_array_job_id\": " + json_string(run.slurm_array_job_id);
      text += ", \"slurm_array_task_id\": " + json_string(run.slurm_array_task_id) + "}";
    }
    text += "\n  ]";
  }
  if (!record.growths.empty()) {
    text += ",\n  \"growths\": [";
    for (std::size_t n = 0; n < record.growths.size(); ++n) {
      const StudyGrowth& growth = record.growths[n];
      text += (n ? ",\n    {" : "\n    {");
      text += "\"previous_samples\": " + std::to_string(growth.previous_samples);
      text += ", \"previous_design_sha256\": " + json_string(growth.previous_design_sha256);
      text += ", \"time\": " + json_string(growth.time) + "}";
    }
    text += "\n  ]";
  }
  if (!record.repairs.empty()) {
    text += ",\n  \"repairs\": [";
    for (std::size_t n = 0; n < record.repairs.size(); ++n) {
      const StudyRepair& repair = record.repairs[n];
      text += (n ? ",\n    {" : "\n    {");
      text += "\"command_line\": " + string_list(repair.command_line);
      text += ", \"statuses\": " + string_list(repair.statuses);
      // rows is the count of samples, written for the reader's eye; read_study_record does not
      // read it back.
      text += ", \"rows\": " + std::to_string(repair.samples.size());
      text += ", \"samples\": " + Json(repair.samples).dump();
      text += ", \"previous_design_sha256\": " + json_string(repair.previous_design_sha256);
      text += ", \"previous_max_seconds\": " + Json(repair.previous_max_seconds).dump();
      text += ", \"started\": " + json_string(repair.started);
      text += ", \"ended\": " + json_string(repair.ended) + "}";
    }
    text += "\n  ]";
  }
  if (!record.task_command_lines.empty()) {
    text += ",\n  \"task_command_lines\": [";
    for (std::size_t n = 0; n < record.task_command_lines.size(); ++n) {
      // Each task's command line sits on its own line, in the order of the merged record's
      // task_command_lines.
      text += (n ? ",\n    " : "\n    ") + string_list(record.task_command_lines[n]);
    }
    text += "\n  ]";
  }
  text += "\n}\n";
  return text;
}

StudyRecord read_study_record(std::string_view text, const std::string& source) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // e.byte gives the position in the text where parsing failed.
    not_a_record(source, "not JSON at character " + std::to_string(e.byte));
  }
  if (!json.is_object()) not_a_record(source, "not a JSON object");
  StudyRecord record;
  record.version = text_member(json, "kaldor_version", source);
  record.command_line =
      strings_of(member(json, "command_line", Json::value_t::array, source), source);
  record.base_model_file = text_member(json, "base_model_file", source);
  record.base_model = text_member(json, "base_model", source);
  record.design_file = text_member(json, "design_file", source);
  record.design_sha256 = text_member(json, "design_sha256", source);
  // Bounding tasks by the int32 maximum makes the casts to the record's int32 fields below keep
  // the value.
  constexpr std::int64_t kMostTasks = std::numeric_limits<std::int32_t>::max();
  // samples is read first, because the repaired samples below are checked against it.
  record.samples =
      whole_member(json, "samples", 1, std::numeric_limits<std::int64_t>::max(), source);
  // Absent in an older record, steady_window keeps the struct's default of 3; when present it must
  // be 1 to 999.
  if (json.contains("steady_window")) {
    record.steady_window =
        static_cast<std::int32_t>(whole_member(json, "steady_window", 1, 999, source));
  }
  record.until_steady = real_member(json, "until_steady", source);
  record.max_seconds = real_member(json, "max_seconds", source);
  // tasks is read before task because task's upper bound comes from it: with tasks 4, task may be
  // 0 to 3. Without tasks, a task member is ignored.
  if (json.contains("tasks")) {
    record.tasks = static_cast<std::int32_t>(whole_member(json, "tasks", 1, kMostTasks, source));
    record.task =
        static_cast<std::int32_t>(whole_member(json, "task", 0, record.tasks - 1, source));
  }
  if (json.contains("runs")) {
    for (const Json& run : member(json, "runs", Json::value_t::array, source)) {
      if (!run.is_object()) not_a_record(source, "a run that is not an object");
      StudyRun entry;
      entry.command_line =
          strings_of(member(run, "command_line", Json::value_t::array, source), source);
      entry.host = text_member(run, "host", source);
      entry.started = text_member(run, "started", source);
      entry.ended = text_member(run, "ended", source);
      entry.slurm_job_id = text_member(run, "slurm_job_id", source);
      entry.slurm_array_job_id = text_member(run, "slurm_array_job_id", source);
      entry.slurm_array_task_id = text_member(run, "slurm_array_task_id", source);
      record.runs.push_back(std::move(entry));
    }
  }
  if (json.contains("growths")) {
    for (const Json& item : member(json, "growths", Json::value_t::array, source)) {
      if (!item.is_object()) not_a_record(source, "a growth that is not an object");
      StudyGrowth growth;
      growth.previous_samples = whole_member(item, "previous_samples", 1,
                                             std::numeric_limits<std::int64_t>::max(), source);
      growth.previous_design_sha256 = text_member(item, "previous_design_sha256", source);
      growth.time = text_member(item, "time", source);
      record.growths.push_back(std::move(growth));
    }
  }
  if (json.contains("repairs")) {
    for (const Json& item : member(json, "repairs", Json::value_t::array, source)) {
      if (!item.is_object()) not_a_record(source, "a repair that is not an object");
      StudyRepair repair;
      repair.command_line =
          strings_of(member(item, "command_line", Json::value_t::array, source), source);
      repair.statuses = strings_of(member(item, "statuses", Json::value_t::array, source), source);
      // Each repaired sample must be a whole number in [0, samples): with 100 samples, 100 is
      // refused.
      for (const Json& sample : member(item, "samples", Json::value_t::array, source)) {
        if (!sample.is_number_integer() || sample.get<std::int64_t>() < 0 ||
            sample.get<std::int64_t>() >= record.samples) {
          not_a_record(source, "a repaired sample that is not one of the study's");
        }
        repair.samples.push_back(sample.get<std::int64_t>());
      }
      repair.previous_design_sha256 = text_member(item, "previous_design_sha256", source);
      repair.previous_max_seconds = real_member(item, "previous_max_seconds", source);
      repair.started = text_member(item, "started", source);
      repair.ended = text_member(item, "ended", source);
      record.repairs.push_back(std::move(repair));
    }
  }
  if (json.contains("task_command_lines")) {
    for (const Json& line : member(json, "task_command_lines", Json::value_t::array, source)) {
      record.task_command_lines.push_back(strings_of(line, source));
    }
  }
  return record;
}

std::string other_study_fault(const StudyRecord& existing, const StudyRecord& wanted) {
  // The design differences come first; the split into tasks is only compared when the design and
  // settings agree.
  if (std::string fault = other_design_fault(existing, wanted); !fault.empty()) return fault;
  if (existing.tasks != wanted.tasks) {
    // A tasks value of 0 in existing means a study run whole; otherwise the message names its
    // number of tasks.
    return existing.tasks == 0 ? "it was run whole, not in tasks"
                               : "it was split into " + std::to_string(existing.tasks) + " tasks";
  }
  return {};
}

std::string other_design_fault(const StudyRecord& existing, const StudyRecord& wanted) {
  if (existing.design_sha256 != wanted.design_sha256) {
    // The hash is shown by its first 12 characters; a shorter one is shown whole.
    return "its design was " + existing.design_file + " (SHA-256 " +
           existing.design_sha256.substr(0, 12) + "...), not this one";
  }
  if (existing.base_model != wanted.base_model) {
    return "its base model was " + existing.base_model_file + ", whose text differs from " +
           wanted.base_model_file + "'s";
  }
  if (existing.samples != wanted.samples) return "it has another number of samples";
  // The time limit is compared here too: records of one design must agree on --max-seconds.
  return other_settings_fault(existing, wanted, false);
}

std::string other_settings_fault(const StudyRecord& existing, const StudyRecord& wanted,
                                 bool time_limit_may_change) {
  if (existing.base_model != wanted.base_model) {
    return "its base model was " + existing.base_model_file + ", whose text differs from " +
           wanted.base_model_file + "'s";
  }
  // The doubles are compared exactly, which works because study_record_text writes them so they
  // read back equal.
  if (existing.steady_window != wanted.steady_window ||
      existing.until_steady != wanted.until_steady ||
      (!time_limit_may_change && existing.max_seconds != wanted.max_seconds)) {
    const auto shown = [](const StudyRecord& r) {
      // A value of 0 is shown as "off", as 0 means the option was not asked for.
      return "--steady-window " + std::to_string(r.steady_window) + ", --until-steady " +
             (r.until_steady > 0 ? Json(r.until_steady).dump() : std::string("off")) +
             ", --max-seconds " +
             (r.max_seconds > 0 ? Json(r.max_seconds).dump() : std::string("off"));
    };
    return "its samples were run with " + shown(existing) + ", not " + shown(wanted);
  }
  // The version is compared last, so a difference in settings is reported before a difference in
  // version.
  if (existing.version != wanted.version) {
    return "it was run by KALDOR " + existing.version + ", this is " + wanted.version;
  }
  return {};
}

}  // namespace kaldor
