#include "python/record_files.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "core/errors.h"
#include "export/exporter.h"
#include "export/output_file.h"
#include "formats/model_loading.h"

namespace kaldor {

namespace fs = std::filesystem;

namespace {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "kaldor_export_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw KaldorError("cannot make a temporary folder for the export: " +
                        std::string(std::strerror(errno)));
    }
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

void write_results_file(const KeptRun& record, const std::string& path) {
  if (!record.model_file.empty() && same_file(path, record.model_file)) {
    throw KaldorError("the results file " + path + " would replace the model data file " +
                      record.model_file + "; choose another name");
  }
  write_whole_file(path, results_text(record));
}

void export_record(const KeptRun& record, const std::string& folder, const std::string& stem) {
  // kaldor-export itself, given the results file under the stem's name in a folder of its own.
  TemporaryFolder scratch;
  const fs::path results = scratch.path() / (stem + ".res");
  write_whole_file(results, results_text(record));
  std::ostringstream table;  // the summary kaldor-export prints
  export_results(ExportRequest(results.string(), folder), table);
}

}  // namespace kaldor
