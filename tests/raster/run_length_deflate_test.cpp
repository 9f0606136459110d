// The page images are compressed by our own run-length deflate encoder, which must write
// exactly the stream zlib writes at level 1 with its run-length strategy: the page files
// then stay the same to the byte. Each case compresses with both and compares.
#include "raster/run_length_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kaldor {
namespace {

std::vector<std::uint8_t> zlib_stream(const std::vector<std::uint8_t>& data) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_RLE), Z_OK);
  std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

struct DeflateCase {
  std::string name;
  std::vector<std::uint8_t> data;
};

// A page-like image: rows of white with a filter byte in front, and strokes of grey ink.
std::vector<std::uint8_t> page_image(std::int32_t width, std::int32_t height, std::int32_t strokes,
                                     std::uint32_t seed) {
  const std::size_t row = static_cast<std::size_t>(width) + 1;
  std::vector<std::uint8_t> image(row * static_cast<std::size_t>(height), 255);
  for (std::int32_t y = 0; y < height; ++y) image[static_cast<std::size_t>(y) * row] = 0;
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int32_t> x_at(0, width - 1);
  std::uniform_int_distribution<std::int32_t> y_at(0, height - 1);
  std::uniform_int_distribution<std::int32_t> grey(0, 254);
  for (std::int32_t s = 0; s < strokes; ++s) {
    const std::int32_t y = y_at(random);
    const std::int32_t x = x_at(random);
    const std::int32_t length = std::uniform_int_distribution<std::int32_t>(1, 40)(random);
    for (std::int32_t k = 0; k < length && x + k < width; ++k) {
      image[static_cast<std::size_t>(y) * row + 1 + static_cast<std::size_t>(x + k)] =
          static_cast<std::uint8_t>(grey(random));
    }
  }
  return image;
}

std::vector<DeflateCase> compressible_cases() {
  std::vector<DeflateCase> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"one byte", {7}});
  cases.push_back({"two equal bytes", {9, 9}});
  for (const std::size_t run : {3U, 4U, 257U, 258U, 259U, 260U, 261U, 516U, 517U}) {
    std::vector<std::uint8_t> data(1 + run, 255);
    data[0] = 0;
    cases.push_back({"a byte and a run of " + std::to_string(run), data});
  }
  cases.push_back({"blank page", page_image(1650, 1200, 0, 1)});
  cases.push_back({"sparse page", page_image(1650, 1200, 300, 2)});
  // Enough ink for several blocks of 16383 symbols, the last one short.
  cases.push_back({"inked page", page_image(1650, 1200, 6000, 3)});
  cases.push_back({"printer-sized page", page_image(1320, 576, 2000, 4)});
  // Literal counts growing like Fibonacci numbers: the optimal code would be longer than
  // 15 bits, so the lengths are limited as zlib limits them.
  {
    std::vector<std::uint8_t> data;
    std::uint32_t a = 1;
    std::uint32_t b = 1;
    for (std::uint8_t value = 0; value < 20; ++value) {
      for (std::uint32_t k = 0; k < a; ++k) data.push_back(value);
      const std::uint32_t next = a + b;
      a = b;
      b = next;
    }
    std::shuffle(data.begin(), data.end(), std::mt19937(5));
    cases.push_back({"skewed literal counts", data});
  }
  return cases;
}

TEST(RunLengthDeflate, WritesZlibsStreamByteForByte) {
  for (const DeflateCase& c : compressible_cases()) {
    std::vector<std::uint8_t> ours = {0xAB};  // appended after what is there
    ASSERT_TRUE(run_length_deflate(c.data.data(), c.data.size(), ours)) << c.name;
    ASSERT_EQ(ours.front(), 0xAB) << c.name;
    ours.erase(ours.begin());
    EXPECT_EQ(ours, zlib_stream(c.data)) << c.name;
  }
}

// Bytes that do not compress are stored by zlib; the encoder says so and leaves its output
// as it was, for the caller to use zlib.
TEST(RunLengthDeflate, LeavesIncompressibleDataToZlib) {
  std::vector<std::uint8_t> noise(100000);
  std::mt19937 random(6);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  std::vector<std::uint8_t> out = {1, 2, 3};
  EXPECT_FALSE(run_length_deflate(noise.data(), noise.size(), out));
  EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace kaldor
