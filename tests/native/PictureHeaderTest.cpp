/*
 * Checks that reading a picture's header alone gives the format, size and orientation a full
 * decode would give. Small builders make valid pictures and then patch, cut or extend their bytes.
 * ReadPictureHeader's answer is compared with a stated one and, through ExpectTheDecodersAgree,
 * with what the decoders make of the same bytes. Two byte sources defined here count what the
 * reader takes, which gives the tests on over-reading and on endless input their numbers. The
 * builders patch at fixed offsets, so they depend on the layouts that the shared picture makers
 * write.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ExifFixtures.h"
#include "PictureFixtures.h"
#include "picture/DecodedPicture.h"
#include "picture/PictureHeader.h"

// How a failure shows a header.
void PrintTo(const PictureHeader& header, std::ostream* out) {
  // Indexed by the enum's integer value, so the names have to stand in the order in which
  // PictureFormat declares its formats.
  static constexpr const char* kFormats[] = {"JPEG", "PNG", "GIF", "BMP", "ICO", "WMF", "EMF"};
  *out << kFormats[static_cast<int>(header.format)] << " " << header.width << " x " << header.height << ", orientation "
       << header.orientation;
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using Header = std::optional<PictureHeader>;

// ExpectTheDecodersAgree tries each of these on the same bytes, whatever format the bytes claim to
// be, so a picture that one decoder refuses but another takes is noticed too.
constexpr PictureFormat kDecodedFormats[] = {PictureFormat::Jpeg, PictureFormat::Png, PictureFormat::Gif,
                                             PictureFormat::Bmp};
// A picture of more pixels is not decoded at full size to compare: the
// decoders would hold it whole.
constexpr long long kLargestCompared = 1 << 20;

// Takes the bytes by value and returns the changed copy, so one base picture can serve many cases.
// The position must not lie past the end; a position equal to the size appends.
Bytes Inserted(Bytes bytes, std::size_t at, const Bytes& part) {
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), part.begin(), part.end());
  return bytes;
}
Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
Bytes Changed(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}
Bytes Prefix(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }
// Writes the highest byte first, as PNG stores its lengths, sides and CRCs: 14 becomes 0, 0, 0,
// 14. The caller provides room for four bytes.
void PutBig32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}
// Writes the lowest `size` bytes of the value, lowest first, as GIF and BMP store numbers. With
// size 2, 40000 (0x9C40) becomes 0x40, 0x9C; higher bytes are dropped.
void PutLittle(std::uint8_t* at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Whatever each decoder takes at full size is what the header states.
void ExpectTheDecodersAgree(const Bytes& bytes, const Header& header, const std::string& what) {
  // The leading 1LL makes the product 64-bit. A missing header does not return here: each decoder
  // is then tried, and one that succeeds fails the comparison, because a picture never equals
  // nullopt.
  if (header && 1LL * header->width * header->height > kLargestCompared) return;
  for (const PictureFormat format : kDecodedFormats) {
    // A QuorvaneError counts as a refusal and is accepted even when a header is expected, since
    // pixels can be broken behind a sound header. The check is therefore one-sided: it speaks only
    // when a decoder succeeds. An exception of another type is not caught and fails the test.
    try {
      MemorySource source(bytes);
      const DecodedPicture picture = DecodePixels(format, source, {}, "header.test");
      EXPECT_EQ(header, (PictureHeader{format, picture.width, picture.height, picture.orientation})) << what;
    } catch (const QuorvaneError&) {
    }
  }
}

// Hands out one byte at a time, however many are asked for.
class ByteByByteSource final : public ByteSource {
 public:
  // Keeps a reference, not a copy, so the bytes have to outlive the source.
  explicit ByteByByteSource(const Bytes& bytes) : bytes_(bytes) {}
  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    // Zero tells the caller that the stream has ended. A request for nothing also returns zero,
    // before `out` is written.
    if (count == 0 || offset_ == bytes_.size()) return 0;
    *out = bytes_[offset_++];
    return 1;
  }
  // The offset moves only in Read, one byte a call, so this is also the position of the next byte.
  std::size_t HandedOut() const { return offset_; }

 private:
  const Bytes& bytes_;
  std::size_t offset_ = 0;
};

// A stream that never ends: `start`, then `pattern` over and over. Bytes
// passed over are not handed out.
class EndlessSource final : public ByteSource {
 public:
  // The pattern must not be empty: Read takes a remainder by its size once the start is used up.
  EndlessSource(Bytes start, Bytes pattern) : start_(std::move(start)), pattern_(std::move(pattern)) {}
  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    // The offset runs over start and pattern as one stream. With a start of 2 bytes and a pattern
    // of 4, offset 7 gives pattern byte (7 - 2) % 4 = 1.
    for (std::size_t i = 0; i < count; ++i, ++offset_) {
      out[i] = offset_ < start_.size() ? start_[offset_] : pattern_[(offset_ - start_.size()) % pattern_.size()];
    }
    handedOut_ += count;
    return count;
  }
  // Moves the position without adding to the bytes handed out, and counts the call whatever its
  // length. That lets a test tell a reader that passes over a segment from one that reads through
  // it.
  std::size_t Skip(std::size_t count) override {
    offset_ += count;
    ++skips_;
    return count;
  }
  std::size_t HandedOut() const { return handedOut_; }
  std::size_t Skips() const { return skips_; }

 private:
  Bytes start_, pattern_;
  std::size_t offset_ = 0, handedOut_ = 0, skips_ = 0;
};

// --- JPEG ---

Bytes GradientJpeg(const JpegShape& shape) {
  // A row holds width * components samples. The cast keeps the low byte, so the gradient wraps:
  // sample 20 of row 0 is 260 and is stored as 4.
  return MakeJpegRows(shape, [&](int y, JSAMPLE* row) {
    for (int i = 0; i < shape.width * shape.components; ++i) row[i] = static_cast<JSAMPLE>(i * 13 + y * 7);
  });
}

// Where the frame header libjpeg wrote (SOF0 or SOF2) begins, and where it ends.
std::size_t FrameAt(const Bytes& jpeg) {
  // Starts behind the two bytes of the start marker and looks for the byte pair itself without
  // following segment lengths. Whatever stands before the frame must therefore not contain 0xFF
  // 0xC0 or 0xFF 0xC2 in its data.
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i;
  }
  // Records the failure without leaving the test, so a position inside the file is still returned
  // for the caller to index with.
  ADD_FAILURE() << "no frame header";
  return 2;
}
// The length is stored high byte first and counts its own two bytes but not the marker's. For a
// frame of three components it is 17, so the next segment begins 2 + 17 = 19 bytes after the frame
// does.
std::size_t AfterFrame(const Bytes& jpeg) {
  const std::size_t at = FrameAt(jpeg);
  return at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
}
// Where the `nth` scan (SOS) begins.
std::size_t ScanAt(const Bytes& jpeg, int nth) {
  // Counts from 0. `nth` is lowered only when both marker bytes match, because && stops before it
  // otherwise. Compressed data cannot imitate the marker, as JPEG puts a zero behind each 0xFF
  // that occurs in it.
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA && nth-- == 0) return i;
  }
  ADD_FAILURE() << "no scan " << nth;
  return 2;
}

// The payload of an APP1 segment, without marker and length. It opens with the six bytes "Exif",
// 0, 0, which the PNG test cuts off to get the bare TIFF block.
Bytes ExifSaying(int orientation, bool bigEndian = true) {
  return ExifBlock(bigEndian).Bytes({kMake, Orientation(static_cast<std::uint32_t>(orientation))});
}
Bytes App1(const Bytes& payload) { return JpegSegment(0xE1, payload); }

// --- PNG ---

Bytes PngChunk(const char* type, const Bytes& data) {
  // The length counts the data alone, while the CRC covers the type and the data but not the
  // length. Three bytes of data thus make a chunk of 4 + 4 + 3 + 4 = 15 bytes. `type` has to point
  // to at least four characters.
  Bytes length(4), crc(4);
  PutBig32(length.data(), static_cast<std::uint32_t>(data.size()));
  const Bytes named = Joined({Bytes(type, type + 4), data});
  PutBig32(crc.data(), static_cast<std::uint32_t>(crc32(0, named.data(), static_cast<uInt>(named.size()))));
  return Joined({length, named, crc});
}

// IHDR's 13 fields start at 16; its CRC, made right after `change`, at 29.
Bytes WithIhdr(Bytes png, const std::function<void(std::uint8_t* fields)>& change) {
  change(png.data() + 16);
  // The CRC covers 17 bytes from 12 on: the 4 of the type and the 13 fields. Without a new one,
  // each changed picture would be refused for its checksum and the changed field would never be
  // judged.
  PutBig32(png.data() + 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
  return png;
}
// Only the stated size changes; the compressed rows stay those of the picture passed in. This is
// how a case can claim 10,000 x 10,000 pixels in a small file.
Bytes PngSized(const Bytes& png, std::uint32_t width, std::uint32_t height) {
  return WithIhdr(png, [&](std::uint8_t* fields) {
    PutBig32(fields, width);
    PutBig32(fields + 4, height);
  });
}

// --- GIF ---

// MakeGif's layout with 4 colours and no extension: the screen at 6, its
// table at 13, the image descriptor's ',' at 25, its fields at 26 (left,
// top, width, height, flags) and the LZW code size at 35.
constexpr std::size_t kGifScreen = 6, kGifTable = 13, kGifImage = 25, kGifFrame = 26, kGifCodeSize = 35;

// Rewrites the screen's size and the first frame's place and size, each as 16 bits, and leaves the
// compressed pixels alone. It holds only for the layout behind the constants above, with a
// four-colour table and no extension before the image.
Bytes GifSized(Bytes gif, std::uint16_t screenWidth, std::uint16_t screenHeight, std::uint16_t left, std::uint16_t top,
               std::uint16_t width, std::uint16_t height) {
  PutLittle(&gif[kGifScreen], screenWidth, 2);
  PutLittle(&gif[kGifScreen + 2], screenHeight, 2);
  for (const auto& [at, value] : {std::pair{0, left}, std::pair{2, top}, std::pair{4, width}, std::pair{6, height}}) {
    PutLittle(&gif[kGifFrame + at], value, 2);
  }
  return gif;
}

// The global colour table moved into the frame, as its own.
Bytes WithLocalTableOnly(const Bytes& gif) {
  const Bytes table(gif.begin() + kGifTable, gif.begin() + kGifImage);
  Bytes moved = gif;
  // The top bit of the screen's flags says that a global table follows. It has to go along with
  // the table, or the reader would take the next 12 bytes for colours.
  moved[kGifScreen + 4] &= 0x7F;
  // Sets the frame's own table bit and copies the three size bits. They hold n for 2^(n+1)
  // colours, so the four colours here give n = 1 and the flags 0x81.
  moved[kGifFrame + 8] = static_cast<std::uint8_t>(0x80 | (gif[kGifScreen + 4] & 7));
  // The local table belongs between the frame's flags and the code size. It is inserted before the
  // old one is erased because the erasure moves everything behind offset 13 forward by 12 bytes,
  // after which the constants no longer fit.
  moved = Inserted(moved, kGifCodeSize, table);
  moved.erase(moved.begin() + kGifTable, moved.begin() + kGifImage);
  return moved;
}

// --- BMP ---

// The core header of 12 bytes: 16-bit sides, 24 bits a pixel, rows of zeros.
Bytes CoreBmp(std::uint16_t width, std::uint16_t height) {
  // Each row is padded to a multiple of four bytes. For 5 x 3 pixels a row is 15 bytes, padded to
  // 16, so the rows take 48 bytes and the file 26 + 48 = 74.
  const std::uint32_t offset = 14 + 12, rows = (width * 3u + 3) / 4 * 4 * height;
  Bytes bytes(offset + rows);
  bytes[0] = 'B', bytes[1] = 'M';
  PutLittle(&bytes[2], offset + rows, 4);
  PutLittle(&bytes[10], offset, 4);
  PutLittle(&bytes[14], 12, 4);
  PutLittle(&bytes[18], width, 2);
  PutLittle(&bytes[20], height, 2);
  PutLittle(&bytes[22], 1, 2);
  PutLittle(&bytes[24], 24, 2);
  return bytes;
}

// MakeBmp's info header (40 bytes at 14) grown to `size`, the pixels moved behind it.
Bytes WithInfoHeaderOf(Bytes bmp, std::uint32_t size) {
  // The size must be at least 40, or size - 40 would wrap round to a huge count. For 124 the added
  // zeros number 84 and the pixels begin at 14 + 124 = 138. It suits pictures without a palette,
  // which would otherwise start at 54.
  PutLittle(&bmp[14], size, 4);
  PutLittle(&bmp[10], 14 + size, 4);
  return Inserted(bmp, 54, Bytes(size - 40));
}
// A negative side goes through the unsigned cast as its two's complement, so a height of -2 is
// stored as 0xFFFFFFFE. The pixel bytes are left as they were.
Bytes BmpSized(Bytes bmp, std::int32_t width, std::int32_t height) {
  PutLittle(&bmp[18], static_cast<std::uint32_t>(width), 4);
  PutLittle(&bmp[22], static_cast<std::uint32_t>(height), 4);
  return bmp;
}

// `format` selects the decoder a test calls. The header reader gets only the bytes and has to
// recognise the format by itself.
struct Fixture {
  std::string name;
  PictureFormat format;
  Bytes bytes;
};

// Pictures of every kind the decoders' own tests make, each decodable whole.
std::vector<Fixture> Fixtures() {
  // An entry added here must meet two conditions. Its decoder must take it at full size without
  // throwing, and its header must end before its last byte, since one test expects bytes to be
  // left over once the header is known.
  std::vector<Fixture> fixtures = {
      {"baseline JPEG, 4:2:0", PictureFormat::Jpeg, GradientJpeg({})},
      {"progressive JPEG", PictureFormat::Jpeg, GradientJpeg({.progressive = true})},
      {"JPEG, 4:4:4", PictureFormat::Jpeg, GradientJpeg({.lumaH = 1, .lumaV = 1})},
      {"progressive JPEG, 4:2:2, 17 x 9", PictureFormat::Jpeg,
       GradientJpeg({.width = 17, .height = 9, .progressive = true, .lumaH = 2, .lumaV = 1})},
      {"grey JPEG", PictureFormat::Jpeg, GradientJpeg({.width = 40, .height = 30, .components = 1})},
      {"Adobe CMYK JPEG", PictureFormat::Jpeg, GradientJpeg({.width = 40, .height = 30, .components = 4})},
      {"one-pixel JPEG", PictureFormat::Jpeg, GradientJpeg({.width = 1, .height = 1})},
      {"phone photo: EXIF big-endian, a quarter turned", PictureFormat::Jpeg,
       WithApp1(GradientJpeg({.width = 64, .height = 32}), ExifSaying(6))},
      {"EXIF little-endian, mirrored", PictureFormat::Jpeg,
       WithApp1(GradientJpeg({.width = 64, .height = 32}), ExifSaying(2, false))},
      {"EXIF with the orientation only in the thumbnail's IFD", PictureFormat::Jpeg,
       WithApp1(GradientJpeg({}), ExifBlock(false).Bytes({kMake}, {Orientation(8)}))},
      {"a broken EXIF block", PictureFormat::Jpeg, WithApp1(GradientJpeg({}), {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0})},
      {"palette PNG with tRNS", PictureFormat::Png,
       MakePng(
           {.colorType = PNG_COLOR_TYPE_PALETTE, .palette = {{200, 10, 10}, {10, 200, 10}}, .transparency = {255, 0}},
           [](int x, int, int) { return x < 32 ? 0 : 1; })},
      {"16-bit RGBA PNG", PictureFormat::Png, MakePng({.bitDepth = 16}, [](int x, int, int c) { return x * 999 + c; })},
      {"interlaced grey PNG", PictureFormat::Png,
       MakePng({.colorType = PNG_COLOR_TYPE_GRAY, .interlaced = true}, [](int, int y, int) { return y * 5; })},
      {"1-bit interlaced PNG, 9 x 9", PictureFormat::Png,
       MakePng({.width = 9, .height = 9, .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1, .interlaced = true},
               [](int x, int y, int) { return (x + y) % 2; })},
      {"16-bit grey and alpha PNG, 2 x 3", PictureFormat::Png,
       MakePng({.width = 2, .height = 3, .colorType = PNG_COLOR_TYPE_GRAY_ALPHA, .bitDepth = 16},
               [](int x, int y, int c) { return x * 3000 + y * 700 + c; })},
      {"RGB PNG, 67 x 45", PictureFormat::Png,
       MakePng({.width = 67, .height = 45, .colorType = PNG_COLOR_TYPE_RGB},
               [](int x, int y, int c) { return (x * 7 + y * 3 + c) & 0xFF; })},
      {"GIF: a transparent frame on a larger screen, and a second frame", PictureFormat::Gif,
       MakeGif(40, 30,
               {GifFrame{10, 5, 20, 20, false, 1, [](int x, int) { return x < 10 ? 0 : 1; }},
                GifFrame{0, 0, 40, 30, false, -1, [](int, int) { return 2; }}})},
      {"interlaced GIF", PictureFormat::Gif,
       MakeGif(32, 29, {GifFrame{0, 0, 32, 29, true, -1, [](int, int y) { return y % 2 ? 2 : 0; }}})},
      {"GIF of 256 colours", PictureFormat::Gif,
       MakeGif(7, 3, {GifFrame{0, 0, 7, 3, false, -1, [](int x, int y) { return x * 30 + y; }}}, 256)},
      {"GIF whose screen states no size", PictureFormat::Gif,
       MakeGif(0, 0, {GifFrame{10, 5, 20, 20, false, -1, [](int x, int) { return x % 4; }}})},
      {"GIF whose only colour table is the frame's", PictureFormat::Gif,
       WithLocalTableOnly(MakeGif(40, 30, {GifFrame{0, 0, 40, 30, false, -1, [](int x, int) { return x % 4; }}}))},
      {"1-bit BMP", PictureFormat::Bmp,
       MakeBmp({.width = 10, .height = 1, .bits = 1, .palette = {0x000000, 0xFFFFFF}}, {0xA0, 0x40, 0, 0})},
      {"BMP with the core header", PictureFormat::Bmp, CoreBmp(5, 3)},
      {"BMP with a 124-byte info header", PictureFormat::Bmp,
       WithInfoHeaderOf(MakeBmp({.width = 3, .height = 2, .bits = 24}, Bytes(24, 0x40)), 124)},
  };
  // Adds each kind that BmpKinds lists, so a kind added there is covered by the tests that walk
  // the fixtures.
  for (const BmpKind& kind : BmpKinds()) {
    fixtures.push_back({std::string("BMP, ") + kind.name, PictureFormat::Bmp, MakeBmp(kind.shape, kind.pixels)});
  }
  return fixtures;
}

// The header of every fixture is what its decoder gives at full size.
TEST(PictureHeaderTest, StatesWhatTheDecoderGivesAtFullSize) {
  for (const Fixture& fixture : Fixtures()) {
    MemorySource source(fixture.bytes);
    // The empty size asks for the full picture, unlike the {16, 12} used further down. The call
    // stands outside any expectation, so a fixture that throws ends the test at once.
    const DecodedPicture decoded = DecodePixels(fixture.format, source, {}, fixture.name);
    EXPECT_EQ(ReadPictureHeader(fixture.bytes),
              (PictureHeader{fixture.format, decoded.width, decoded.height, decoded.orientation}))
        << fixture.name;
  }
}

// The bytes the reader takes are the header's: any shorter prefix gives
// nothing, the rest of the file is never asked for, and a source that hands
// over one byte at a time gives the same.
TEST(PictureHeaderTest, ReadsTheHeaderToItsEndAndNotAByteFurther) {
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.name);
    const Bytes& bytes = fixture.bytes;
    ByteByByteSource source(bytes);
    const Header whole = ReadPictureHeader(source);
    ASSERT_TRUE(whole);
    // The count at the moment the answer is complete. For a JPEG that is behind the frame header,
    // because the scan header is judged as well and an EXIF block between the two still counts.
    const std::size_t end = source.HandedOut();
    EXPECT_LT(end, bytes.size()) << "the pixels were read";
    // Tries each shorter length, the empty input included. If one of them already gave a header,
    // the bytes after it would have been read without need.
    for (std::size_t cut = 0; cut < end; ++cut) {
      EXPECT_EQ(ReadPictureHeader(Prefix(bytes, cut)), std::nullopt) << "cut at " << cut << " of " << end;
    }
    EXPECT_EQ(ReadPictureHeader(Prefix(bytes, end)), whole);
  }
}

// An `expected` of nullopt means that the reader must state nothing.
struct Case {
  std::string name;
  Bytes bytes;
  Header expected;
};

// Each case is checked twice. Where nullopt is expected, the second check also requires that none
// of the four decoders takes the bytes, so a reader that is stricter than the decoders shows up as
// a failure.
void ExpectEach(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(ReadPictureHeader(c.bytes), c.expected) << c.name;
    ExpectTheDecodersAgree(c.bytes, c.expected, c.name);
  }
}

PictureHeader Jpeg(int width, int height, int orientation = 1) {
  return {PictureFormat::Jpeg, width, height, orientation};
}

// Each case changes one thing in a picture that is otherwise valid, so the expected answer can be
// put down to that change.
TEST(PictureHeaderTest, JpegHeadersCutShortBrokenOrHostile) {
  const Bytes jpeg = GradientJpeg({});  // 64 x 48
  // The sides differ by a factor of two, so a quarter turn shows in the upright size. WithApp1
  // puts its block ahead of earlier ones: in WithApp1(WithApp1(wide, six), three) the reader meets
  // orientation 3 first.
  const Bytes wide = GradientJpeg({.width = 64, .height = 32});
  const auto before = [&](const Bytes& part) { return Inserted(jpeg, FrameAt(jpeg), part); };
  const auto sized = [&](int width, int height) { return JpegClaimingSize(jpeg, width, height); };
  // Offsets added to a marker's position count from its 0xFF. In the frame, 1 is the marker code,
  // 3 the low byte of the length and 9 the component count. In a scan, 3 is the length's low byte,
  // 4 the count and 5 the first component's id. A scan of three components has length 6 + 2 * 3 =
  // 12, so 10 misses one.
  const auto with = [&](std::size_t at, std::uint8_t value) { return Changed(jpeg, at, value); };
  const std::size_t frameAt = FrameAt(jpeg);
  const Bytes frame(jpeg.begin() + static_cast<std::ptrdiff_t>(frameAt),
                    jpeg.begin() + static_cast<std::ptrdiff_t>(AfterFrame(jpeg)));
  // The frame's length, its low byte at 3: 8 and 3 for each of the 3 components.
  ASSERT_EQ(frame[3], 17);
  // Needed for its second scan: a block placed there comes after the point where the reader has
  // its answer.
  const Bytes progressive = GradientJpeg({.progressive = true});
  // The pixel limit is tried on both sides: 16384 x 15258 is 249,987,072 and passes, one row more
  // is 250,003,456 and does not. Lengths below 2, too short to count themselves, are forgiven in
  // comments and APP segments but not in a quantisation table or a restart interval.
  std::vector<Case> cases = {
      {"empty", {}, std::nullopt},
      {"the start marker alone", {0xFF, 0xD8}, std::nullopt},
      {"a byte before the start marker", Inserted(jpeg, 0, {0}), std::nullopt},
      {"an end marker for a start", with(1, 0xD9), std::nullopt},
      {"fill bytes to the end", Inserted(Bytes(2000, 0xFF), 0, {0xFF, 0xD8}), std::nullopt},
      {"fill bytes before a marker", before({0xFF, 0xFF, 0xFF, 0xFF}), Jpeg(64, 48)},
      {"stray bytes and a stuffed zero between segments", before({0x12, 0x34, 0xFF, 0x00, 0x56}), Jpeg(64, 48)},
      {"restart and TEM markers, which stand alone", before({0xFF, 0xD0, 0xFF, 0x01}), Jpeg(64, 48)},
      {"a comment of length 0", before({0xFF, 0xFE, 0, 0}), Jpeg(64, 48)},
      {"an APP2 segment of length 1", before({0xFF, 0xE2, 0, 1}), Jpeg(64, 48)},
      {"an APP1 segment of length 0", before({0xFF, 0xE1, 0, 0}), Jpeg(64, 48)},
      {"a table of length 0", before({0xFF, 0xDB, 0, 0}), std::nullopt},
      {"a restart interval of length 1", before({0xFF, 0xDD, 0, 1}), std::nullopt},
      {"a segment whose length runs past the end", {0xFF, 0xD8, 0xFF, 0xE2, 0x40, 0, 1, 2, 3}, std::nullopt},
      {"a second start marker", before({0xFF, 0xD8}), std::nullopt},
      {"the end marker before the frame", before({0xFF, 0xD9}), std::nullopt},
      {"a scan before the frame", before({0xFF, 0xDA, 0, 2}), std::nullopt},
      {"two frame headers", before(frame), std::nullopt},
      {"a frame header shorter than its fields", with(frameAt + 3, 7), std::nullopt},
      {"a frame header whose length misses a component", with(frameAt + 3, 14), std::nullopt},
      {"a frame header whose length claims a component more", with(frameAt + 3, 20), std::nullopt},
      {"a frame of no components", with(frameAt + 9, 0), std::nullopt},
      {"an extended frame (SOF1)", with(frameAt + 1, 0xC1), Jpeg(64, 48)},
      {"a scan of no components", with(ScanAt(jpeg, 0) + 4, 0), std::nullopt},
      {"a scan of 5 components", with(ScanAt(jpeg, 0) + 4, 5), std::nullopt},
      {"a scan header whose length misses a component", with(ScanAt(jpeg, 0) + 3, 10), std::nullopt},
      {"a scan of a component the frame lacks, which the decoder judges", with(ScanAt(jpeg, 0) + 5, 9),
       Jpeg(64, 48)},
      {"no height", sized(64, 0), std::nullopt},
      {"no width", sized(0, 48), std::nullopt},
      {"a side past 32,768", sized(40000, 10), std::nullopt},
      {"250 million pixels, decoded reduced", sized(16384, 15258), Jpeg(16384, 15258)},
      {"past 250 million pixels", sized(16384, 15259), std::nullopt},
      {"past the coefficients' limit, which the decoder judges", JpegPastTheCoefficientLimit(), Jpeg(10000, 7000)},
      {"orientation only in the thumbnail's IFD", WithApp1(wide, ExifBlock(true).Bytes({kMake}, {Orientation(6)})),
       Jpeg(64, 32)},
      {"two EXIF blocks: the first counts", WithApp1(WithApp1(wide, ExifSaying(6)), ExifSaying(3)), Jpeg(64, 32, 3)},
      {"a broken EXIF block first: as stored", WithApp1(WithApp1(wide, ExifSaying(6)), {'E', 'x', 'i', 'f', 0, 0, 'M'}),
       Jpeg(64, 32)},
      {"an XMP block before the EXIF block",
       WithApp1(WithApp1(wide, ExifSaying(8)), {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0}), Jpeg(64, 32, 8)},
      {"an APP1 too short to be EXIF, then an EXIF block", WithApp1(WithApp1(wide, ExifSaying(5)), {'E', 'x', 'i'}),
       Jpeg(64, 32, 5)},
      {"an EXIF block between the frame and the scan", Inserted(wide, AfterFrame(wide), App1(ExifSaying(7))),
       Jpeg(64, 32, 7)},
      {"an EXIF block after the first scan", Inserted(progressive, ScanAt(progressive, 1), App1(ExifSaying(6))),
       Jpeg(64, 48)},
  };
  // "II" and "MM" are TIFF's marks for little-endian and big-endian. The expected size stays 64 x
  // 32 for each orientation, because the header states the sides as stored.
  for (const bool bigEndian : {false, true}) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      cases.push_back({std::string(bigEndian ? "MM" : "II") + " orientation " + std::to_string(orientation),
                       WithApp1(wide, ExifSaying(orientation, bigEndian)), Jpeg(64, 32, orientation)});
    }
  }
  ExpectEach(cases);
  // Turning is a separate step: with orientation 6 the stored 64 x 32 becomes 32 wide once
  // upright.
  EXPECT_EQ(ReadPictureHeader(WithApp1(wide, ExifSaying(6)))->Upright().width, 32);
}

// Leaves the orientation to PictureHeader's default, as the reader gives a PNG no other, even when
// it carries an eXIf chunk.
PictureHeader Png(int width, int height) { return {PictureFormat::Png, width, height}; }

TEST(PictureHeaderTest, PngHeadersCutShortBrokenOrHostile) {
  const Bytes png = MakePng({}, [](int x, int y, int c) { return (x + y + c) & 0xFF; });  // 64 x 48
  // Byte 4 lies in the eight-byte signature, byte 30 in IHDR's CRC (29 to 32), and byte 40 behind
  // IHDR, where the reader no longer looks.
  Bytes badSignature = png, badCrc = png, badData = png;
  badSignature[4] = '\n';
  badCrc[30] ^= 0x01;
  badData[40] ^= 0x55;
  Bytes longIhdr = png;
  // IHDR's length stands at 8, directly behind the signature, and has to be 13.
  PutBig32(longIhdr.data() + 8, 14);
  // The case of a chunk's first letter matters: a small one, as in "quUx", marks a chunk that may
  // be passed over, a capital one, as in "QUUX", a critical chunk that must be understood. The
  // last byte, changed below, belongs to the CRC.
  Bytes unknownBadCrc = PngChunk("quUx", {1, 2, 3});
  unknownBadCrc.back() ^= 1;
  // A TIFF block saying "a quarter turned", as phones write eXIf.
  const Bytes exif = ExifSaying(6);
  // Positions count within IHDR's fields: 8 is the bit depth, 9 the colour type, 10 the
  // compression, 11 the filter and 12 the interlace method. The CRC is renewed, so the value alone
  // decides.
  const auto field = [&](int at, std::uint8_t value) {
    return WithIhdr(png, [=](std::uint8_t* fields) { fields[at] = value; });
  };
  const auto depthAndType = [&](std::uint8_t depth, std::uint8_t type) {
    return WithIhdr(png, [=](std::uint8_t* fields) { fields[8] = depth, fields[9] = type; });
  };
  // Inserting at 8 puts a chunk before IHDR, at 33 right behind it. 10,000 x 10,000 reaches the
  // limit of 100 million pixels exactly and passes; one row more gives 100,010,000 and nothing is
  // stated.
  ExpectEach({
      {"a signature byte changed", badSignature, std::nullopt},
      {"IHDR's CRC wrong", badCrc, std::nullopt},
      {"IHDR of another length", longIhdr, std::nullopt},
      {"tRNS, which libpng reads, before IHDR", Inserted(png, 8, PngChunk("tRNS", {0, 0, 0, 0, 0, 0})),
       std::nullopt},
      {"gAMA, which the decoder passes over, before IHDR", Inserted(png, 8, PngChunk("gAMA", {0, 0, 0xB1, 0x8F})),
       Png(64, 48)},
      {"a chunk libpng passes over before IHDR", Inserted(png, 8, PngChunk("quUx", {1, 2, 3})), Png(64, 48)},
      {"the same with a wrong CRC, of which libpng only warns", Inserted(png, 8, unknownBadCrc), Png(64, 48)},
      {"a critical chunk before IHDR", Inserted(png, 8, PngChunk("QUUX", {1, 2, 3})), std::nullopt},
      {"a chunk name not of letters before IHDR", Inserted(png, 8, PngChunk("qu1x", {1, 2, 3})), std::nullopt},
      {"the end before IHDR", Inserted(png, 8, PngChunk("IEND", {})), std::nullopt},
      {"broken pixel data, which the decoder judges", badData, Png(64, 48)},
      {"an eXIf chunk: shown as stored", Inserted(png, 33, PngChunk("eXIf", Bytes(exif.begin() + 6, exif.end()))),
       Png(64, 48)},
      {"no width", PngSized(png, 0, 48), std::nullopt},
      {"no height", PngSized(png, 64, 0), std::nullopt},
      {"a side past 32,768", PngSized(png, 40000, 1), std::nullopt},
      {"a width past 31 bits", PngSized(png, 0x80000000u, 1), std::nullopt},
      {"100 million pixels", PngSized(png, 10000, 10000), Png(10000, 10000)},
      {"past 100 million pixels", PngSized(png, 10000, 10001), std::nullopt},
      {"RGB of 4 bits", depthAndType(4, 2), std::nullopt},
      {"a palette of 16 bits", depthAndType(16, 3), std::nullopt},
      {"colour type 5", depthAndType(8, 5), std::nullopt},
      {"grey of 2 bits", depthAndType(2, 0), Png(64, 48)},
      {"compression method 1", field(10, 1), std::nullopt},
      {"filter method 1", field(11, 1), std::nullopt},
      {"interlace method 2", field(12, 2), std::nullopt},
  });
}

PictureHeader Gif(int width, int height) { return {PictureFormat::Gif, width, height}; }

TEST(PictureHeaderTest, GifHeadersCutShortBrokenOrHostile) {
  const Bytes gif = MakeGif(40, 30, {GifFrame{0, 0, 40, 30, false, -1, [](int x, int y) { return (x + y) % 4; }}});
  // These two bytes confirm that the picture has the layout the constants describe. Otherwise the
  // cases would patch unrelated bytes and could pass for the wrong reason.
  ASSERT_EQ(gif[kGifImage], ',');
  ASSERT_EQ(gif[kGifCodeSize], 2);
  const auto with = [&](std::size_t at, std::uint8_t value) { return Changed(gif, at, value); };
  Bytes version87 = gif, unknownVersion = gif;
  version87[4] = '7';
  // Replaces the three version characters at 3 to 5 and keeps "GIF" itself, which is still
  // required.
  std::copy_n("xyz", 3, unknownVersion.begin() + 3);
  // A comment, a looping application block of two sub-blocks, and a graphic control block.
  const Bytes comment = {0x21, 0xFE, 3, 'a', 'b', 'c', 0};
  // Each sub-block begins with its length and a zero ends the chain: 11 bytes of name, then 3
  // bytes, then 1. A reader that expected a single sub-block after the name would lose its place
  // here.
  const Bytes looping =
      Joined({{0x21, 0xFF, 11}, {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, {3, 1, 0, 0, 1, 7, 0}});
  const Bytes control = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
  const Bytes extensions = Joined({comment, looping, control});
  // The flag is cleared and the 12 table bytes are removed, so the image descriptor follows the
  // screen directly. The frame has no table of its own either, which leaves the picture without
  // colours.
  Bytes noTable = gif;
  noTable[kGifScreen + 4] &= 0x7F;
  noTable.erase(noTable.begin() + kGifTable, noTable.begin() + kGifImage);
  // A stated screen wins over its frame: one reaching to 5 + 50 = 55 still gives 40. Where the
  // screen states no width, the frame's right edge counts, 3 + 40 = 43, and without a height its
  // lower edge, 4 + 30 = 34. The same sum, 30000 + 5000 = 35000, exceeds the side limit.
  ExpectEach({
      {"GIF87a", version87, Gif(40, 30)},
      {"a version giflib does not look at", unknownVersion, Gif(40, 30)},
      {"not GIF", with(2, 'X'), std::nullopt},
      {"extensions before the image", Inserted(gif, kGifImage, extensions), Gif(40, 30)},
      {"the trailer before any image", with(kGifImage, ';'), std::nullopt},
      {"an unknown record", with(kGifImage, 0x2D), std::nullopt},
      {"no colour table", noTable, std::nullopt},
      {"a code size giflib refuses", with(kGifCodeSize, 9), std::nullopt},
      {"a frame past the screen: the screen", GifSized(gif, 40, 30, 5, 5, 50, 40), Gif(40, 30)},
      {"a screen of no width: the frame's extent", GifSized(gif, 0, 30, 3, 0, 40, 30), Gif(43, 30)},
      {"a screen of no height: the frame's extent", GifSized(gif, 40, 0, 0, 4, 40, 30), Gif(40, 34)},
      {"a frame of no width", GifSized(gif, 40, 30, 0, 0, 0, 30), std::nullopt},
      {"a frame wider than 32,768 on a small screen", GifSized(gif, 40, 30, 0, 0, 40000, 30), std::nullopt},
      {"a screen past 32,768", GifSized(gif, 40000, 30, 0, 0, 40, 30), std::nullopt},
      {"a frame's extent past 32,768 where the screen states none", GifSized(gif, 0, 30, 30000, 0, 5000, 30),
       std::nullopt},
      {"100 million pixels", GifSized(gif, 10000, 10000, 0, 0, 40, 30), Gif(10000, 10000)},
      {"past 100 million pixels", GifSized(gif, 10000, 10001, 0, 0, 40, 30), std::nullopt},
  });
}

PictureHeader Bmp(int width, int height) { return {PictureFormat::Bmp, width, height}; }

TEST(PictureHeaderTest, BmpHeadersCutShortBrokenOrHostile) {
  // Three pixels of 24 bits are 9 bytes, padded to 12, so two rows need the 24 bytes given.
  const Bytes bmp = MakeBmp({.width = 3, .height = 2, .bits = 24}, Bytes(24, 0x40));
  const auto with = [&](std::size_t at, std::uint8_t value) { return Changed(bmp, at, value); };
  // Changes only the stated size, while WithInfoHeaderOf also adds the bytes and moves the pixels.
  // It serves the sizes that are refused outright: 13, 39 and 125.
  const auto infoSize = [&](std::uint32_t size) {
    Bytes changed = bmp;
    PutLittle(&changed[14], size, 4);
    return changed;
  };
  // A negative height means rows from the top down and is stated as positive, -2 as 2. INT32_MIN
  // has no positive counterpart in 32 bits, so negating it would overflow, and it must be refused
  // before that.
  ExpectEach({
      {"not BMP", with(1, 'A'), std::nullopt},
      {"top-down: a negative height", BmpSized(bmp, 3, -2), Bmp(3, 2)},
      {"a core header past 32,768 wide", CoreBmp(40000, 2), std::nullopt},
      {"a core header of 1 x 1", CoreBmp(1, 1), Bmp(1, 1)},
      {"an info header of 39 bytes", infoSize(39), std::nullopt},
      {"an info header of 125 bytes", infoSize(125), std::nullopt},
      {"an info header of 13 bytes", infoSize(13), std::nullopt},
      {"an info header of 64 bytes", WithInfoHeaderOf(bmp, 64), Bmp(3, 2)},
      {"no width", BmpSized(bmp, 0, 2), std::nullopt},
      {"a negative width", BmpSized(bmp, -3, 2), std::nullopt},
      {"no height", BmpSized(bmp, 3, 0), std::nullopt},
      {"the most negative height", BmpSized(bmp, 3, INT32_MIN), std::nullopt},
      {"a side past 32,768", BmpSized(bmp, 40000, 1), std::nullopt},
      {"past 100 million pixels, top-down", BmpSized(bmp, 20000, -20000), std::nullopt},
      {"10,000 x 10,000 in 1,080 bytes of RLE8", MakeHugeRleBmp(), Bmp(10000, 10000)},
  });
}

// A picture whose decoder refuses it from its header alone has no shape: the
// reader states no size for it, and the decoder indeed refuses it.
TEST(PictureHeaderTest, APictureTheDecoderRefusesByItsHeaderHasNone) {
  const Bytes jpeg = GradientJpeg({});
  const std::size_t frameAt = FrameAt(jpeg);
  // Offsets here count from the frame's marker, not from the start of the file.
  const auto frameWith = [&](std::size_t at, std::uint8_t value) { return Changed(jpeg, frameAt + at, value); };
  // The frame header: marker, length, precision at 4, the components' sampling at 11, 14 and 17.
  ASSERT_EQ(jpeg[frameAt + 4], 8);
  // The high half of a sampling byte is the horizontal factor and the low half the vertical one:
  // 0x22 is 2 x 2, 0x11 is 1 x 1.
  ASSERT_EQ(jpeg[frameAt + 11], 0x22);
  ASSERT_EQ(jpeg[frameAt + 14], 0x11);
  // Two components: the frame's length and count changed, the third component dropped.
  Bytes twoComponents = frameWith(3, 14);
  twoComponents[frameAt + 9] = 2;
  // Components take three bytes each from 10 on, so the third is 16 to 18. With the length set to
  // 8 + 2 * 3 = 14 the frame ends at 2 + 14 = 16, exactly where the cut begins.
  twoComponents.erase(twoComponents.begin() + static_cast<std::ptrdiff_t>(frameAt + 16),
                      twoComponents.begin() + static_cast<std::ptrdiff_t>(frameAt + 19));
  // Sampling factors go from 1 to 4, which rules out 5 and 0. Factors of 3 and 2 side by side give
  // a ratio of 1.5, not a whole number. 0x44 gives 4 * 4 + 1 + 1 = 18 blocks, above the 10 that
  // JPEG allows in one unit of a scan.
  std::vector<Fixture> refused = {
      {"a 12-bit JPEG", PictureFormat::Jpeg, frameWith(4, 12)},
      {"a 16-bit JPEG", PictureFormat::Jpeg, frameWith(4, 16)},
      {"a JPEG of two components", PictureFormat::Jpeg, twoComponents},
      {"a JPEG sampled 5 x 2", PictureFormat::Jpeg, frameWith(11, 0x52)},
      {"a JPEG sampled 0 x 2", PictureFormat::Jpeg, frameWith(11, 0x02)},
      {"a JPEG sampled 3 x 1 beside 2 x 1: fractional", PictureFormat::Jpeg,
       Changed(frameWith(11, 0x31), frameAt + 14, 0x21)},
      {"a JPEG of 18 blocks in a unit of its scan", PictureFormat::Jpeg, frameWith(11, 0x44)},
      {"a BMP of 2 bits a pixel", PictureFormat::Bmp,
       MakeBmp({.width = 4, .height = 2, .bits = 2, .palette = {0, 0xFFFFFF, 0x808080, 0x404040}}, Bytes(8, 0x1B))},
      {"a BMP of 64 bits a pixel", PictureFormat::Bmp, MakeBmp({.width = 2, .height = 2, .bits = 64}, Bytes(32, 0x40))},
      {"a BMP holding a JPEG", PictureFormat::Bmp,
       MakeBmp({.width = 64, .height = 48, .bits = 0, .compression = 4}, jpeg)},
      {"a BMP holding a PNG", PictureFormat::Bmp,
       MakeBmp({.width = 64, .height = 48, .bits = 0, .compression = 5},
               MakePng({}, [](int x, int, int) { return x; }))},
      {"an RLE24 BMP", PictureFormat::Bmp, MakeBmp({.width = 2, .height = 2, .bits = 24, .compression = 4}, {0, 1})},
      {"a 16-bit BMP of RLE8", PictureFormat::Bmp, MakeBmp({.width = 2, .height = 2, .bits = 16, .compression = 1}, {0, 1})},
      {"a top-down RLE8 BMP", PictureFormat::Bmp,
       MakeBmp({.width = 4, .height = -4, .bits = 8, .compression = 1, .palette = kBmpPalette}, {0, 1})},
      {"a top-down RLE4 BMP", PictureFormat::Bmp,
       MakeBmp({.width = 4, .height = -4, .bits = 4, .compression = 2, .palette = kBmpPalette}, {0, 1})},
  };
  // These markers stand for lossless and differential frames. 0xC4, 0xC8 and 0xCC do not belong in
  // the row, as JPEG does not use them for frame headers. The marker appears in decimal in the
  // case's name, 0xC3 as 195.
  for (const std::uint8_t marker : {0xC3, 0xC5, 0xC6, 0xC7, 0xCB, 0xCD, 0xCE, 0xCF}) {
    refused.push_back({"a JPEG frame of marker " + std::to_string(marker), PictureFormat::Jpeg, frameWith(1, marker)});
  }
  for (const Fixture& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadPictureHeader(c.bytes), std::nullopt);
    MemorySource source(c.bytes);
    EXPECT_THROW(DecodePixels(c.format, source, {}, c.name), QuorvaneError);
    // A fresh source, because the first attempt has already read from the other one. The refusal
    // has to hold for a reduced decode as well, which may take a different path from the full one.
    MemorySource reduced(c.bytes);
    EXPECT_THROW(DecodePixels(c.format, reduced, {16, 12}, c.name), QuorvaneError);
  }
}

// An icon gives no header here although PrintTo has a name for the format. ExpectEach also
// requires the four decoders to refuse each of these files.
TEST(PictureHeaderTest, OtherFilesHaveNoHeader) {
  ExpectEach({
      {"an icon", {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0}, std::nullopt},
      {"a zip", {'P', 'K', 3, 4, 20, 0, 0, 0}, std::nullopt},
      {"text", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, std::nullopt},
      {"one byte", {0xFF}, std::nullopt},
  });
}

// However a header runs on, the reader stops by its bounds: the bytes it
// reads, or the segments it passes over unread.
TEST(PictureHeaderTest, AnEndlessHeaderIsReadNoFurtherThanTheBound) {
  // A screen of 4 x 4 whose flags are 0, so no colour table follows and the repeated pattern
  // starts where the next record is expected.
  const Bytes screen = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0, 0, 0};
  // One full sub-block: its length, 255, and then 255 letters. Repeated, it is a comment whose
  // closing zero never comes.
  Bytes commentBlock(256, 'a');
  commentBlock[0] = 255;
  const struct {
    const char* name;
    Bytes start, pattern;
    bool bySegments;  // else by the bytes read
  } streams[] = {
      {"JPEG of fill bytes", {0xFF, 0xD8}, {0xFF}, false},
      {"JPEG of stray bytes", {0xFF, 0xD8}, {0x42}, false},
      {"JPEG of stuffed zeros", {0xFF, 0xD8}, {0xFF, 0x00}, false},
      {"JPEG of restart markers", {0xFF, 0xD8}, {0xFF, 0xD0}, false},
      {"JPEG of comments of length 0", {0xFF, 0xD8}, {0xFF, 0xFE, 0, 0}, false},
      {"JPEG of APP segments", {0xFF, 0xD8}, JpegSegment(0xE2, Bytes(65533, 0x20)), true},
      {"GIF of extensions", screen, {0x21, 0xFE, 0}, false},
      {"GIF of one comment's blocks", Inserted(screen, screen.size(), {0x21, 0xFE}), commentBlock, true},
  };
  // None of these streams signals an end, so a reader without bounds would never return from the
  // call below.
  for (const auto& stream : streams) {
    SCOPED_TRACE(stream.name);
    EndlessSource source(stream.start, stream.pattern);
    EXPECT_EQ(ReadPictureHeader(source), std::nullopt);
    EXPECT_LE(source.HandedOut(), kMaxPictureHeaderBytes);
    if (stream.bySegments) {
      // Exact, not just an upper limit: the reader makes one Skip call for each segment and gives
      // up when the permitted number is reached.
      EXPECT_EQ(source.Skips(), kMaxPictureHeaderSegments);
      // Eight bytes a segment leave room for the marker and the length but not for the contents,
      // so reading the data in place of skipping it would fail here.
      EXPECT_LE(source.HandedOut(), kMaxPictureHeaderSegments * 8);
    } else {
      // The lower limit shows that the reader came within 64 KiB of its bound and did not give up
      // early for another reason.
      EXPECT_GT(source.HandedOut(), kMaxPictureHeaderBytes - 65536);
    }
  }
}

// A JPEG's frame after megabytes of APP segments (ICC profiles, Photoshop's
// extended XMP) is found as the decoder finds it, from memory and from a
// file, with the segments passed over unread: only their markers and
// lengths, the frame and the EXIF block are read.
TEST(PictureHeaderTest, AJpegFrameAfterMegabytesOfMetadataIsFoundWithoutReadingThem) {
  const Bytes jpeg = WithApp1(GradientJpeg({.width = 64, .height = 32}), ExifSaying(6));
  // The largest segment possible: 65,533 bytes of data and the length's own two make 65,535, the
  // most that 16 bits can hold. With the marker it takes 65,537 bytes.
  const Bytes segment = JpegSegment(0xE2, Bytes(65533, 0x20));
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "quorvane-long-metadata.jpg";
  for (const int count : {10, 33}) {  // 640 KiB, 2.1 MiB
    SCOPED_TRACE(std::to_string(count) + " segments of 64 KiB");
    Bytes bytes = jpeg;
    // Offset 2 is right behind the start marker, so the segments come before both the EXIF block
    // and the frame.
    for (int i = 0; i < count; ++i) bytes = Inserted(bytes, 2, segment);
    // Ten segments are 655,370 bytes, above the 614,400 required here. This makes sure that the
    // frame really lies behind them before the bytes read are counted.
    ASSERT_GT(FrameAt(bytes), std::size_t{600} << 10);
    const DecodedPicture decoded = DecodeJpeg(bytes, {}, "long.jpg");
    const PictureHeader expected{PictureFormat::Jpeg, decoded.width, decoded.height, decoded.orientation};
    // Checks the decoder's own answer against known values first, so that reader and decoder
    // cannot agree on a wrong one.
    ASSERT_EQ(expected, Jpeg(64, 32, 6));
    // Used here as a counter: the whole file is the start, with zeros behind it, and skipped
    // segments are left out of HandedOut.
    EndlessSource counted(bytes, {0});
    EXPECT_EQ(ReadPictureHeader(counted), expected);
    EXPECT_LT(counted.HandedOut(), 4096u) << "bytes read";
    // The stream is a temporary, destroyed at the end of the statement. That flushes and closes
    // the file before it is read on the next line.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(ReadPictureHeaderFromFile(file.string()), expected);
    // Cut short within the segments passed over: the end is found at the next read.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() / 2));
    // Half the file ends among the inserted segments, ahead of the frame. File and memory must
    // both report nothing, though passing over a segment may not reveal by itself that the data
    // has run out.
    EXPECT_EQ(ReadPictureHeaderFromFile(file.string()), std::nullopt) << "cut short";
    EXPECT_EQ(ReadPictureHeader(Prefix(bytes, bytes.size() / 2)), std::nullopt) << "cut short";
  }
  std::filesystem::remove(file);
}

TEST(PictureHeaderTest, FromAFileAsFromItsBytes) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorvane-picture-header";
  std::filesystem::create_directories(folder);
  const std::vector<Fixture> fixtures = Fixtures();
  for (std::size_t i = 0; i < fixtures.size(); ++i) {
    // The names have no extension, so the format can only come from the contents.
    const std::filesystem::path file = folder / ("picture" + std::to_string(i));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(fixtures[i].bytes.data()),
               static_cast<std::streamsize>(fixtures[i].bytes.size()));
    EXPECT_EQ(ReadPictureHeaderFromFile(file.string()), ReadPictureHeader(fixtures[i].bytes)) << fixtures[i].name;
  }
  // A missing file, like the folder below, must give nullopt; an exception would fail the test.
  EXPECT_EQ(ReadPictureHeaderFromFile((folder / "missing.jpg").string()), std::nullopt);
  EXPECT_EQ(ReadPictureHeaderFromFile(folder.string()), std::nullopt) << "a folder";
  std::filesystem::remove_all(folder);
}

}  // namespace
