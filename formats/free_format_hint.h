// A hint for a model data file written in free format: numbers separated by blanks, as
// "10 30 200 0.3 0 0", where the file is read by fixed columns. Such a line reads without an
// error but as something else (here a section 10.302 km deep and 0.3 km wide), so the program
// says so beside the dialogue as soon as the file is read: which line, what each field's
// columns held and how they were read, and how the line would read with the same numbers in
// their columns. The file itself is read as before (blanks inside a field are ignored).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/model_header.h"

namespace kaldor {

// A header line looks written in free format when its numbers do not keep to its fields'
// columns: a number runs from one field into the next (without ending where a field ends,
// as two full fields written side by side do) or past the last field, or a field holds
// several numbers while a later field stays blank.
bool looks_free_format(const std::string& line, const HeaderLineColumns& columns);

// The note for the first lines of the model data file file_name, or nothing when every
// header line keeps to its columns. Several lines of the note, without a line end at the end.
std::optional<std::string> free_format_hint(const std::string& file_name,
                                            const std::vector<std::string>& lines);

// The same for the file itself, read again from its start. Only a regular file is read again
// (a pipe's lines are gone): nothing for anything else, or for a file that cannot be read.
std::optional<std::string> free_format_hint(const std::string& file_name);

}  // namespace kaldor
