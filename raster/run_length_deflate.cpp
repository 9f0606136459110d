/*
 * Encodes bytes as a raw deflate stream whose only matches repeat the previous byte (distance 1),
 * with each block's Huffman codes built as zlib builds them and fixed or dynamic codes chosen by
 * the same size estimates. run_length_deflate finds runs with run_of and queues literals and
 * matches in a BlockWriter, which flushes a block at 16383 symbols and once more at the end with
 * the final bit set. A flush builds the literal/length and distance trees with TreeBuilder, then
 * the code-length tree from walk_lengths' run counts, and writes through a BitWriter appending to
 * the caller's vector. If any block would be smaller stored, everything appended is removed and
 * false is returned.
 */
#include "raster/run_length_deflate.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace kaldor {

namespace {

// Both are 256: literals are 0..255, symbol 256 ends a block, so length symbols start at 257.
constexpr std::int32_t LITERALS = 256;
constexpr std::int32_t END_BLOCK = 256;
constexpr std::int32_t LENGTH_CODES = 29;
constexpr std::int32_t L_CODES = LITERALS + 1 + LENGTH_CODES;  // 286
constexpr std::int32_t D_CODES = 30;
constexpr std::int32_t BL_CODES = 19;
// 286 leaves, at most 285 internal nodes, and the unused slot 0 of the 1-based heap: 2 * 286 + 1 =
// 573.
constexpr std::int32_t HEAP_SIZE = 2 * L_CODES + 1;
constexpr std::int32_t MAX_BITS = 15;
constexpr std::int32_t MAX_BL_BITS = 7;
constexpr std::int32_t MIN_MATCH = 3;
constexpr std::int32_t MAX_MATCH = 258;
// 16383 symbols; full() is checked after every symbol, so a block never holds more and symbols_
// never overflows.
constexpr std::int32_t SYMBOLS_PER_BLOCK = (1 << (8 + 6)) - 1;  // memory level 8
// Code-length symbols: 16 repeats the previous length 3-6 times (2 extra bits), 17 and 18 repeat
// zero 3-10 times (3 bits) and 11-138 times (7 bits).
constexpr std::int32_t REP_3_6 = 16;
constexpr std::int32_t REPZ_3_10 = 17;
constexpr std::int32_t REPZ_11_138 = 18;

// Extra bits after length symbols 257..285; the last, 285, stands for length 258 alone and has
// none.
constexpr std::array<std::int32_t, LENGTH_CODES> EXTRA_LENGTH_BITS = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::int32_t, D_CODES> EXTRA_DISTANCE_BITS = {
    0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::int32_t, BL_CODES> EXTRA_BL_BITS = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                              0, 0, 0, 0, 0, 0, 2, 3, 7};
// The order in which code-length code lengths are sent; entries after max_blindex are not sent.
constexpr std::array<std::int32_t, BL_CODES> BL_ORDER = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                         11, 4,  12, 3, 13, 2, 14, 1, 15};

// Reverses the low length bits, e.g. 0b110 of length 3 gives 0b011: deflate sends Huffman codes
// from their top bit while BitWriter packs from the bottom.
std::uint32_t reversed(std::uint32_t code, std::int32_t length) {
  std::uint32_t r = 0;
  for (std::int32_t k = 0; k < length; ++k) {
    r = (r << 1) | (code & 1U);
    code >>= 1;
  }
  return r;
}

// Canonical codes, bit-reversed for sending, from the lengths of codes 0..max_code.
void make_codes(const std::int32_t* length, std::int32_t max_code,
                const std::array<std::int32_t, MAX_BITS + 1>& count, std::uint32_t* code) {
  std::array<std::uint32_t, MAX_BITS + 1> next{};
  std::uint32_t c = 0;
  for (std::int32_t bits = 1; bits <= MAX_BITS; ++bits) {
    // next[bits] is the first code of that length: the previous length's first code plus its
    // count, shifted left. Lengths {2,1,3,3} give next[1]=0, next[2]=2, next[3]=6, so codes 10, 0,
    // 110, 111. count[0] must be zero, as both callers leave it.
    c = (c + static_cast<std::uint32_t>(count[static_cast<std::size_t>(bits - 1)])) << 1;
    next[static_cast<std::size_t>(bits)] = c;
  }
  for (std::int32_t n = 0; n <= max_code; ++n) {
    const std::int32_t len = length[n];
    if (len == 0) continue;
    code[n] = reversed(next[static_cast<std::size_t>(len)]++, len);
  }
}

// The length code (0..28) of each match length - 3, and the first length - 3 of each code.
struct LengthTables {
  std::array<std::uint8_t, 256> code{};
  std::array<std::int32_t, LENGTH_CODES> base{};
  LengthTables() {
    std::int32_t length = 0;
    std::int32_t c = 0;
    // Codes 0..27 take 2^extra lengths each, 8 + 4 * (2 + 4 + 8 + 16 + 32) = 256 entries, so
    // code[] is filled and length ends at 256. Example: length 11 is lc 8, code 8, base 8, one
    // extra bit of value 0.
    for (; c < LENGTH_CODES - 1; ++c) {
      base[static_cast<std::size_t>(c)] = length;
      for (std::int32_t n = 0; n < (1 << EXTRA_LENGTH_BITS[static_cast<std::size_t>(c)]); ++n) {
        code[static_cast<std::size_t>(length++)] = static_cast<std::uint8_t>(c);
      }
    }
    // Length 258 has a code of its own.
    code[static_cast<std::size_t>(length - 1)] = static_cast<std::uint8_t>(c);
  }
};

const LengthTables& length_tables() {
  static const LengthTables tables;
  return tables;
}

// The fixed codes: literal/length lengths 8, 9, 7, 8 by range; distances all 5 bits.
struct FixedCodes {
  // 288 entries: the fixed code also gives lengths to 286 and 287, which never occur but must be
  // counted for the canonical codes of 280..285 to come out right.
  std::array<std::int32_t, L_CODES + 2> literal_length{};
  std::array<std::uint32_t, L_CODES + 2> literal_code{};
  std::array<std::int32_t, D_CODES> distance_length{};
  std::array<std::uint32_t, D_CODES> distance_code{};
  FixedCodes() {
    std::array<std::int32_t, MAX_BITS + 1> count{};
    for (std::int32_t n = 0; n < L_CODES + 2; ++n) {
      const std::int32_t len = n <= 143 ? 8 : n <= 255 ? 9 : n <= 279 ? 7 : 8;
      literal_length[static_cast<std::size_t>(n)] = len;
      ++count[static_cast<std::size_t>(len)];
    }
    make_codes(literal_length.data(), L_CODES + 1, count, literal_code.data());
    for (std::int32_t n = 0; n < D_CODES; ++n) {
      distance_length[static_cast<std::size_t>(n)] = 5;
      distance_code[static_cast<std::size_t>(n)] = reversed(static_cast<std::uint32_t>(n), 5);
    }
  }
};

const FixedCodes& fixed_codes() {
  static const FixedCodes codes;
  return codes;
}

// Bits packed from the least significant end, as deflate sends them. Whole bytes go out
// eight at a time into room made ahead in the vector.
class BitWriter {
 public:
  // Bits go after what the vector already holds; used_ counts bytes written, while the vector's
  // size also includes spare room not yet written.
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out), used_(out.size()) {}
  void put(std::uint32_t value, std::int32_t bits) {
    // value must fit in bits (at most 32); filled_ is below 32 on entry, so the shift stays inside
    // the 64-bit buffer.
    buffer_ |= static_cast<std::uint64_t>(value) << filled_;
    filled_ += bits;
    if (filled_ >= 32) {
      // Keeps 8 spare bytes past used_; doubling keeps growth amortised constant.
      if (used_ + 8 > out_.size()) out_.resize(out_.size() * 2 + 64);
      // The low four bytes of the buffer are the oldest bits in order on a little-endian machine,
      // which run_length_deflate asserts.
      std::memcpy(out_.data() + used_, &buffer_, 4);
      used_ += 4;
      buffer_ >>= 32;
      filled_ -= 32;
    }
  }
  // The last bits, padded to a whole byte; the vector ends after them.
  void finish() {
    // At most four bytes remain, since filled_ is below 32 after put; this also drops the
    // unwritten spare room.
    out_.resize(used_ + 8);
    while (filled_ > 0) {
      out_[used_++] = static_cast<std::uint8_t>(buffer_ & 0xFF);
      buffer_ >>= 8;
      // The last byte may hold fewer than 8 bits; its high bits are zero padding.
      filled_ = filled_ > 8 ? filled_ - 8 : 0;
    }
    out_.resize(used_);
    buffer_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t used_ = 0;
  std::uint64_t buffer_ = 0;
  std::int32_t filled_ = 0;
};

// One Huffman tree as zlib builds it: frequencies in, lengths and codes out, with zlib's
// estimates of the block's length under these codes (opt) and under the fixed ones.
struct Tree {
  // Indices below elems are symbols; internal nodes are numbered from elems up, so an index above
  // max_code is never a leaf.
  static constexpr std::int32_t NODES = HEAP_SIZE;
  std::array<std::uint32_t, NODES> freq{};
  std::array<std::int32_t, NODES> len{};
  std::array<std::int32_t, NODES> parent{};
  std::array<std::uint32_t, NODES> code{};
  std::int32_t max_code = -1;
};

struct TreeKind {
  std::int32_t elems;
  const std::int32_t* fixed_length;  // null for the tree of code lengths
  const std::int32_t* extra;
  // extra[n - extra_base] gives the extra bits of symbol n from extra_base on: 257 for lengths, 0
  // for distances and code lengths.
  std::int32_t extra_base;
  std::int32_t max_length;
};

struct Estimate {
  // Both in bits. build's corrections may wrap below zero; the lengths added in bit_lengths bring
  // the unsigned sums back.
  std::uint64_t opt = 0;
  std::uint64_t fixed = 0;
};

class TreeBuilder {
 public:
  // heap_[1..heap_len_] is a min-heap of nodes by frequency then depth; nodes taken out are
  // stacked down from heap_max_ in the same array, so heap_[heap_max_..HEAP_SIZE-1] ends holding
  // the root first and the two least frequent leaves last.
  void build(Tree& tree, const TreeKind& kind, Estimate& estimate) {
    heap_len_ = 0;
    heap_max_ = HEAP_SIZE;
    std::int32_t max_code = -1;
    for (std::int32_t n = 0; n < kind.elems; ++n) {
      if (tree.freq[static_cast<std::size_t>(n)] != 0) {
        heap_[++heap_len_] = max_code = n;
        depth_[static_cast<std::size_t>(n)] = 0;
      } else {
        tree.len[static_cast<std::size_t>(n)] = 0;
      }
    }
    // At least two codes, so that every code has at least one bit.
    while (heap_len_ < 2) {
      // Dummy symbols get frequency 1; the bits bit_lengths will count for them are taken off the
      // estimates here. With no distance code used, symbols 0 and 1 are added; with only code 0,
      // symbol 1.
      const std::int32_t node = heap_[++heap_len_] = (max_code < 2 ? ++max_code : 0);
      tree.freq[static_cast<std::size_t>(node)] = 1;
      depth_[static_cast<std::size_t>(node)] = 0;
      --estimate.opt;
      if (kind.fixed_length != nullptr)
        estimate.fixed -= static_cast<std::uint64_t>(kind.fixed_length[node]);
    }
    tree.max_code = max_code;
    for (std::int32_t n = heap_len_ / 2; n >= 1; --n) down_heap(tree, n);
    std::int32_t node = kind.elems;
    // Each round takes the two least frequent nodes, makes them children of a new node with their
    // summed frequency and depth one past the deeper, and puts that back on the heap. Frequencies
    // 1, 1, 2 give 2, then a root of 4.
    do {
      const std::int32_t n = heap_[1];
      heap_[1] = heap_[heap_len_--];
      down_heap(tree, 1);
      const std::int32_t m = heap_[1];
      heap_[--heap_max_] = n;
      heap_[--heap_max_] = m;
      tree.freq[static_cast<std::size_t>(node)] =
          tree.freq[static_cast<std::size_t>(n)] + tree.freq[static_cast<std::size_t>(m)];
      const std::uint8_t dn = depth_[static_cast<std::size_t>(n)];
      const std::uint8_t dm = depth_[static_cast<std::size_t>(m)];
      depth_[static_cast<std::size_t>(node)] = static_cast<std::uint8_t>((dn >= dm ? dn : dm) + 1);
      tree.parent[static_cast<std::size_t>(n)] = tree.parent[static_cast<std::size_t>(m)] = node;
      heap_[1] = node++;
      down_heap(tree, 1);
    } while (heap_len_ >= 2);
    heap_[--heap_max_] = heap_[1];
    bit_lengths(tree, kind, estimate);
    make_codes(tree.len.data(), tree.max_code, count_, tree.code.data());
  }

 private:
  // Equal frequencies are ordered by depth, so shallower subtrees are merged first.
  bool smaller(const Tree& tree, std::int32_t n, std::int32_t m) const {
    const auto fn = tree.freq[static_cast<std::size_t>(n)];
    const auto fm = tree.freq[static_cast<std::size_t>(m)];
    return fn < fm ||
           (fn == fm && depth_[static_cast<std::size_t>(n)] <= depth_[static_cast<std::size_t>(m)]);
  }

  void down_heap(const Tree& tree, std::int32_t k) {
    const std::int32_t v = heap_[k];
    std::int32_t j = k << 1;
    while (j <= heap_len_) {
      if (j < heap_len_ && smaller(tree, heap_[j + 1], heap_[j])) ++j;
      if (smaller(tree, v, heap_[j])) break;
      heap_[k] = heap_[j];
      k = j;
      j <<= 1;
    }
    heap_[k] = v;
  }

  void bit_lengths(Tree& tree, const TreeKind& kind, Estimate& estimate) {
    count_.fill(0);
    std::int32_t overflow = 0;
    tree.len[static_cast<std::size_t>(heap_[heap_max_])] = 0;  // the root
    // Walks the stack from the root down; each parent was stacked after its children, so its
    // length is set before theirs. Lengths over max_length are clipped and counted in overflow.
    std::int32_t h = heap_max_ + 1;
    for (; h < HEAP_SIZE; ++h) {
      const std::int32_t n = heap_[h];
      std::int32_t bits =
          tree.len[static_cast<std::size_t>(tree.parent[static_cast<std::size_t>(n)])] + 1;
      if (bits > kind.max_length) {
        bits = kind.max_length;
        ++overflow;
      }
      tree.len[static_cast<std::size_t>(n)] = bits;
      if (n > tree.max_code) continue;  // not a leaf
      ++count_[static_cast<std::size_t>(bits)];
      std::int32_t xbits = 0;
      if (n >= kind.extra_base) xbits = kind.extra[n - kind.extra_base];
      const std::uint64_t f = tree.freq[static_cast<std::size_t>(n)];
      // opt adds freq * (length + extra bits), fixed adds freq * (fixed length + extra bits).
      estimate.opt += f * static_cast<std::uint64_t>(bits + xbits);
      if (kind.fixed_length != nullptr) {
        estimate.fixed += f * static_cast<std::uint64_t>(kind.fixed_length[n] + xbits);
      }
    }
    if (overflow == 0) return;
    // Each round takes a leaf from the deepest length below the limit, moves it one level down and
    // gives it an overflowed leaf as sibling: bits loses one, bits + 1 gains two, max_length loses
    // one. Two overflowed nodes are settled per round.
    do {
      std::int32_t bits = kind.max_length - 1;
      while (count_[static_cast<std::size_t>(bits)] == 0) --bits;
      --count_[static_cast<std::size_t>(bits)];
      count_[static_cast<std::size_t>(bits + 1)] += 2;
      --count_[static_cast<std::size_t>(kind.max_length)];
      overflow -= 2;
    } while (overflow > 0);
    // Hands the corrected counts out from the rarest end of the stack, so the longest lengths go
    // to the least frequent leaves, adjusting opt by freq times each change.
    for (std::int32_t bits = kind.max_length; bits != 0; --bits) {
      std::int32_t n = count_[static_cast<std::size_t>(bits)];
      while (n != 0) {
        const std::int32_t m = heap_[--h];
        if (m > tree.max_code) continue;
        if (tree.len[static_cast<std::size_t>(m)] != bits) {
          estimate.opt += (static_cast<std::uint64_t>(bits) -
                           static_cast<std::uint64_t>(tree.len[static_cast<std::size_t>(m)])) *
                          tree.freq[static_cast<std::size_t>(m)];
          tree.len[static_cast<std::size_t>(m)] = bits;
        }
        --n;
      }
    }
  }

  std::array<std::int32_t, 2 * L_CODES + 1> heap_{};
  std::array<std::uint8_t, 2 * L_CODES + 1> depth_{};
  std::array<std::int32_t, MAX_BITS + 1> count_{};
  std::int32_t heap_len_ = 0;
  std::int32_t heap_max_ = 0;
};

// Runs of code lengths, counted (scan) or sent (send) with the repeat codes 16, 17, 18.
template <typename Action>
void walk_lengths(std::array<std::int32_t, Tree::NODES>& len, std::int32_t max_code,
                  Action&& action) {
  // Runs of equal lengths: a new nonzero value is sent once then repeated with 16 (run of 4 to 7),
  // a repeat of the previous value goes straight to 16 (3 to 6), zeros use 17 or 18 (3 to 138);
  // shorter runs go length by length. Example: 8,8,8,8,8 after a 5 sends 8, then 16 with extra
  // value 4 - 3 = 1.
  std::int32_t prevlen = -1;
  std::int32_t nextlen = len[0];
  std::int32_t count = 0;
  std::int32_t max_count = 7;
  std::int32_t min_count = 4;
  if (nextlen == 0) {
    max_count = 138;
    min_count = 3;
  }
  // 0xFFFF equals no code length, so the last run always ends at max_code.
  len[static_cast<std::size_t>(max_code + 1)] = 0xFFFF;  // guard
  for (std::int32_t n = 0; n <= max_code; ++n) {
    const std::int32_t curlen = nextlen;
    nextlen = len[static_cast<std::size_t>(n + 1)];
    if (++count < max_count && curlen == nextlen) continue;
    action(curlen, prevlen, count, min_count);
    count = 0;
    prevlen = curlen;
    if (nextlen == 0) {
      max_count = 138;
      min_count = 3;
    } else if (curlen == nextlen) {
      max_count = 6;
      min_count = 3;
    } else {
      max_count = 7;
      min_count = 4;
    }
  }
}

// Collects one block's symbols and counts, then writes the whole block in flush; blocks follow one
// another bit by bit through the same BitWriter.
class BlockWriter {
 public:
  explicit BlockWriter(std::vector<std::uint8_t>& out) : bits_(out) {}

  [[gnu::always_inline]] void literal(std::uint8_t c) {
    symbols_[static_cast<std::size_t>(count_++)] = c;
    ++literal_tree_.freq[c];
    ++stored_len_;
  }
  // A match is stored as 0x100 | (length - 3), values 256..511, telling it from a literal in one
  // entry; its distance is always 1, counted as distance code 0.
  [[gnu::always_inline]] void match(std::int32_t length) {
    const std::int32_t lc = length - MIN_MATCH;
    symbols_[static_cast<std::size_t>(count_++)] = static_cast<std::uint16_t>(0x100 | lc);
    ++literal_tree_.freq[static_cast<std::size_t>(lengths_.code[static_cast<std::size_t>(lc)] +
                                                  LITERALS + 1)];
    ++distance_tree_.freq[0];
    stored_len_ += static_cast<std::uint64_t>(length);
  }
  bool full() const { return count_ == SYMBOLS_PER_BLOCK; }

  // Writes the block; false when zlib would have stored it.
  bool flush(bool last) {
    literal_tree_.freq[END_BLOCK] = 1;
    Estimate estimate;
    static const TreeKind literal_kind{L_CODES, fixed_codes().literal_length.data(),
                                       EXTRA_LENGTH_BITS.data(), LITERALS + 1, MAX_BITS};
    static const TreeKind distance_kind{D_CODES, fixed_codes().distance_length.data(),
                                        EXTRA_DISTANCE_BITS.data(), 0, MAX_BITS};
    static const TreeKind length_kind{BL_CODES, nullptr, EXTRA_BL_BITS.data(), 0, MAX_BL_BITS};
    // The code-length tree needs the lengths of both trees, so it is scanned and built after them.
    builder_.build(literal_tree_, literal_kind, estimate);
    builder_.build(distance_tree_, distance_kind, estimate);
    // The tree of code lengths.
    const auto scan = [&](std::int32_t curlen, std::int32_t prevlen, std::int32_t count,
                          std::int32_t min_count) {
      if (count < min_count) {
        length_tree_.freq[static_cast<std::size_t>(curlen)] += static_cast<std::uint32_t>(count);
      } else if (curlen != 0) {
        if (curlen != prevlen) ++length_tree_.freq[static_cast<std::size_t>(curlen)];
        ++length_tree_.freq[REP_3_6];
      } else if (count <= 10) {
        ++length_tree_.freq[REPZ_3_10];
      } else {
        ++length_tree_.freq[REPZ_11_138];
      }
    };
    walk_lengths(literal_tree_.len, literal_tree_.max_code, scan);
    walk_lengths(distance_tree_.len, distance_tree_.max_code, scan);
    builder_.build(length_tree_, length_kind, estimate);
    // Last rank in BL_ORDER with a nonzero length, but never below 3: the 4-bit count field starts
    // at four lengths.
    std::int32_t max_blindex = BL_CODES - 1;
    for (; max_blindex >= 3; --max_blindex) {
      if (length_tree_
              .len[static_cast<std::size_t>(BL_ORDER[static_cast<std::size_t>(max_blindex)])] != 0)
        break;
    }
    // Dynamic header: 3 bits per code-length length sent, then 5 + 5 + 4 for the counts;
    // max_blindex 18 gives 57 + 14 = 71 bits.
    estimate.opt += 3 * (static_cast<std::uint64_t>(max_blindex) + 1) + 5 + 5 + 4;
    // Adds the 3-bit block header and rounds up to bytes: 1000 bits give (1000 + 10) >> 3 = 126.
    std::uint64_t opt_bytes = (estimate.opt + 3 + 7) >> 3;
    const std::uint64_t fixed_bytes = (estimate.fixed + 3 + 7) >> 3;
    if (fixed_bytes <= opt_bytes) opt_bytes = fixed_bytes;
    // A stored block costs its bytes plus 4 for length and complement; when that is no more than
    // the best coded size, nothing of this block is written.
    if (stored_len_ + 4 <= opt_bytes) return false;

    const std::uint32_t last_bit = last ? 1U : 0U;
    // Equal exactly when fixed codes won, ties included, since opt_bytes was lowered to
    // fixed_bytes.
    if (fixed_bytes == opt_bytes) {
      // BFINAL first, then the two-bit type: 2 + last sends type 1 (fixed), 4 + last type 2
      // (dynamic).
      bits_.put((1U << 1) + last_bit, 3);
      const FixedCodes& f = fixed_codes();
      send_symbols(f.literal_length.data(), f.literal_code.data(), f.distance_length.data(),
                   f.distance_code.data());
    } else {
      bits_.put((2U << 1) + last_bit, 3);
      // End of block always has a code, so lcodes is at least 257; build gives every tree two
      // codes, so dcodes is at least 2.
      const std::int32_t lcodes = literal_tree_.max_code + 1;
      const std::int32_t dcodes = distance_tree_.max_code + 1;
      const std::int32_t blcodes = max_blindex + 1;
      bits_.put(static_cast<std::uint32_t>(lcodes - 257), 5);
      bits_.put(static_cast<std::uint32_t>(dcodes - 1), 5);
      bits_.put(static_cast<std::uint32_t>(blcodes - 4), 4);
      for (std::int32_t rank = 0; rank < blcodes; ++rank) {
        bits_.put(static_cast<std::uint32_t>(length_tree_.len[static_cast<std::size_t>(
                      BL_ORDER[static_cast<std::size_t>(rank)])]),
                  3);
      }
      send_lengths(literal_tree_, lcodes - 1);
      send_lengths(distance_tree_, dcodes - 1);
      send_symbols(literal_tree_.len.data(), literal_tree_.code.data(), distance_tree_.len.data(),
                   distance_tree_.code.data());
    }
    // A new block starts with no counts (the lengths are reset as each tree is built).
    literal_tree_.freq.fill(0);
    distance_tree_.freq.fill(0);
    length_tree_.freq.fill(0);
    count_ = 0;
    stored_len_ = 0;
    // Only the last block is padded to a byte.
    if (last) bits_.finish();
    return true;
  }

 private:
  void send(const Tree& tree, std::int32_t c) {
    bits_.put(tree.code[static_cast<std::size_t>(c)], tree.len[static_cast<std::size_t>(c)]);
  }

  // Cuts the same runs as the scan in flush, so each code-length symbol sent here was counted and
  // has a code.
  void send_lengths(Tree& tree, std::int32_t max_code) {
    walk_lengths(
        tree.len, max_code,
        [&](std::int32_t curlen, std::int32_t prevlen, std::int32_t count, std::int32_t min_count) {
          if (count < min_count) {
            do {
              send(length_tree_, curlen);
            } while (--count != 0);
          } else if (curlen != 0) {
            if (curlen != prevlen) {
              send(length_tree_, curlen);
              --count;
            }
            send(length_tree_, REP_3_6);
            bits_.put(static_cast<std::uint32_t>(count - 3), 2);
          } else if (count <= 10) {
            send(length_tree_, REPZ_3_10);
            bits_.put(static_cast<std::uint32_t>(count - 3), 3);
          } else {
            send(length_tree_, REPZ_11_138);
            bits_.put(static_cast<std::uint32_t>(count - 11), 7);
          }
        });
  }

  void send_symbols(const std::int32_t* llen, const std::uint32_t* lcode, const std::int32_t* dlen,
                    const std::uint32_t* dcode) {
    const LengthTables& tables = length_tables();
    for (std::int32_t k = 0; k < count_; ++k) {
      const std::uint16_t s = symbols_[static_cast<std::size_t>(k)];
      if (s < 0x100) {
        bits_.put(lcode[s], llen[s]);
        continue;
      }
      // Symbol 257 + code, then lc - base in the code's extra bits: length 12 is lc 9, code 8,
      // symbol 265, extra bit 1.
      const std::int32_t lc = s & 0xFF;
      const std::int32_t c = tables.code[static_cast<std::size_t>(lc)];
      bits_.put(lcode[c + LITERALS + 1], llen[c + LITERALS + 1]);
      const std::int32_t extra = EXTRA_LENGTH_BITS[static_cast<std::size_t>(c)];
      if (extra != 0) {
        bits_.put(static_cast<std::uint32_t>(lc - tables.base[static_cast<std::size_t>(c)]), extra);
      }
      bits_.put(dcode[0], dlen[0]);  // distance 1: code 0, no extra bits
    }
    bits_.put(lcode[END_BLOCK], llen[END_BLOCK]);
  }

  BitWriter bits_;
  const LengthTables& lengths_ = length_tables();
  std::array<std::uint16_t, SYMBOLS_PER_BLOCK> symbols_{};
  std::int32_t count_ = 0;
  // Input bytes this block covers, for the stored-block comparison.
  std::uint64_t stored_len_ = 0;
  Tree literal_tree_;
  Tree distance_tree_;
  Tree length_tree_;
  TreeBuilder builder_;
};

// How many of the bytes from `from` (at most limit) equal value.
std::size_t run_of(const std::uint8_t* from, std::uint8_t value, std::size_t limit) {
  // value copied into all eight bytes; the XOR is zero exactly where input bytes match.
  const std::uint64_t pattern = 0x0101010101010101ULL * value;
  std::size_t n = 0;
  while (n + 8 <= limit) {
    std::uint64_t word = 0;
    std::memcpy(&word, from + n, sizeof word);
    const std::uint64_t differ = word ^ pattern;
    // On little-endian the first byte is the lowest, so trailing zero bits / 8 count matching
    // bytes: FF FF FF 00 against 255 gives 24 / 8 = 3.
    if (differ != 0) return n + static_cast<std::size_t>(std::countr_zero(differ) / 8);
    n += 8;
  }
  while (n < limit && from[n] == value) ++n;
  return n;
}

}  // namespace

bool run_length_deflate(const std::uint8_t* data, std::size_t size,
                        std::vector<std::uint8_t>& out) {
  static_assert(std::endian::native == std::endian::little);
  // Where this call's output begins, so failure removes only what it appended.
  const std::size_t start = out.size();
  // BlockWriter holds tens of kilobytes of arrays and is allocated with make_unique rather than
  // placed on the stack.
  auto writer = std::make_unique<BlockWriter>(out);
  const auto end_block_if_full = [&]() {
    if (writer->full()) return writer->flush(false);
    return true;
  };
  bool ok = true;
  std::size_t p = 0;
  // The first byte has nothing before it to repeat, so it is always a literal; with size 0 the
  // only block holds just end of block.
  if (size > 0) {
    writer->literal(data[0]);
    ok = end_block_if_full();
    p = 1;
  }
  // A run of at least 3 copies of data[p - 1] becomes one match of up to 258 bytes: ten bytes of
  // 255 give a literal and a match of 9. Fewer than 3 bytes left can only be literals.
  while (ok && p < size) {
    const std::size_t remaining = size - p;
    if (remaining >= MIN_MATCH) {
      const std::size_t limit = remaining < MAX_MATCH ? remaining : MAX_MATCH;
      const std::size_t run = run_of(data + p, data[p - 1], limit);
      if (run >= MIN_MATCH) {
        writer->match(static_cast<std::int32_t>(run));
        p += run;
        ok = end_block_if_full();
        continue;
      }
    }
    writer->literal(data[p]);
    ++p;
    ok = end_block_if_full();
  }
  // Called even if the last symbol just filled a block, in which case this block holds only end of
  // block.
  if (ok) ok = writer->flush(true);
  // A single block that would be stored drops the whole stream, blocks already written included.
  if (!ok) out.resize(start);
  return ok;
}

}  // namespace kaldor
