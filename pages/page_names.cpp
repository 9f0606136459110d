/*
 * Builds a page file's name from its parts: stem run, page 7, an empty kind and extension svg give
 * run_007_page.svg.
 */
#include "pages/page_names.h"

#include <cstdio>

namespace kaldor {

std::string page_file_name(std::string_view stem, std::int32_t page_number, std::string_view kind,
                           std::string_view extension) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", static_cast<int>(page_number));
  return std::string(stem) + '_' + number + '_' + std::string(kind.empty() ? "page" : kind) + '.' +
         std::string(extension);
}

}  // namespace kaldor
