// An encoder keeps its deflate stream and its buffers from one image to the next: pages come
// one after another at the same size, and fresh megabyte buffers would cost more in page
// faults and zero-filling than the compression itself.
#include "raster/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "raster/page_memory.h"
#include "raster/run_length_deflate.h"

namespace kaldor {

namespace {

void put_u32(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>((value >> 24) & 0xFF);
  out[1] = static_cast<std::uint8_t>((value >> 16) & 0xFF);
  out[2] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  out[3] = static_cast<std::uint8_t>(value & 0xFF);
}

// Adler-32 of the bytes, quick on long runs of white: k bytes of 255 add
//   s2 += k s1 + 255 (k + (k - 1) + ... + 1),  s1 += k 255
// (taken 32 or 8 at a time), the other bytes one by one, s1 += b, s2 += s1; both sums are
// reduced modulo 65521 before they can overflow.
std::uint32_t adler32_of(const std::uint8_t* bytes, std::size_t size) {
  constexpr std::uint64_t MOD = 65521;
  constexpr std::uint64_t WHITE = ~std::uint64_t{0};
  constexpr std::size_t REDUCE_EVERY = std::size_t{1} << 20;  // keeps s2 below 2^63
  std::uint64_t s1 = 1;
  std::uint64_t s2 = 0;
  std::size_t n = 0;
  while (n < size) {
    const std::size_t stop = size - n > REDUCE_EVERY ? n + REDUCE_EVERY : size;
    while (n + 32 <= stop) {
      std::uint64_t words[4];
      std::memcpy(words, bytes + n, sizeof words);
      if ((words[0] & words[1] & words[2] & words[3]) == WHITE) {
        s2 += 32 * s1 + 255 * 528;
        s1 += 32 * 255;
        n += 32;
        continue;
      }
      for (const std::uint64_t word : words) {
        if (word == WHITE) {
          s2 += 8 * s1 + 255 * 36;
          s1 += 8 * 255;
        } else {
          for (std::size_t k = 0; k < 8; ++k) {
            s1 += bytes[n + k];
            s2 += s1;
          }
        }
        n += 8;
      }
    }
    for (; n < stop; ++n) {
      s1 += bytes[n];
      s2 += s1;
    }
    s1 %= MOD;
    s2 %= MOD;
  }
  return static_cast<std::uint32_t>((s2 << 16) | s1);
}

// A chunk with a short body: length, type, data, CRC of type and data.
void put_small_chunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
                     std::size_t size) {
  const std::size_t start = out.size();
  out.resize(start + 12 + size);
  std::uint8_t* chunk = out.data() + start;
  put_u32(chunk, static_cast<std::uint32_t>(size));
  std::memcpy(chunk + 4, type, 4);
  if (size != 0) std::memcpy(chunk + 8, data, size);
  const auto crc = crc32(0L, chunk + 4, static_cast<uInt>(size + 4));
  put_u32(chunk + 8 + size, static_cast<std::uint32_t>(crc));
}

}  // namespace

// The deflate stream and the buffers, set up once and reused for every image.
class PngEncoder::Encoder {
 public:
  Encoder() = default;
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  ~Encoder() {
    if (ready_) deflateEnd(&stream_);
  }

  // The image data as PNG stores it: each row preceded by its filter type, 0 (none).
  // Returns the start of the rows' bytes; the caller fills them.
  std::uint8_t* rows(std::int32_t width, std::int32_t height) {
    row_bytes_ = static_cast<std::size_t>(width) + 1;
    height_ = static_cast<std::size_t>(height);
    if (raw_.size() != row_bytes_ * height_) raw_.assign_zeros(row_bytes_ * height_);
    for (std::size_t y = 0; y < height_; ++y) raw_.data()[y * row_bytes_] = 0;
    return raw_.data();
  }
  std::size_t row_bytes() const { return row_bytes_; }

  // Deflates the rows into the IDAT data; false when zlib fails. The stream is the one zlib
  // writes at level 1 with run-length matching; our own encoder writes it much faster and
  // hands over to zlib only for data that zlib would store uncompressed.
  bool compress() {
    // IDAT chunk: length and type before the data, its CRC after. The data: the zlib
    // header of a 32 KB window at the fastest level, the deflate stream, and the Adler-32
    // checksum of the rows.
    chunk_.resize(8);
    chunk_.push_back(0x78);
    chunk_.push_back(0x01);
    if (!run_length_deflate(raw_.data(), raw_.size(), chunk_) && !zlib_deflate()) return false;
    const std::size_t end = chunk_.size();
    chunk_.resize(end + 8);
    put_u32(chunk_.data() + end, adler32_of(raw_.data(), raw_.size()));
    data_size_ = end + 4 - 8;
    return true;
  }

  // The IDAT chunk whole: length, type, data, CRC of type and data.
  const std::uint8_t* idat_chunk() {
    put_u32(chunk_.data(), static_cast<std::uint32_t>(data_size_));
    std::memcpy(chunk_.data() + 4, "IDAT", 4);
    const auto crc = crc32(0L, chunk_.data() + 4, static_cast<uInt>(data_size_ + 4));
    put_u32(chunk_.data() + 8 + data_size_, static_cast<std::uint32_t>(crc));
    return chunk_.data();
  }
  std::size_t idat_chunk_size() const { return data_size_ + 12; }

  // Compresses the rows the encoder holds and writes the file: signature, IHDR, IDAT, IEND.
  bool finish(const std::filesystem::path& file, std::int32_t width, std::int32_t height) {
    if (!compress()) return false;

    static constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> head(SIGNATURE, SIGNATURE + 8);
    std::uint8_t header[13];
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;   // bit depth
    header[9] = 0;   // grey
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering (each row says which)
    header[12] = 0;  // not interlaced
    put_small_chunk(head, "IHDR", header, sizeof header);
    std::vector<std::uint8_t> tail;
    put_small_chunk(tail, "IEND", nullptr, 0);

    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    const std::uint8_t* idat = idat_chunk();
    const bool written = std::fwrite(head.data(), 1, head.size(), out) == head.size() &&
                         std::fwrite(idat, 1, idat_chunk_size(), out) == idat_chunk_size() &&
                         std::fwrite(tail.data(), 1, tail.size(), out) == tail.size();
    return std::fclose(out) == 0 && written;
  }

 private:
  // The raw deflate stream by zlib itself, appended to the chunk.
  bool zlib_deflate() {
    if (!ready_) {
      // Raw deflate (negative window bits): the header and checksum are written here.
      if (deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return false;
      ready_ = true;
    } else if (deflateReset(&stream_) != Z_OK) {
      return false;
    }
    const std::size_t start = chunk_.size();
    const uLong bound = deflateBound(&stream_, static_cast<uLong>(raw_.size()));
    chunk_.resize(start + bound);
    stream_.next_in = raw_.data();
    stream_.avail_in = static_cast<uInt>(raw_.size());
    stream_.next_out = chunk_.data() + start;
    stream_.avail_out = static_cast<uInt>(bound);
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return false;
    chunk_.resize(start + stream_.total_out);
    return true;
  }

  z_stream stream_{};
  bool ready_ = false;
  PageMemory raw_;  // the rows, as the deflate stream takes them
  std::vector<std::uint8_t> chunk_;
  std::size_t row_bytes_ = 0;
  std::size_t height_ = 0;
  std::size_t data_size_ = 0;
};

PngEncoder::PngEncoder() : encoder_(std::make_unique<Encoder>()) {}
PngEncoder::~PngEncoder() = default;

bool PngEncoder::write_grey(const std::filesystem::path& file, const std::uint8_t* rows,
                            std::int32_t width, std::int32_t height, std::int32_t stride) {
  Encoder& coder = *encoder_;
  std::uint8_t* raw = coder.rows(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    std::memcpy(raw + static_cast<std::size_t>(y) * coder.row_bytes() + 1,
                rows + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(width));
  }
  return coder.finish(file, width, height);
}

bool PngEncoder::write_coverage(const std::filesystem::path& file, const std::uint8_t* rows,
                                std::int32_t width, std::int32_t height, std::int32_t stride) {
  Encoder& coder = *encoder_;
  std::uint8_t* raw = coder.rows(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* coverage = rows + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint8_t* grey = raw + static_cast<std::size_t>(y) * coder.row_bytes() + 1;
    // 255 - v is v with every bit flipped: eight pixels at a time.
    std::int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, coverage + x, sizeof word);
      word = ~word;
      std::memcpy(grey + x, &word, sizeof word);
    }
    for (; x < width; ++x) grey[x] = static_cast<std::uint8_t>(255 - coverage[x]);
  }
  return coder.finish(file, width, height);
}

}  // namespace kaldor
