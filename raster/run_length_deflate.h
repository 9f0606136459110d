// A deflate encoder for images that are mostly long runs of one byte: it writes, byte for
// byte, the stream that zlib writes at level 1 with its run-length strategy (Z_RLE), in a
// fraction of the time, since it finds runs eight bytes at a time.
//
// zlib's choices are followed exactly: a byte repeating the byte before it for 3 to 258
// bytes becomes a match at distance 1, anything else a literal; a block ends after 16383
// symbols and at the end of the data; each block takes zlib's fixed or its own Huffman codes,
// whichever zlib's estimate makes shorter, with trees built as zlib builds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kaldor {

// Appends the raw deflate stream of data (no zlib header or checksum) to out. Returns false,
// leaving out as it was, when zlib would store a block uncompressed (data that does not
// compress): the caller then uses zlib itself.
bool run_length_deflate(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

}  // namespace kaldor
