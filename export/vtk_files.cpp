/*
 * Builds the text of the VTK XML files. structured_grid_document writes one interval's grid, and
 * each of its arrays is built by data_array: it visits the nodes through for_each_point and
 * encodes a byte count and the Float32 values through Base64. collection_document lists the
 * datasets with their times. Base64 gathers bytes in threes and emits four characters per group,
 * and finish pads the last group.
 */
#include "export/vtk_files.h"

#include <bit>
#include <charconv>
#include <cstdint>

#include "model/quantities.h"

namespace kaldor {

namespace {

// Base64 of a byte sequence, padded with '=' to whole groups of four characters.
class Base64 {
 public:
  void add_byte(std::uint8_t byte) {
    // group_ holds at most three bytes; the third one flushes the group and resets filled_.
    group_[filled_++] = byte;
    if (filled_ == 3) flush_group();
  }
  void add_uint32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
      add_byte(static_cast<std::uint8_t>(value >> shift));  // little-endian
    }
  }
  // The float's bits are taken unchanged, so the value reads back exactly; add_uint32 then writes
  // them little-endian, as the file header declares.
  void add_float(float value) { add_uint32(std::bit_cast<std::uint32_t>(value)); }
  std::string finish() {
    if (filled_ > 0) {
      const std::size_t used = filled_;
      // Zero bits fill out the group. For example, one leftover byte 0x4D makes bits 0x4D0000 and
      // the digits "TQAA"; the last 3 - 1 = 2 digits are then replaced, giving "TQ==".
      for (std::size_t n = filled_; n < 3; ++n) group_[n] = 0;
      filled_ = 3;
      flush_group();
      text_.replace(text_.size() - (3 - used), 3 - used, 3 - used, '=');
    }
    return std::move(text_);
  }

 private:
  void flush_group() {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Three bytes make 24 bits, read as four 6-bit digits from the top.
    const std::uint32_t bits = (std::uint32_t{group_[0]} << 16) | (std::uint32_t{group_[1]} << 8) |
                               std::uint32_t{group_[2]};
    for (int shift = 18; shift >= 0; shift -= 6) text_.push_back(kDigits[(bits >> shift) & 63U]);
    filled_ = 0;
  }

  std::string text_;
  std::uint8_t group_[3] = {0, 0, 0};
  std::size_t filled_ = 0;
};

// Node (i, j) in the grid's point order: i fastest, then rows from the bottom up.
template <typename PerNode>
void for_each_point(const Section& section, PerNode per_node) {
  // j counts down from nz, so row nz is written first and row 1 last, each row with i running
  // across.
  for (std::int32_t j = section.nz; j >= 1; --j) {
    for (std::int32_t i = 1; i <= section.nx; ++i) per_node(i, j);
  }
}

// The units of an array, as VTK's own writers record them (the array's UNITS_LABEL
// information key), indented to stand inside the DataArray.
std::string units_key(const std::string& indent, const char* units) {
  return indent + "<InformationKey name=\"UNITS_LABEL\" location=\"vtkDataArray\">" + units +
         "</InformationKey>\n";
}

// An inline binary DataArray: a UInt32 count of the data's bytes, then the data; then its
// units.
template <typename PerNode>
std::string data_array(const Section& section, const std::string& attributes,
                       std::uint32_t components, const char* units, PerNode add_values) {
  Base64 encoded;
  // The prefix counts bytes, not values. For nx = nz = 31 and 3 components it is 961 * 3 * 4 =
  // 11532.
  const auto points =
      static_cast<std::uint32_t>(section.nx) * static_cast<std::uint32_t>(section.nz);
  encoded.add_uint32(points * components * 4U);
  for_each_point(section, [&](std::int32_t i, std::int32_t j) { add_values(encoded, i, j); });
  // The count prefix and the values share one base64 stream; NumberOfComponents tells how many
  // floats belong to each point.
  return "        <DataArray type=\"Float32\" " + attributes + " NumberOfComponents=\"" +
         std::to_string(components) + "\" format=\"binary\">\n          " + encoded.finish() +
         "\n" + units_key("          ", units) + "        </DataArray>\n";
}

// Text for an XML attribute value between double quotes.
std::string xml_attribute(const std::string& text) {
  // Escapes the characters that would end or break a double-quoted attribute. The ampersand is
  // escaped too, so text that looks like an entity is kept as written.
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace

std::string shortest_text(float value) {
  char text[32];
  // to_chars with no format or precision gives the shortest text that reads back as the same
  // float; 32 characters are more than any float needs.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string structured_grid_document(float time_years, const Section& section, const Fields& fields,
                                     const NodeVelocities& velocities) {
  // Extents are inclusive index ranges from 0: nx = nz = 31 gives "0 30 0 30 0 0", one node thick
  // in z.
  const std::string extent =
      "0 " + std::to_string(section.nx - 1) + " 0 " + std::to_string(section.nz - 1) + " 0 0";
  // The PointData attributes Scalars and Vectors make temperature and velocity the active arrays
  // of the grid.
  std::string doc =
      "<?xml version=\"1.0\"?>\n"
      "<VTKFile type=\"StructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\" "
      "header_type=\"UInt32\">\n"
      "  <StructuredGrid WholeExtent=\"" +
      extent +
      "\">\n"
      "    <FieldData>\n"
      "      <DataArray type=\"Float32\" Name=\"TimeValue\" NumberOfTuples=\"1\" "
      "format=\"ascii\">\n"
      "        " +
      shortest_text(time_years) + "\n" + units_key("        ", kYearsUnits) +
      "      </DataArray>\n"
      "    </FieldData>\n"
      "    <Piece Extent=\"" +
      extent +
      "\">\n"
      "      <PointData Scalars=\"temperature\" Vectors=\"velocity\">\n";
  doc += data_array(section, "Name=\"temperature\"", 1, kTemperatureUnits,
                    [&](Base64& out, std::int32_t i, std::int32_t j) {
                      out.add_float(fields.temperature(i, j));
                    });
  doc += data_array(section, "Name=\"stream_function\"", 1, kStreamFunctionUnits,
                    [&](Base64& out, std::int32_t i, std::int32_t j) {
                      out.add_float(fields.stream_function(i, j));
                    });
  doc += data_array(section, "Name=\"velocity\"", 3, kVelocityUnits,
                    [&](Base64& out, std::int32_t i, std::int32_t j) {
                      // The third component is 0, so the velocity has the three components the
                      // array declares.
                      out.add_float(velocities.across(i, j));
                      out.add_float(velocities.up(i, j));
                      out.add_float(0.0F);
                    });
  doc +=
      "      </PointData>\n"
      "      <Points>\n";
  doc += data_array(section, "Name=\"Points\"", 3, kLengthUnits,
                    [&](Base64& out, std::int32_t i, std::int32_t j) {
                      out.add_float(node_x_km(section, i));
                      // The depth is negated, so a node 2 km deep sits at y = -2.
                      out.add_float(0.0F - node_depth_km(section, j));
                      out.add_float(0.0F);
                    });
  doc +=
      "      </Points>\n"
      "    </Piece>\n"
      "  </StructuredGrid>\n"
      "</VTKFile>\n";
  return doc;
}

std::string collection_document(const std::vector<SeriesEntry>& entries) {
  std::string doc =
      "<?xml version=\"1.0\"?>\n"
      "<VTKFile type=\"Collection\" version=\"1.0\" byte_order=\"LittleEndian\">\n"
      "  <Collection>\n";
  for (const SeriesEntry& entry : entries) {
    // Each time is written as shortest_text, with group and part fixed. The file name is escaped
    // because it stands inside double quotes.
    doc += "    <DataSet timestep=\"" + shortest_text(entry.time_years) +
           "\" group=\"\" part=\"0\" file=\"" + xml_attribute(entry.file) + "\"/>\n";
  }
  doc +=
      "  </Collection>\n"
      "</VTKFile>\n";
  return doc;
}

}  // namespace kaldor
