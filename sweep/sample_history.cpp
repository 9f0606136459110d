/*
 * Builds a sample's history from its run record and stores it as a small binary file, which is
 * read back with strict checks. sample_history copies each interval's summary and picks each
 * survey point's sample nearest each interval's time. When asked, it also flattens every
 * interval's four fields. history_bytes writes a tag, three int32 counts, the summaries, the
 * survey coordinates and values, and the optional grid and fields, all in host byte order;
 * read_history mirrors that order exactly through Reader. has_kept_history looks only at the
 * file's start, while kept_history reads and checks the whole file.
 */
#include "sweep/sample_history.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/errors.h"
#include "model/interval_quantities.h"
#include "sweep/study_folder.h"

namespace kaldor {

namespace {

// The tag every history file starts with. read_history and has_kept_history both compare it byte
// for byte.
constexpr char kMagic[8] = {'K', 'S', 'E', 'R', 'I', 'E', 'S', '1'};

// Appends the raw in-memory bytes of value, so the file takes the host's byte order and type
// sizes.
template <typename T>
void put(std::string& bytes, const T& value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// An empty vector is skipped so its data() is never used.
void put_floats(std::string& bytes, const std::vector<float>& values) {
  if (values.empty()) return;
  bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
}

// Reads the bytes in order; throws when they end early.
class Reader {
 public:
  // Holds references only, so bytes and source must outlive the reader.
  Reader(const std::string& bytes, const std::string& source) : bytes_(bytes), source_(source) {}

  template <typename T>
  T get() {
    T value;
    take(&value, sizeof value);
    return value;
  }
  // floats(0) gives an empty vector and consumes nothing.
  std::vector<float> floats(std::size_t count) {
    std::vector<float> values(count);
    take(values.data(), count * sizeof(float));
    return values;
  }
  void take(void* to, std::size_t size) {
    if (size == 0) return;  // nothing to copy (and `to` may be an empty vector's null)
    // at_ never passes bytes_.size(), so the subtraction gives the bytes left, and a very large
    // size cannot wrap the comparison around.
    if (bytes_.size() - at_ < size) fail("it ends early");
    std::memcpy(to, bytes_.data() + at_, size);
    at_ += size;
  }
  // True only once every byte is consumed, which read_history requires.
  bool at_end() const { return at_ == bytes_.size(); }
  [[noreturn]] void fail(const std::string& why) const {
    throw KaldorError(source_ + ": not a sample history kaldor-sweep wrote (" + why +
                      "); delete it and run the study again (its sample runs again)");
  }

 private:
  const std::string& bytes_;
  const std::string& source_;
  std::size_t at_ = 0;
};

}  // namespace

SampleHistory sample_history(const RunRecord& record, const Section& section, bool with_fields) {
  SampleHistory history;
  for (const IntervalRecord& interval : record.intervals) {
    history.intervals.push_back(interval.summary);
  }
  for (const SurveyPoint& point : record.request.survey) {
    history.survey_x_km.push_back(point.x_km);
    history.survey_depth_km.push_back(point.z_km);
  }
  const SurveyHistory& survey = record.survey;
  history.survey.assign(history.survey_x_km.size(), {});
  // Survey points beyond those the record sampled keep empty value lists.
  for (std::size_t p = 0; p < history.survey.size() && p < survey.samples.size(); ++p) {
    const std::vector<float>& samples = survey.samples[p];
    for (const IntervalSummary& interval : history.intervals) {
      // The sample nearest the interval's end.
      float value = std::nanf("");
      double nearest = INFINITY;
      for (std::size_t m = 0; m < samples.size() && m < survey.years.size(); ++m) {
        const double distance = std::fabs(survey.years[m] - interval.time_years);
        if (distance <= nearest) {
          nearest = distance;
          value = samples[m];
        }
      }
      history.survey[p].push_back(value);
    }
  }
  if (with_fields) {
    history.has_fields = true;
    // A sample with no intervals keeps nx and nz at 0 and no coordinates, which read_history
    // accepts only together with no fields.
    if (!record.intervals.empty()) {
      history.nx = section.nx;
      history.nz = section.nz;
      // Node indices run from 1 to nx, and from 1 to nz below.
      for (std::int32_t i = 1; i <= section.nx; ++i) history.x_km.push_back(node_x_km(section, i));
      for (std::int32_t j = 1; j <= section.nz; ++j) {
        history.depth_km.push_back(node_depth_km(section, j));
      }
    }
    for (const IntervalRecord& interval : record.intervals) {
      std::vector<float> values;
      // The reserve assumes all four fields have the temperature field's count.
      values.reserve(4 * interval.fields.temperature.count());
      // Each interval's block holds the four fields back to back, which read_history takes as
      // 4*nx*nz floats.
      for (const Field* field : {&interval.fields.temperature, &interval.fields.stream_function,
                                 &interval.velocities.across, &interval.velocities.up}) {
        values.insert(values.end(), field->data(), field->data() + field->count());
      }
      history.fields.push_back(std::move(values));
    }
  }
  return history;
}

std::filesystem::path history_path(const std::filesystem::path& dir, std::size_t s) {
  char name[32];
  // Six zero-padded digits, so sample 42 gives series/000042.bin.
  std::snprintf(name, sizeof name, "%06zu.bin", s);
  return dir / "series" / name;
}

std::string history_bytes(const SampleHistory& history) {
  std::string bytes(kMagic, sizeof kMagic);
  // The counts are written as int32, and read_history refuses any count above 100000.
  put(bytes, static_cast<std::int32_t>(history.intervals.size()));
  put(bytes, static_cast<std::int32_t>(history.survey_x_km.size()));
  put(bytes, static_cast<std::int32_t>(history.has_fields ? 1 : 0));
  for (const IntervalSummary& row : history.intervals) {
    put(bytes, row.interval);
    for (const float value :
         {row.time_years, row.temperature_min, row.temperature_max, row.stream_function_max_abs,
          row.speed_max, row.surface_heat_flow_mean, row.nusselt, row.rayleigh, row.peclet,
          row.excursion}) {
      put(bytes, value);
    }
  }
  put_floats(bytes, history.survey_x_km);
  put_floats(bytes, history.survey_depth_km);
  // Each point's list is written without a length, and the reader takes one value per interval.
  // Every list therefore needs intervals.size() values, as sample_history builds them.
  for (const std::vector<float>& point : history.survey) put_floats(bytes, point);
  if (history.has_fields) {
    // The grid (0 x 0 for a sample refused before it had one), its coordinates, the fields.
    put(bytes, history.nx);
    put(bytes, history.nz);
    put_floats(bytes, history.x_km);
    put_floats(bytes, history.depth_km);
    for (const std::vector<float>& values : history.fields) put_floats(bytes, values);
  }
  return bytes;
}

SampleHistory read_history(const std::string& bytes, const std::string& source) {
  Reader in(bytes, source);
  char magic[sizeof kMagic];
  in.take(magic, sizeof magic);
  if (std::memcmp(magic, kMagic, sizeof kMagic) != 0) in.fail("no KSERIES1 at its start");
  const auto intervals = in.get<std::int32_t>();
  const auto points = in.get<std::int32_t>();
  const auto fields = in.get<std::int32_t>();
  // The counts are bounded before anything is allocated from them. fields is a flag and must be 0
  // or 1.
  if (intervals < 0 || intervals > 100000 || points < 0 || points > 100000 || fields < 0 ||
      fields > 1) {
    in.fail("counts out of range");
  }
  SampleHistory history;
  for (std::int32_t k = 0; k < intervals; ++k) {
    IntervalSummary row;
    row.interval = in.get<std::int32_t>();
    for (float* value : {&row.time_years, &row.temperature_min, &row.temperature_max,
                         &row.stream_function_max_abs, &row.speed_max, &row.surface_heat_flow_mean,
                         &row.nusselt, &row.rayleigh, &row.peclet, &row.excursion}) {
      *value = in.get<float>();
    }
    history.intervals.push_back(row);
  }
  const auto count = static_cast<std::size_t>(intervals);
  history.survey_x_km = in.floats(static_cast<std::size_t>(points));
  history.survey_depth_km = in.floats(static_cast<std::size_t>(points));
  for (std::int32_t p = 0; p < points; ++p) history.survey.push_back(in.floats(count));
  history.has_fields = fields == 1;
  if (history.has_fields) {
    history.nx = in.get<std::int32_t>();
    history.nz = in.get<std::int32_t>();
    // 0 by 0 marks a sample with no grid. Any other size must lie within the grid limits on both
    // axes.
    const bool none = history.nx == 0 && history.nz == 0;
    if (!none && (history.nx < MIN_GRID_NODES || history.nx > MAX_GRID_NODES ||
                  history.nz < MIN_GRID_NODES || history.nz > MAX_GRID_NODES)) {
      in.fail("a grid no model has");
    }
    // With no grid there may be no intervals, since each interval carries fields.
    if (none && count > 0) in.fail("fields without a grid");
    const auto nx = static_cast<std::size_t>(history.nx);
    const auto nz = static_cast<std::size_t>(history.nz);
    history.x_km = in.floats(nx);
    history.depth_km = in.floats(nz);
    // Each interval's fields are 4*nx*nz floats, so a 41 by 21 grid gives 3444.
    for (std::size_t k = 0; k < count; ++k) history.fields.push_back(in.floats(4 * nx * nz));
  }
  // Trailing bytes are refused just as missing ones are, so the file must match its counts
  // exactly.
  if (!in.at_end()) in.fail("bytes after its end");
  return history;
}

bool has_kept_history(const std::filesystem::path& dir, std::size_t s, bool with_fields) {
  std::FILE* file = std::fopen(history_path(dir, s).c_str(), "rb");
  if (file == nullptr) return false;
  // Only the tag and the three counts are read: 8 plus 12 bytes.
  char start[sizeof kMagic + 3 * sizeof(std::int32_t)];
  const bool whole = std::fread(start, 1, sizeof start, file) == sizeof start;
  std::fclose(file);
  std::int32_t fields = 0;
  // The third count, the fields flag, sits after the tag and the first two counts.
  std::memcpy(&fields, start + sizeof kMagic + 2 * sizeof(std::int32_t), sizeof fields);
  // A file shorter than this start counts as no history, and with_fields also needs the flag set.
  // Unlike kept_history, the rest of the file is not checked.
  return whole && std::memcmp(start, kMagic, sizeof kMagic) == 0 && (!with_fields || fields == 1);
}

std::optional<SampleHistory> kept_history(const std::filesystem::path& dir, std::size_t s,
                                          bool with_fields) {
  const std::filesystem::path path = history_path(dir, s);
  const std::optional<std::string> bytes = read_existing_file(path);
  // A missing file gives nothing, but a file that is present and damaged throws from read_history.
  if (!bytes) return std::nullopt;
  SampleHistory history = read_history(*bytes, path.string());
  // A history kept without fields is reported as absent when fields are asked for.
  if (with_fields && !history.has_fields) return std::nullopt;
  return history;
}

}  // namespace kaldor
