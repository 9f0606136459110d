// The names of a run's page files: STEM_NNN_KIND.EXT, the page's number in the run in three
// digits at least and its kind as the plots name it ("page" for a page without one). The
// page output names its files so, and every face that hands a page over names it alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kaldor {

std::string page_file_name(std::string_view stem, std::int32_t page_number, std::string_view kind,
                           std::string_view extension);

}  // namespace kaldor
