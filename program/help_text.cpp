/*
 * Finds where the README, docs, examples and manual page are, and builds the --help text that
 * names them. document_places climbs from the executable's folder to an install prefix and uses it
 * only when README.md exists there; otherwise it points at the source tree. running_executable
 * gives document_places its input, and an empty path there is never taken as an installed program.
 */
#include "program/help_text.h"

#include <system_error>

// Set by the build: the installed folders relative to the prefix, and the source tree.
#ifndef KALDOR_INSTALL_BINDIR
#define KALDOR_INSTALL_BINDIR "bin"
#endif
#ifndef KALDOR_INSTALL_DOCDIR
#define KALDOR_INSTALL_DOCDIR "share/doc/kaldor"
#endif
#ifndef KALDOR_INSTALL_EXAMPLESDIR
#define KALDOR_INSTALL_EXAMPLESDIR "share/kaldor/examples"
#endif
#ifndef KALDOR_SOURCE_TREE
#define KALDOR_SOURCE_TREE "."
#endif

namespace kaldor {

namespace fs = std::filesystem;

DocumentPlaces document_places(const fs::path& executable) {
  // 1. Installed: the prefix is the folder that holds the binaries' folder.
  fs::path prefix = executable.parent_path();
  // Each component of the bin folder climbs one level: with "bin", /usr/local/bin/kaldor gives
  // /usr/local.
  for (const auto& part : fs::path(KALDOR_INSTALL_BINDIR)) {
    (void)part;
    prefix = prefix.parent_path();
  }
  std::error_code ec;
  const fs::path docdir = prefix / KALDOR_INSTALL_DOCDIR;
  // The error code makes a failed check count as false instead of throwing; an empty executable
  // would leave a relative docdir, so it falls through to the source tree.
  if (!executable.empty() && fs::is_regular_file(docdir / "README.md", ec)) {
    return {docdir / "README.md", docdir / "docs", prefix / KALDOR_INSTALL_EXAMPLESDIR,
            "man kaldor"};
  }
  // 2. Anywhere else: the source tree of the build.
  const fs::path source(KALDOR_SOURCE_TREE);
  return {source / "README.md", source / "docs", source / "examples",
          "man -l " + (source / "man" / "kaldor.1").string()};
}

std::string help_text(const DocumentPlaces& places) {
  std::string text =
      "Usage: kaldor\n"
      "Models heat transport by conduction and buoyant pore-fluid flow in a\n"
      "vertical section of porous rock. All input comes from the dialogue on\n"
      "standard input (answers may be piped from a file) and from the files\n"
      "named there.\n"
      "  --help     show this text\n"
      "  --version  show the version\n"
      "\n"
      "The dialogue, the model data file, the results file and the pages:\n";
  text += "  " + places.readme.string() + "\n";
  text += "  " + places.docs.string() + "/ (the README's pictures, the model, its validation)\n";
  text += "  " + places.manual + "\n";
  text += "Example models, each NAME.dat with its answers NAME.answers:\n";
  text += "  " + places.examples.string() + "/\n";
  text += "  (copy them into a folder of your own, then: kaldor < body.answers)\n";
  return text;
}

fs::path running_executable() {
  std::error_code ec;
  // On Linux this link names the running program's file; any error gives an empty path.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

}  // namespace kaldor
