// One start of the program: the dialogue, plot mode or run mode, the end; every failure
// reported on standard error.
#include "program/program.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <new>

#include "core/errors.h"
#include "core/text_lines.h"
#include "formats/model_header.h"
#include "formats/model_loading.h"
#include "pages/page_output.h"
#include "plotting/plot_session.h"
#include "ports/port_answer.h"
#include "program/dialogue.h"
#include "program/plot_mode.h"
#include "program/progress_line.h"
#include "program/run_sequence.h"

namespace kaldor {

namespace {

// Page files are named after the results file (run mode) or the file drawn (plot mode),
// without folder and extension, and land beside it, in the folder it was named in (a name
// without a folder: the current one). Plot mode adds "_plot", so that drawing a results file
// again never replaces the pages of the run that wrote it.
std::string page_stem(const std::string& name) {
  std::string stem = std::filesystem::path(name).stem().string();
  return stem.empty() ? std::string("kaldor") : stem;
}
void name_pages_after(PlotOutputOptions& options, const std::string& name, const char* suffix) {
  options.stem = page_stem(name) + suffix;
  options.folder = std::filesystem::path(name).parent_path();
}

// Refuses a device named for the run's port that is the file `name` (the results file, the
// model data file): the port's pages would be added to its end.
void refuse_port_device_on(const PlotDevice& output, const PortDevices& devices,
                           const std::string& name, const char* what) {
  const PortAnswer& port = output.named_port;
  if (port.kind == PortKind::none) return;
  const auto device = devices.find(port.name);
  if (device == devices.end() || !same_file(device->second, name)) return;
  throw KaldorError(port_variable(port.name) + " names " + what + " " + name +
                    ", to which the pages sent to the port would be added; name another device");
}

// The dialogue and the chosen mode; returns the exit status.
int run_modes(Console& console, std::ostream& out, std::ostream& err, int err_terminal,
              PageOutput& pages, PlotSession& session) {
  AnswerReader answers(console);
  DialogueState dialogue;
  // One model state for the life of the program (large: kept off the stack).
  auto model = std::make_unique<ModelState>();
  try {
    PlotOutputOptions plot_output;
    plot_output.console = &console;
    plot_output.port_devices = port_devices_from_environment();
    plot_output.errors = &err;
    plot_output.show_window = true;
    pages.configure(plot_output);

    start_dialogue(answers, dialogue);
    // A device named for another port than the plotter's or printer's is not used: say so.
    const PlotDevice& device = dialogue.output;
    if (device.plotter() || device.kind == DeviceKind::printer) {
      if (const auto note = unused_port_devices_note(device.named_port, plot_output.port_devices)) {
        console.note(*note);
      }
    }
    if (dialogue.purpose == Purpose::plot_old_file) {
      // Plot mode asks its file name itself; pages are named once it is known.
      run_plot_mode(answers, session, dialogue, *model, [&](const std::string& name) {
        refuse_port_device_on(dialogue.output, plot_output.port_devices, name, "the results file");
        name_pages_after(plot_output, name, "_plot");
        plot_output.protected_files = {{name, "the results file"}};
        pages.configure(plot_output);
      });
    } else {
      ModelHeader header;
      ask_run_questions(answers, dialogue, header, *model);
      refuse_port_device_on(dialogue.output, plot_output.port_devices, dialogue.input_name,
                            "the model data file");
      refuse_port_device_on(dialogue.output, plot_output.port_devices, dialogue.results_name,
                            "the results file");
      name_pages_after(plot_output, dialogue.results_name, "");
      plot_output.protected_files = {{dialogue.input_name, "the model data file"},
                                     {dialogue.results_name, "the results file"}};
      pages.configure(plot_output);
      // A long run shows its progress on a terminal.
      std::unique_ptr<ProgressLine> progress;
      if (err_terminal >= 0) {
        progress = std::make_unique<ProgressLine>(err, err_terminal, model->run.interval_count,
                                                  model->run.substep_count);
      }
      run_sequence(console, session, dialogue, header, *model, progress.get());
    }
    end_program(console);
    return 0;
  } catch (const KaldorError& e) {
    out.flush();
    err << "kaldor: " << escaped_text(e.what()) << '\n';
    err.flush();
    return 1;
  } catch (const PlotOutputError& e) {
    out.flush();
    err << "kaldor: " << escaped_text(e.what()) << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    out.flush();
    err << "kaldor: not enough memory for this run (fewer intervals or sub-steps may help)\n";
    return 1;
  }
}

}  // namespace

int run_program(std::istream& in, std::ostream& out, std::ostream& err, bool interactive,
                int err_terminal) {
  // The console, and the run's pages: its page output (which speaks through the console to
  // the end), and the session its plots draw through.
  Console console(in, out, interactive, err);
  // A page wait watches standard input beside the screen window.
  if (&in == &std::cin) console.set_input_descriptor(STDIN_FILENO);
  PageOutput pages;
  PlotSession session(pages);
  const int status = run_modes(console, out, err, err_terminal, pages, session);
  // The page files are all written; a page that did not reach the port's device still makes
  // the run a failure, and so does a page that was not drawn since the port answer names no
  // port.
  out.flush();
  const std::int32_t not_sent = pages.finish_port();
  const std::int32_t not_drawn = session.pages_without_port();
  if (not_drawn > 0) {
    err << "kaldor: " << not_drawn << (not_drawn == 1 ? " page was" : " pages were")
        << " not drawn: the I/O port " << session.last_page().port << " names no port\n"
        << std::flush;
  }
  return not_sent > 0 || not_drawn > 0 ? 1 : status;
}

}  // namespace kaldor
