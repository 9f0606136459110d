/*
 * Writes an 8-bit greyscale image as a PNG file. The rows are deflated by zlib into a single
 * buffer, each preceded by filter byte 0. The compressed data is then wrapped in the signature,
 * IHDR, IDAT and IEND chunks, and the whole file is written with one fwrite. Any zlib or file
 * error gives false.
 */
#include "plotting/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <string>

namespace kaldor {

namespace {

// PNG stores lengths and header fields big-endian, most significant byte first; for example 300
// becomes the bytes 0, 0, 1, 44.
void put_u32(std::string& out, std::uint32_t value) {
  out += static_cast<char>((value >> 24) & 0xFF);
  out += static_cast<char>((value >> 16) & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

// A chunk: length, type, data, and the CRC of type and data.
void put_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so start is taken after the length
  // has been written.
  const std::size_t start = out.size();
  out.append(type, 4);
  out += data;
  const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start),
                         static_cast<uInt>(out.size() - start));
  put_u32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool write_grey_png(const std::filesystem::path& file, const std::uint8_t* rows, std::int32_t width,
                    std::int32_t height, std::int32_t stride) {
  z_stream stream{};
  // windowBits 15 gives the zlib wrapper that IDAT requires, not a raw deflate stream; Z_RLE suits
  // long runs of equal bytes.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
  const std::size_t row_bytes = static_cast<std::size_t>(width) + 1;
  // deflateBound is the most the whole image can deflate to, so one output buffer is always
  // enough; the input counts width + 1 bytes a row for the filter byte, e.g. 100 by 50 pixels
  // gives 5050 bytes.
  std::string compressed(
      deflateBound(&stream, static_cast<uLong>(row_bytes * static_cast<std::size_t>(height))),
      '\0');
  stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
  stream.avail_out = static_cast<uInt>(compressed.size());
  // Each row is preceded by its filter type, 0 (none).
  Bytef filter = 0;
  int result = Z_OK;
  for (std::int32_t y = 0; y < height && result == Z_OK; ++y) {
    stream.next_in = &filter;
    stream.avail_in = 1;
    result = deflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK) break;
    // The stride may exceed the width, so only width bytes of each row are fed and any padding is
    // skipped.
    stream.next_in = const_cast<Bytef*>(rows + static_cast<std::ptrdiff_t>(y) * stride);
    stream.avail_in = static_cast<uInt>(width);
    result = deflate(&stream, Z_NO_FLUSH);
  }
  // With everything fitting in the buffer, Z_FINISH returns Z_STREAM_END; any other result fails
  // after the stream is freed.
  if (result == Z_OK) result = deflate(&stream, Z_FINISH);
  compressed.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) return false;

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  header += '\x08';  // bit depth
  header += '\x00';  // grey
  header += '\x00';  // deflate
  header += '\x00';  // adaptive filtering (each row says which)
  header += '\x00';  // not interlaced
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", compressed);
  put_chunk(png, "IEND", "");

  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
  // A failing fclose also counts as failure, since buffered data may not have reached the file.
  return std::fclose(out) == 0 && written;
}

}  // namespace kaldor
