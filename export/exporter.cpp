#include "export/exporter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "core/errors.h"
#include "export/csv_tables.h"
#include "export/interval_quantities.h"
#include "export/output_file.h"
#include "export/vtk_files.h"
#include "formats/model_loading.h"
#include "formats/results_file.h"

namespace kaldor {

namespace fs = std::filesystem;

namespace {

// The name of the dataset of interval k: STEM_001.vts, STEM_002.vts, ...
std::string dataset_name(const std::string& stem, std::int32_t k) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", static_cast<int>(k));
  return stem + "_" + number + ".vts";
}

// Refuses an output that would replace the results file (a file.csv exported into its own
// folder would otherwise be overwritten by its own table).
void refuse_replacing_input(const fs::path& output, const std::string& results_file) {
  if (same_file(output.string(), results_file)) {
    throw KaldorError("the output " + output.string() + " would replace the results file " +
                      results_file + "; choose another folder with --out");
  }
}

void make_output_folder(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    throw KaldorError("cannot create the output folder " + dir + ": " +
                      (ec ? ec.message() : std::string("a file of that name is in the way")));
  }
}

}  // namespace

void export_results(const ExportRequest& request, std::ostream& out) {
  // 1. The model header and the interval count, read and checked as plot mode does.
  std::ifstream in = open_input_file(request.results_file, "results file");
  LineReader reader(in, request.results_file);
  auto model = std::make_unique<ModelState>();
  std::int32_t count = 0;
  try {
    load_model_header(reader, *model);
    count = read_interval_count(reader);
  } catch (const ReadError&) {
    throw;  // the system's failure, whatever the file holds
  } catch (const KaldorError& e) {
    throw KaldorError(std::string(e.what()) + " (is it a results file written by kaldor?)");
  }

  // 2. The output names, none of which may be the results file.
  std::string stem = fs::path(request.results_file).stem().string();
  if (stem.empty()) stem = "kaldor";
  const fs::path dir(request.out_dir);
  const fs::path pvd_path = dir / (stem + ".pvd");
  const fs::path table_path = dir / (stem + ".csv");
  const fs::path summary_path = dir / (stem + "_summary.csv");
  for (const fs::path& path : {pvd_path, table_path, summary_path}) {
    refuse_replacing_input(path, request.results_file);
  }
  for (std::int32_t k = 1; k <= count; ++k) {
    refuse_replacing_input(dir / dataset_name(stem, k), request.results_file);
  }
  make_output_folder(request.out_dir);

  // 3. Every complete interval: its dataset, its rows of the long table, its summary row.
  //    A block that cannot be read ends the loop; what came before it is still exported.
  const SummaryReference reference = summary_reference(*model);
  OutputFile table(table_path);
  table.write(node_table_header());
  std::vector<SeriesEntry> series;
  std::vector<IntervalSummary> summary;
  std::optional<KaldorError> read_failure;
  for (std::int32_t k = 1; k <= count; ++k) {
    IntervalBlock block;
    try {
      block = read_interval_block(reader, k);
    } catch (const KaldorError& e) {
      read_failure = e;
      break;
    }
    const NodeVelocities velocities = node_velocities(block.fields.stream_function, model->section);
    const std::string name = dataset_name(stem, k);
    write_whole_file(dir / name,
                     structured_grid_document(model->section, block.fields, velocities));
    table.write(node_table_rows(k, block.time_years, model->section, block.fields, velocities));
    series.push_back({name, block.time_years});
    summary.push_back(
        summarize_interval(k, block.time_years, block.fields, model->section, reference));
  }

  // 4. The collection, the tables and the summary on the console.
  write_whole_file(pvd_path, collection_document(series));
  table.commit();
  write_whole_file(summary_path, summary_csv(summary));
  print_summary_table(out, summary);
  out.flush();
  if (read_failure) throw *read_failure;
}

}  // namespace kaldor
