// BMP decoding, portable: the headers are checked against the picture limits
// before anything is sized for the picture, and rows are read one at a time
// into the reducer, so a file that claims a huge size (an RLE file does it in
// a few bytes) costs no more memory than the box it is shown in.

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "picture/BmpKinds.h"
#include "picture/ByteOrder.h"
#include "picture/DecodedPicture.h"
#include "picture/Reduce.h"

namespace {

constexpr std::uint32_t kRgb = kBmpRgb, kRle8 = kBmpRle8, kRle4 = kBmpRle4, kBitFields = kBmpBitFields,
                        kAlphaBitFields = kBmpAlphaBitFields;
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::size_t kFileHeader = 14;

// Reads the source in order, counting where it stands.
class Reader {
 public:
  Reader(ByteSource& source, std::string_view name) : source_(source), name_(name) {}
  void Read(std::uint8_t* out, std::size_t count) {
    if (ReadSome(out, count) != count) RefusePicture(name_, "the file is cut short");
  }
  std::size_t ReadSome(std::uint8_t* out, std::size_t count) {
    const std::size_t got = ReadFully(source_, out, count);
    offset_ += got;
    return got;
  }
  void SkipTo(std::uint64_t offset) {
    if (offset < offset_) RefusePicture(name_, "the pixel data overlaps the headers");
    std::array<std::uint8_t, 4096> scratch;
    while (offset_ < offset) Read(scratch.data(), static_cast<std::size_t>(std::min<std::uint64_t>(offset - offset_, scratch.size())));
  }
  // One byte; false at the end of the data.
  bool Byte(std::uint8_t& out) { return ReadSome(&out, 1) == 1; }

 private:
  ByteSource& source_;
  std::string_view name_;
  std::uint64_t offset_ = 0;
};

// A channel given by a bit mask of a 16- or 32-bit pixel, scaled to 8 bits
// to the nearest step, as the reference decoders widen it.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (!mask) return;
    while (!((mask >> shift) & 1)) ++shift;
    max = mask >> shift;
  }
  std::uint8_t Of(std::uint32_t pixel) const {
    if (!max) return 0;
    return static_cast<std::uint8_t>((std::uint64_t{(pixel & mask) >> shift} * 255 + max / 2) / max);
  }
};

struct Header {
  int width = 0;
  int height = 0;
  bool bottomUp = true;
  int bits = 0;
  std::uint32_t compression = kRgb;
  std::vector<std::array<std::uint8_t, 4>> palette;  // BGRA, opaque
  Channel red, green, blue;
  std::uint32_t pixelOffset = 0;
};

Header ReadHeaders(Reader& reader, std::string_view name) {
  std::uint8_t file[kFileHeader];
  reader.Read(file, sizeof file);
  if (file[0] != 'B' || file[1] != 'M') RefusePicture(name, "not a BMP file");
  Header header;
  header.pixelOffset = LittleEndian32(file + 10);

  std::uint8_t info[124] = {};
  reader.Read(info, 4);
  const std::uint32_t infoSize = LittleEndian32(info);
  if (infoSize != kCoreHeader && (infoSize < 40 || infoSize > sizeof info)) {
    RefusePicture(name, "the BMP header is of an unknown kind");
  }
  reader.Read(info + 4, infoSize - 4);
  std::int64_t width = 0, height = 0;
  if (infoSize == kCoreHeader) {
    width = LittleEndian16(info + 4);
    height = LittleEndian16(info + 6);
    header.bits = LittleEndian16(info + 10);
  } else {
    width = static_cast<std::int32_t>(LittleEndian32(info + 4));
    height = static_cast<std::int32_t>(LittleEndian32(info + 8));
    header.bits = LittleEndian16(info + 14);
    header.compression = LittleEndian32(info + 16);
  }
  header.bottomUp = height > 0;
  // Before anything is sized for the picture.
  CheckPictureSize(name, width < 0 ? 0 : static_cast<std::uint64_t>(width),
                   static_cast<std::uint64_t>(height < 0 ? -height : height));
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(height < 0 ? -height : height);

  const auto& c = header.compression;
  const int b = header.bits;
  if (!BmpPixelsDecoded(c, b, header.bottomUp)) {
    if ((c == kRle8 || c == kRle4) && !header.bottomUp) RefusePicture(name, "a compressed BMP cannot run top-down");
    RefusePicture(name, "the BMP's kind of pixels is not supported");
  }

  std::uint32_t masks[3] = {0, 0, 0};
  if (c == kBitFields || c == kAlphaBitFields) {
    if (infoSize >= 52) {
      for (int i = 0; i < 3; ++i) masks[i] = LittleEndian32(info + 40 + 4 * i);
    } else {
      std::uint8_t fields[16];
      const std::size_t count = c == kAlphaBitFields ? 16 : 12;
      reader.Read(fields, count);
      for (int i = 0; i < 3; ++i) masks[i] = LittleEndian32(fields + 4 * i);
    }
  } else if (b == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (b == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }
  header.red = Channel(masks[0]), header.green = Channel(masks[1]), header.blue = Channel(masks[2]);

  if (b <= 8) {
    const std::uint32_t used = infoSize == kCoreHeader ? 0 : LittleEndian32(info + 32);
    const std::uint32_t entries = used == 0 || used > (1u << b) ? (1u << b) : used;
    const std::size_t entrySize = infoSize == kCoreHeader ? 3 : 4;
    header.palette.assign(std::size_t{1} << b, {0, 0, 0, 255});
    for (std::uint32_t i = 0; i < entries; ++i) {
      std::uint8_t entry[4];
      reader.Read(entry, entrySize);
      header.palette[i] = {entry[0], entry[1], entry[2], 255};
    }
  }
  return header;
}

// Hands rows to the reducer in the file's order; a bottom-up picture is
// turned upright at the end.
class RowSink {
 public:
  RowSink(const Header& header, TargetSize target)
      : header_(header), row_(BlackRow(header.width)), black_(row_) {
    // Rows from the bottom: the band left short is the first, so that the
    // picture is banded from its top as every other kind.
    reducer_.Start(header.width, header.height, target, header.bottomUp);
  }
  std::uint8_t* Row() { return row_.data(); }
  void SetIndex(int x, unsigned index) {
    if (x < 0 || x >= header_.width) return;
    std::memcpy(&row_[static_cast<std::size_t>(x) * 4], header_.palette[index].data(), 4);
    first_ = std::min(first_, x);
    last_ = std::max(last_, x);
  }
  void MarkWritten() { first_ = 0, last_ = header_.width - 1; }
  void Emit() {
    if (rows_ >= header_.height) return;
    if (last_ < first_) {
      reducer_.AddUniformRow(kBlack);
    } else {
      reducer_.AddRow(row_.data());
      // Only what was set goes back to black: an RLE row may set a few pixels of thousands.
      const std::size_t from = static_cast<std::size_t>(first_) * 4;
      std::memcpy(row_.data() + from, black_.data() + from, static_cast<std::size_t>(last_ - first_ + 1) * 4);
      first_ = std::numeric_limits<int>::max(), last_ = -1;
    }
    ++rows_;
  }
  bool Full() const { return rows_ >= header_.height; }
  DecodedPicture Finish() {
    while (!Full()) Emit();
    DecodedPicture picture;
    reducer_.Finish(picture);
    if (header_.bottomUp) FlipRows(picture);
    return picture;
  }

 private:
  // Pixels an RLE file never sets are black, as Windows leaves them.
  static constexpr std::uint8_t kBlack[4] = {0, 0, 0, 255};
  static std::vector<std::uint8_t> BlackRow(int width) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    for (std::size_t i = 0; i < row.size(); i += 4) std::memcpy(&row[i], kBlack, 4);
    return row;
  }
  static void FlipRows(DecodedPicture& picture) {
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
    for (int top = 0, bottom = picture.height - 1; top < bottom; ++top, --bottom) {
      std::swap_ranges(picture.bgra.begin() + static_cast<std::ptrdiff_t>(top * stride),
                       picture.bgra.begin() + static_cast<std::ptrdiff_t>((top + 1) * stride),
                       picture.bgra.begin() + static_cast<std::ptrdiff_t>(bottom * stride));
    }
  }

  const Header& header_;
  std::vector<std::uint8_t> row_;
  const std::vector<std::uint8_t> black_;
  // The pixels set in the row since it was last handed on; none when last_ < first_.
  int first_ = std::numeric_limits<int>::max();
  int last_ = -1;
  int rows_ = 0;
  RowReducer reducer_;
};

void DecodeRows(Reader& reader, const Header& header, RowSink& sink) {
  const std::size_t stride = (static_cast<std::size_t>(header.width) * header.bits + 31) / 32 * 4;
  std::vector<std::uint8_t> line(stride);
  const int bytesPerPixel = header.bits / 8;
  for (int y = 0; y < header.height; ++y) {
    reader.Read(line.data(), stride);
    std::uint8_t* out = sink.Row();
    for (int x = 0; x < header.width; ++x) {
      if (header.bits <= 8) {
        const int perByte = 8 / header.bits;
        const unsigned byte = line[static_cast<std::size_t>(x / perByte)];
        const int shift = 8 - header.bits * (x % perByte + 1);
        sink.SetIndex(x, (byte >> shift) & ((1u << header.bits) - 1));
        continue;
      }
      const std::uint8_t* p = &line[static_cast<std::size_t>(x) * bytesPerPixel];
      std::uint8_t* o = out + static_cast<std::size_t>(x) * 4;
      if (header.bits == 24) {
        o[0] = p[0], o[1] = p[1], o[2] = p[2];
      } else {
        const std::uint32_t pixel = header.bits == 16 ? LittleEndian16(p) : LittleEndian32(p);
        o[0] = header.blue.Of(pixel), o[1] = header.green.Of(pixel), o[2] = header.red.Of(pixel);
      }
      o[3] = 255;  // BMPs are shown opaque
    }
    sink.MarkWritten();
    sink.Emit();
  }
}

// RLE8 and RLE4: runs, literal stretches, moves and line ends. Data that ends
// early leaves the rest unset, as a missing end-of-picture mark does.
void DecodeRunLengths(Reader& reader, const Header& header, RowSink& sink) {
  const bool four = header.compression == kRle4;
  int x = 0;
  std::uint8_t count = 0, value = 0;
  while (!sink.Full() && reader.Byte(count) && reader.Byte(value)) {
    if (count > 0) {
      for (int i = 0; i < count && x < header.width; ++i, ++x) {
        sink.SetIndex(x, four ? (i % 2 ? value & 0x0F : value >> 4) : value);
      }
      continue;
    }
    if (value == 0) {  // end of line
      sink.Emit();
      x = 0;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // move right and up
      std::uint8_t dx = 0, dy = 0;
      if (!reader.Byte(dx) || !reader.Byte(dy)) break;
      x = std::min(x + dx, header.width);
      for (int i = 0; i < dy && !sink.Full(); ++i) sink.Emit();
    } else {  // `value` pixels as they are, padded to a 16-bit boundary
      const std::size_t bytes = four ? (value + 1u) / 2 : value;
      std::uint8_t literal[256];
      reader.Read(literal, bytes + (bytes % 2));
      for (int i = 0; i < value; ++i, ++x) {
        if (x >= header.width) continue;
        sink.SetIndex(x, four ? (i % 2 ? literal[i / 2] & 0x0F : literal[i / 2] >> 4) : literal[i]);
      }
    }
  }
}

}  // namespace

DecodedPicture DecodeBmp(ByteSource& source, TargetSize target, std::string_view name) {
  Reader reader(source, name);
  const Header header = ReadHeaders(reader, name);
  reader.SkipTo(header.pixelOffset);
  RowSink sink(header, target);
  if (header.compression == kRle8 || header.compression == kRle4) {
    DecodeRunLengths(reader, header, sink);
  } else {
    DecodeRows(reader, header, sink);
  }
  return sink.Finish();
}
