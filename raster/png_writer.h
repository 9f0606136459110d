// A small PNG writer for 8-bit grey images, tuned for speed on pages that are mostly white
// paper: no row filter and run-length deflate, which keeps a screen page to a few
// milliseconds where a general encoder takes a hundred.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace kaldor {

// An encoder keeps its deflate stream and buffers from one image to the next (pages come one
// after another at the same size). Each page writer owns one: encoders share nothing, so
// that writers on different threads never meet.
class PngEncoder {
 public:
  PngEncoder();
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // rows: height rows of width bytes each, stride bytes apart; 0 = black, 255 = white.
  // Returns false when the file cannot be written.
  bool write_grey(const std::filesystem::path& file, const std::uint8_t* rows, std::int32_t width,
                  std::int32_t height, std::int32_t stride);

  // The same for an image of ink coverage, 0 = no ink, 255 = full ink: pixel value v is
  // written as the grey level 255 - v, so that ink shows black on white paper.
  bool write_coverage(const std::filesystem::path& file, const std::uint8_t* rows,
                      std::int32_t width, std::int32_t height, std::int32_t stride);

 private:
  class Encoder;
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace kaldor
