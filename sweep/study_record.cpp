#include "sweep/study_record.h"

#include "core/errors.h"
#include "sweep/json_text.h"

namespace kaldor {

namespace {

std::string string_list(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t n = 0; n < items.size(); ++n) text += (n ? ", " : "") + json_string(items[n]);
  return text + "]";
}

const JsonValue& member(const JsonValue& object, const std::string& name, JsonValue::Kind kind,
                        const std::string& source) {
  const JsonValue* value = object.member(name);
  if (value == nullptr || value->kind != kind) {
    throw KaldorError(source + ": not a study record (no " + name + " of the right kind)");
  }
  return *value;
}

std::vector<std::string> strings_of(const JsonValue& array, const std::string& source) {
  std::vector<std::string> items;
  for (const JsonValue& item : array.items) {
    if (item.kind != JsonValue::Kind::kString) {
      throw KaldorError(source + ": not a study record (a command line holds a non-string)");
    }
    items.push_back(item.text);
  }
  return items;
}

}  // namespace

std::string study_record_text(const StudyRecord& record) {
  std::string text = "{\n";
  text += "  \"kaldor_version\": " + json_string(record.version) + ",\n";
  text += "  \"command_line\": " + string_list(record.command_line) + ",\n";
  text += "  \"base_model_file\": " + json_string(record.base_model_file) + ",\n";
  text += "  \"base_model\": " + json_string(record.base_model) + ",\n";
  text += "  \"design_file\": " + json_string(record.design_file) + ",\n";
  text += "  \"design_sha256\": " + json_string(record.design_sha256) + ",\n";
  text += "  \"samples\": " + std::to_string(record.samples);
  if (record.tasks > 0) {
    text += ",\n  \"task\": " + std::to_string(record.task);
    text += ",\n  \"tasks\": " + std::to_string(record.tasks);
  }
  if (!record.task_command_lines.empty()) {
    text += ",\n  \"task_command_lines\": [";
    for (std::size_t n = 0; n < record.task_command_lines.size(); ++n) {
      text += (n ? ",\n    " : "\n    ") + string_list(record.task_command_lines[n]);
    }
    text += "\n  ]";
  }
  text += "\n}\n";
  return text;
}

StudyRecord read_study_record(std::string_view text, const std::string& source) {
  const JsonValue json = read_json(text, source);
  if (json.kind != JsonValue::Kind::kObject) {
    throw KaldorError(source + ": not a study record (not a JSON object)");
  }
  using Kind = JsonValue::Kind;
  StudyRecord record;
  record.version = member(json, "kaldor_version", Kind::kString, source).text;
  record.command_line = strings_of(member(json, "command_line", Kind::kArray, source), source);
  record.base_model_file = member(json, "base_model_file", Kind::kString, source).text;
  record.base_model = member(json, "base_model", Kind::kString, source).text;
  record.design_file = member(json, "design_file", Kind::kString, source).text;
  record.design_sha256 = member(json, "design_sha256", Kind::kString, source).text;
  record.samples = static_cast<std::int64_t>(member(json, "samples", Kind::kNumber, source).number);
  if (json.member("tasks") != nullptr) {
    record.task = static_cast<std::int32_t>(member(json, "task", Kind::kNumber, source).number);
    record.tasks = static_cast<std::int32_t>(member(json, "tasks", Kind::kNumber, source).number);
  }
  if (const JsonValue* lines = json.member("task_command_lines")) {
    for (const JsonValue& line : lines->items) {
      record.task_command_lines.push_back(strings_of(line, source));
    }
  }
  return record;
}

std::string other_study_fault(const StudyRecord& existing, const StudyRecord& wanted) {
  if (existing.design_sha256 != wanted.design_sha256) {
    return "its design was " + existing.design_file + " (SHA-256 " +
           existing.design_sha256.substr(0, 12) + "...), not this one";
  }
  if (existing.base_model != wanted.base_model) {
    return "its base model was " + existing.base_model_file + ", whose text differs from " +
           wanted.base_model_file + "'s";
  }
  if (existing.samples != wanted.samples) return "it has another number of samples";
  if (existing.version != wanted.version) {
    return "it was run by KALDOR " + existing.version + ", this is " + wanted.version;
  }
  if (existing.tasks != wanted.tasks) {
    return existing.tasks == 0 ? "it was run whole, not in tasks"
                               : "it was split into " + std::to_string(existing.tasks) + " tasks";
  }
  return {};
}

}  // namespace kaldor
