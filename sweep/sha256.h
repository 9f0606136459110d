// SHA-256 of a text, as lowercase hex: the checksum a study records of its design, the same
// that `sha256sum` prints, so that anyone can check which design file a study was made from.
#pragma once

#include <string>
#include <string_view>

namespace kaldor {

std::string sha256_hex(std::string_view data);

}  // namespace kaldor
