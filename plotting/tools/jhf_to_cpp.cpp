// Build-time tool: turns a Hershey font file (.jhf) into a C++ source file holding the
// glyph table of the plot stroke font.
//
// A .jhf record is a 5-column glyph number, a 3-column count of coordinate pairs, then the
// pairs as characters offset from 'R'. The first pair is the glyph's left and right bounds;
// a pair " R" lifts the pen. Long records may continue on following lines. The records
// stand in character order from the blank (code 32) upwards.
//
// Usage: jhf_to_cpp <input.jhf> <output.cpp>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Glyph {
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::vector<std::int32_t> points;  // x, y pairs; pen lifts marked by the pen-up value
};

constexpr std::int32_t PEN_UP_MARK = -128;

bool read_records(std::istream& in, std::vector<Glyph>& glyphs, std::string& error) {
  std::string line;
  std::string record;
  std::int32_t line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    record += line;
    if (record.empty()) continue;
    if (record.size() < 8) {
      error = "short record ending at line " + std::to_string(line_number);
      return false;
    }
    const std::int32_t pairs = std::stoi(record.substr(5, 3));
    const std::size_t needed = 8 + 2 * static_cast<std::size_t>(pairs);
    if (record.size() < needed) continue;  // the record continues on the next line
    if (pairs < 1) {
      error = "glyph without bounds at line " + std::to_string(line_number);
      return false;
    }
    Glyph glyph;
    glyph.left = record[8] - 'R';
    glyph.right = record[9] - 'R';
    for (std::size_t k = 10; k < needed; k += 2) {
      if (record[k] == ' ' && record[k + 1] == 'R') {
        glyph.points.push_back(PEN_UP_MARK);
        glyph.points.push_back(PEN_UP_MARK);
      } else {
        glyph.points.push_back(record[k] - 'R');
        glyph.points.push_back(record[k + 1] - 'R');
      }
    }
    glyphs.push_back(std::move(glyph));
    record.clear();
  }
  if (!record.empty()) {
    error = "file ends inside a glyph record";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: jhf_to_cpp <input.jhf> <output.cpp>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "jhf_to_cpp: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::vector<Glyph> glyphs;
  std::string error;
  if (!read_records(in, glyphs, error)) {
    std::cerr << "jhf_to_cpp: " << argv[1] << ": " << error << '\n';
    return 1;
  }
  if (glyphs.size() < 95) {
    std::cerr << "jhf_to_cpp: " << argv[1] << " holds " << glyphs.size()
              << " glyphs, fewer than the 95 printable ASCII characters\n";
    return 1;
  }

  std::ostringstream out;
  out << "// Generated at build time from " << argv[1] << " by jhf_to_cpp. Do not edit.\n"
      << "#include \"plotting/stroke_font.h\"\n\n"
      << "namespace kaldor::stroke_font_data {\n\n"
      << "const std::int32_t GLYPH_COUNT = " << glyphs.size() << ";\n\n"
      << "const std::int32_t POINTS[] = {\n";
  std::vector<std::int32_t> starts;
  std::int32_t total = 0;
  for (const Glyph& glyph : glyphs) {
    starts.push_back(total);
    out << "   ";
    for (std::int32_t value : glyph.points) out << ' ' << value << ',';
    out << '\n';
    total += static_cast<std::int32_t>(glyph.points.size() / 2);
  }
  out << "    0};\n\n"
      << "const GlyphEntry GLYPHS[] = {\n";
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    out << "    {" << glyphs[k].left << ", " << glyphs[k].right << ", " << starts[k] << ", "
        << glyphs[k].points.size() / 2 << "},\n";
  }
  out << "};\n\n}  // namespace kaldor::stroke_font_data\n";

  std::ofstream file(argv[2]);
  file << out.str();
  if (!file) {
    std::cerr << "jhf_to_cpp: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
