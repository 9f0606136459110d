#include "export/exporter.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "core/errors.h"
#include "export/csv_tables.h"
#include "export/netcdf_file.h"
#include "export/output_file.h"
#include "export/vtk_series.h"
#include "formats/model_loading.h"
#include "formats/results_file.h"
#include "model/interval_quantities.h"

namespace kaldor {

namespace fs = std::filesystem;

namespace {

// Refuses an output that would replace an input (a file.csv exported into its own folder
// would otherwise be overwritten by its own table), and one whose name a folder holds.
void check_output_name(const fs::path& output, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    if (same_file(output.string(), input)) {
      throw FileError("the output " + output.string() + " would replace the results file " + input +
                          "; choose another folder with --out",
                      output.string(), EEXIST);
    }
  }
  std::error_code ec;
  if (fs::is_directory(output, ec)) {
    throw FileError("cannot write " + output.string() + ": a folder of that name is in the way",
                    output.string(), EISDIR);
  }
}

void make_output_folder(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    throw FileError("cannot create the output folder " + dir + ": " +
                        (ec ? ec.message() : std::string("a file of that name is in the way")),
                    dir, ec ? ec.value() : ENOTDIR);
  }
}

// The model data records as the results file's header holds them.
std::string model_data_text(const ModelHeader& header) {
  std::ostringstream text;
  write_model_header(text, header);
  return text.str();
}

}  // namespace

std::string export_stem(const std::string& results_file) {
  const std::string stem = fs::path(results_file).stem().string();
  return stem.empty() ? "kaldor" : stem;
}

void export_results(const ExportRequest& request, std::ostream& out) {
  // 1. The model header and the interval count, read and checked as plot mode does.
  std::ifstream in = open_input_file(request.results_file, "results file");
  LineReader reader(in, request.results_file);
  ModelHeader header;
  std::int32_t count = 0;
  try {
    auto model = std::make_unique<ModelState>();
    header = load_model_header(reader, *model);
    const std::string grid = results_grid_fault(header);
    if (!grid.empty()) throw KaldorError(request.results_file + ": " + grid);
    count = read_interval_count(reader);
  } catch (const ReadError&) {
    throw;  // the system's failure, whatever the file holds
  } catch (const KaldorError& e) {
    throw KaldorError(std::string(e.what()) + " (is it a results file written by kaldor?)");
  }

  // 2. Each block as it is read; a block that cannot be read ends the export, and what came
  //    before it is still exported.
  std::optional<KaldorError> read_failure;
  export_intervals(
      request, header, count,
      [&](std::int32_t k) -> std::optional<IntervalBlock> {
        try {
          return read_interval_block(reader, k);
        } catch (const KaldorError& e) {
          read_failure = e;
          return std::nullopt;
        }
      },
      out);
  if (read_failure) throw *read_failure;
}

void export_intervals(const ExportRequest& request, const ModelHeader& header,
                      std::int32_t count, const IntervalSource& blocks, std::ostream& out) {
  auto model = std::make_unique<ModelState>();
  load_header(header, request.results_file, *model);

  // 2. The output names, none of which may be an input or a folder.
  const std::string stem = export_stem(request.results_file);
  const fs::path dir(request.out_dir);
  const ExportFormats& formats = request.formats;
  const fs::path table_path = dir / (stem + ".csv");
  const fs::path summary_path = dir / (stem + "_summary.csv");
  const fs::path netcdf_path = dir / (stem + ".nc");
  std::vector<fs::path> outputs;
  if (formats.vtk) {
    outputs.push_back(dir / (stem + ".pvd"));
    for (std::int32_t k = 1; k <= count; ++k) outputs.push_back(dir / dataset_name(stem, k));
  }
  if (formats.csv) outputs.insert(outputs.end(), {table_path, summary_path});
  if (formats.netcdf) outputs.push_back(netcdf_path);
  std::vector<std::string> inputs = {request.results_file};
  inputs.insert(inputs.end(), request.other_inputs.begin(), request.other_inputs.end());
  for (const fs::path& path : outputs) check_output_name(path, inputs);
  make_output_folder(request.out_dir);

  // 3. The files that grow interval by interval.
  const SummaryReference reference = summary_reference(*model);
  std::optional<VtkSeries> series;
  if (formats.vtk) series.emplace(dir, stem, request.part_files);
  std::optional<OutputFile> table;
  if (formats.csv) {
    table.emplace(table_path, request.part_files);
    table->write(node_table_header());
  }
  std::optional<NetcdfFile> netcdf;
  if (formats.netcdf) {
    netcdf.emplace(netcdf_path, model->section,
                   NetcdfRunText{fs::path(request.results_file).filename().string(),
                                 model_data_text(header),
                                 reference.rayleigh,
                                 {}},
                   request.part_files);
  }

  // 4. Every complete interval: its dataset, its rows of the long table, its NetCDF record,
  //    its summary row. A block that cannot be had ends the loop.
  std::vector<IntervalSummary> summary;
  for (std::int32_t k = 1; k <= count; ++k) {
    std::optional<IntervalBlock> next = blocks(k);
    if (!next) break;
    const IntervalBlock& block = *next;
    const NodeVelocities velocities = node_velocities(block.fields.stream_function, model->section);
    summary.push_back(
        summarize_interval(k, block.time_years, block.fields, model->section, reference));
    if (series) series->add_dataset(k, block.time_years, model->section, block.fields, velocities);
    if (table) {
      table->write(node_table_rows(k, block.time_years, model->section, block.fields, velocities));
    }
    if (netcdf) netcdf->add_interval(block.fields, velocities, summary.back());
  }

  // 5. The collection, the tables, the NetCDF file and the summary on the console.
  if (series) series->commit();
  if (table) {
    table->commit();
    write_whole_file(summary_path, summary_csv(summary), request.part_files);
  }
  if (netcdf) netcdf->commit();
  print_summary_table(out, summary);
  out.flush();
}

}  // namespace kaldor
