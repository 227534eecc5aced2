/*
 * Checks JPEG decoding, from small valid pictures to damaged files and headers that claim hundreds
 * of megapixels, and then the choice of a decoder by file name and content. The JPEG tests build
 * bytes with the fixtures, pass them to DecodeJpeg with a target box, and compare the size and
 * sample pixels or the text of the refusal. Oversized pictures are tiny files whose frame header
 * is patched, so no huge picture is made. The last test needs real files, which it writes to a
 * temporary folder and removes at its end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <jpeglib.h>

#include "PictureFixtures.h"
#include "picture/DecodedPicture.h"

namespace {

struct Rgb {
  int r, g, b;
};

// Left half red, right half blue, in RGB.
std::vector<int> Halves(int x, int, int width) { return x < width / 2 ? std::vector<int>{220, 20, 20} : std::vector<int>{20, 20, 220}; }

// JPEG is lossy, so a channel may be off by up to 12. PixelAt gives red, green and blue first; its
// fourth value is not compared here.
void ExpectNear(std::array<int, 4> actual, Rgb expected) {
  EXPECT_NEAR(actual[0], expected.r, 12);
  EXPECT_NEAR(actual[1], expected.g, 12);
  EXPECT_NEAR(actual[2], expected.b, 12);
}

TEST(JpegDecodeTest, DecodesTheKindsAPhotoComesIn) {
  const auto halves = [](int x, int y) { return Halves(x, y, 64); };
  for (const bool progressive : {false, true}) {
    const auto picture = DecodeJpeg(MakeJpeg(64, 48, 3, progressive, halves), {}, "colour.jpg");
    // Fatal checks, because the pixel reads below rely on this size. The buffer is 4 bytes a pixel
    // with no row padding: 64 x 48 x 4 = 12288 bytes.
    ASSERT_EQ(picture.width, 64);
    ASSERT_EQ(picture.height, 48);
    ASSERT_EQ(picture.bgra.size(), 64u * 48u * 4u);
    // Both samples lie 24 pixels from the seam at x = 32, out of reach of the blur that coding
    // leaves along the edge.
    ExpectNear(PixelAt(picture, 8, 24), {220, 20, 20});
    ExpectNear(PixelAt(picture, 56, 24), {20, 20, 220});
    // Byte 3 is the first pixel's alpha: a JPEG has none of its own, so the decoder has to fill in
    // opaque.
    EXPECT_EQ(picture.bgra[3], 255);
  }
  const auto grey = DecodeJpeg(MakeJpeg(40, 30, 1, false, [](int, int) { return std::vector<int>{90}; }), {}, "g.jpg");
  ExpectNear(PixelAt(grey, 20, 15), {90, 90, 90});
  // Inverted CMYK: full C' (no cyan), no M' (all magenta), full Y', full K' (no black): magenta.
  const auto cmyk =
      DecodeJpeg(MakeJpeg(40, 30, 4, false, [](int, int) { return std::vector<int>{255, 0, 255, 255}; }), {}, "c.jpg");
  ExpectNear(PixelAt(cmyk, 20, 15), {255, 0, 255});
}

// A camera picture is decoded at the smallest eighth that fits the box: the
// side with the larger ratio to the box decides, and still covers its side.
TEST(JpegDecodeTest, ReducesToTheSmallestScaleThatFitsTheBox) {
  const auto halves = [](int x, int y) { return Halves(x, y, 1600); };
  const auto bytes = MakeJpeg(1600, 1000, 3, false, halves);
  struct Case {
    TargetSize box;
    int width, height;
  };
  // The box 384 x 240 needs 2/8 (400 x 250), as 1/8 is only 200 wide. For 201 x 100 the height has
  // the larger ratio (10 against 7.96), so 1/8 is enough although 200 is less than 201. For 799 x
  // 300 the height decides again: 2/8 gives 250, too low, and 3/8 gives 375. An empty box asks for
  // full size.
  for (const Case& c : {Case{{384, 240}, 400, 250}, Case{{200, 125}, 200, 125}, Case{{201, 100}, 200, 125},
                        Case{{1600, 1000}, 1600, 1000}, Case{{3000, 10}, 200, 125}, Case{{10, 3000}, 200, 125},
                        Case{{799, 300}, 600, 375}, Case{{}, 1600, 1000}}) {
    const auto picture = DecodeJpeg(bytes, c.box, "big.jpg");
    EXPECT_EQ(picture.width, c.width) << c.box.width << "x" << c.box.height;
    EXPECT_EQ(picture.height, c.height);
    // An eighth of the width is well inside the red half at each scale, such as x = 25 with the
    // seam at 100.
    ExpectNear(PixelAt(picture, picture.width / 8, picture.height / 2), {220, 20, 20});
  }
}

TEST(JpegDecodeTest, RefusesWhatIsBrokenOrTooLarge) {
  const auto good = MakeJpeg(64, 48, 3, false, [](int x, int y) { return Halves(x, y, 64); });
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> broken = {
      {"empty", {}},
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
      {"not a JPEG", std::vector<std::uint8_t>(good.size(), 0x42)},
  };
  auto scrambled = good;
  // Puts 0xFF, the byte that begins a marker, at every seventh place of the second half. The last
  // two bytes are left alone, so the file still ends with its end marker and only what comes
  // before is damaged.
  for (std::size_t i = good.size() / 2; i < good.size() - 2; i += 7) scrambled[i] = 0xFF;
  broken.emplace_back("scrambled scan", scrambled);
  for (const auto& [what, bytes] : broken) {
    EXPECT_THROW(DecodeJpeg(bytes, {384, 240}, "D:\\Pics\\bad.jpg"), QuorvaneError) << what;
  }
  // The frame header (SOF0) claims a size that libjpeg itself would read:
  // one side too long, or each side allowed and too many pixels in all.
  for (const auto& [width, height] : {std::pair{40000, 40000}, std::pair{20000, 20000}}) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    auto huge = good;
    // After the two marker bytes come a two-byte length and one byte of precision, so the height
    // is at +5 and the width at +7, high byte first: 40000 is stored as 0x9C, 0x40. The loop's
    // bound keeps i + 8 inside the buffer.
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
      if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
        huge[i + 5] = static_cast<std::uint8_t>(height >> 8);
        huge[i + 6] = static_cast<std::uint8_t>(height & 0xFF);
        huge[i + 7] = static_cast<std::uint8_t>(width >> 8);
        huge[i + 8] = static_cast<std::uint8_t>(width & 0xFF);
        break;
      }
    }
    // Caught by hand instead of with EXPECT_THROW, because the whole message is compared,
    // including the claimed size.
    try {
      DecodeJpeg(huge, {384, 240}, "D:\\Pics\\huge.jpg");
      ADD_FAILURE() << "a " << size << " header was decoded";
    } catch (const QuorvaneError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot load D:\\Pics\\huge.jpg: the picture is too large (" + size + " pixels)");
    }
  }
}

// Phones' photos pass in every sampling: one scan (baseline) up to 250 million
// pixels when reduced, several scans (progressive) up to the coefficients'
// limit, counted at each component's own sampling. Past them, the refusal
// says the picture is too large and why, before anything is allocated.
TEST(JpegDecodeTest, TakesPhonesLargestPhotosAndRefusesLargerOnesAsTooLarge) {
  const std::string tooLarge = "Cannot load D:\\Pics\\big.jpg: the picture is too large (";
  // This refusal is the good outcome for a size that is allowed: the claim passed the size checks,
  // and decoding failed only later, when the data of a 16 x 16 picture ran out.
  const std::string unreadable = "Cannot load D:\\Pics\\big.jpg: not a readable JPEG picture (";
  struct Case {
    const char* what;
    JpegShape shape;  // as made, 16 x 16
    int width, height;  // as claimed
    TargetSize target;
    std::string refusal;  // how the message begins
  };
  const JpegShape baseline{.width = 16, .height = 16};
  // Progressive coefficients take 2 bytes each. At 4:4:4 a pixel has three, so 10000 x 7000 needs
  // 420,000,000 bytes, or 401 MiB, while 9248 x 6936 needs 368 MiB and passes the 384 MiB limit.
  const JpegShape progressive444{.width = 16, .height = 16, .progressive = true, .lumaH = 1, .lumaV = 1};
  const JpegShape progressive422{.width = 16, .height = 16, .progressive = true, .lumaH = 2, .lumaV = 1};
  // No luma factors are given, so the fixture's defaults apply, which are 4:2:0 here. The two
  // colour components then add half of the luma's coefficients: 16320 x 12240 needs 3 bytes a
  // pixel, 572 MiB. Grey at the same size needs 2 bytes a pixel, 382 MiB, and just passes.
  const JpegShape progressive420{.width = 16, .height = 16, .progressive = true};
  const JpegShape progressiveGrey{.width = 16, .height = 16, .components = 1, .progressive = true};
  // The baseline rows sit on both sides of two limits. 16384 x 15258 is 249,987,072 pixels, and
  // one more row passes 250 million. The decoded result has its own limit of 100 million: a box
  // 12000 wide needs 6/8, since 5/8 gives 10200, and 12240 x 9180 is 112 million, while 4/8 gives
  // 8160 x 6120, about 50 million.
  const Case cases[] = {
      {"200 MP baseline, reduced", baseline, 16320, 12240, {384, 240}, unreadable},
      {"200 MP baseline, 4:4:4", {.width = 16, .height = 16, .lumaH = 1, .lumaV = 1}, 16320, 12240, {3840, 2160},
       unreadable},
      {"250 MP baseline", baseline, 16384, 15258, {384, 240}, unreadable},
      {"past 250 MP", baseline, 16384, 15259, {384, 240}, tooLarge + "16384 x 15259 pixels)"},
      {"200 MP at full size", baseline, 16320, 12240, {},
       tooLarge + "16320 x 12240 pixels): decoded at 16320 x 12240, it would hold more than 100 million pixels"},
      {"200 MP for a box that takes 6/8 of it", baseline, 16320, 12240, {12000, 9000},
       tooLarge + "16320 x 12240 pixels): decoded at 12240 x 9180, it would hold more than 100 million pixels"},
      {"200 MP for a box that takes 4/8 of it", baseline, 16320, 12240, {8000, 6000}, unreadable},
      {"48 MP progressive 4:4:4", progressive444, 8000, 6000, {384, 240}, unreadable},
      {"64 MP progressive 4:4:4", progressive444, 9248, 6936, {384, 240}, unreadable},
      {"70 MP progressive 4:4:4", progressive444, 10000, 7000, {384, 240},
       tooLarge + "10000 x 7000 pixels): as a progressive JPEG it needs 401 MiB to decode, more than the 384 MiB "
                  "allowed"},
      {"70 MP progressive 4:2:2", progressive422, 10000, 7000, {384, 240}, unreadable},
      {"100 MP progressive 4:2:0", progressive420, 12000, 8400, {384, 240}, unreadable},
      {"200 MP progressive 4:2:0", progressive420, 16320, 12240, {384, 240},
       tooLarge + "16320 x 12240 pixels): as a progressive JPEG it needs 572 MiB to decode, more than the 384 MiB "
                  "allowed"},
      {"200 MP progressive grey", progressiveGrey, 16320, 12240, {384, 240}, unreadable},
  };
  for (const Case& c : cases) {
    const auto made = MakeJpegRows(c.shape, [&](int y, JSAMPLE* row) {
      for (int i = 0; i < c.shape.width * c.shape.components; ++i) row[i] = static_cast<JSAMPLE>(i * 13 + y * 7);
    });
    const auto claiming = JpegClaimingSize(made, c.width, c.height);
    // Empty bytes would be refused too, so without this check a case could pass with no size
    // tested.
    ASSERT_FALSE(claiming.empty()) << c.what << ": no frame header";
    try {
      DecodeJpeg(claiming, c.target, "D:\\Pics\\big.jpg");
      ADD_FAILURE() << c.what << ": decoded";
    } catch (const QuorvaneError& error) {
      const std::string text = error.what();
      // What follows the prefix is the decoder's own reason, so just the beginning is compared; a
      // size refusal must match in full.
      if (c.refusal == unreadable) {
        EXPECT_EQ(text.rfind(unreadable, 0), 0u) << c.what << ": " << text;
        // libjpeg speaks of a backing store when its memory limit would make it spill to disk.
        // Seeing that here would mean that an allowed size had run into the memory limit.
        EXPECT_EQ(text.find("Backing store"), std::string::npos) << c.what << ": " << text;
      } else {
        EXPECT_EQ(text, c.refusal) << c.what;
      }
    }
  }
}

TEST(PictureFormatTest, ExtensionsChooseTheDecoder) {
  EXPECT_EQ(FormatForExtension("D:\\Pics\\IMG_0001.JPG"), PictureFormat::Jpeg);
  EXPECT_EQ(FormatForExtension("a.Jpeg"), PictureFormat::Jpeg);
  EXPECT_EQ(FormatForExtension("a.PNG"), PictureFormat::Png);
  EXPECT_EQ(FormatForExtension("a.gif"), PictureFormat::Gif);
  EXPECT_EQ(FormatForExtension("a.bmp"), PictureFormat::Bmp);
  EXPECT_EQ(FormatForExtension("a.ICO"), PictureFormat::Icon);
  EXPECT_EQ(FormatForExtension("a.wmf"), PictureFormat::Wmf);
  EXPECT_EQ(FormatForExtension("a.EMF"), PictureFormat::Emf);
  // Only the text after the last dot of the file name counts: "a.jpg.txt" is a txt, and a dot in a
  // folder's name gives the file no extension.
  for (const char* refused : {"a.jpe", "a.tif", "a", "D:\\x.jpg\\noext", "a.jpg.txt", "a."}) {
    EXPECT_EQ(FormatForExtension(refused), std::nullopt) << refused;
  }
}

// Among the names taken, the content chooses the decoder where it starts as
// one of the four decoded formats: a PNG renamed .jpg is a PNG. A name not
// taken is refused whatever the content, and a file of no known signature
// keeps its name's format.
TEST(PictureFormatTest, TheContentChoosesTheDecoderAmongTheNamesTaken) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorvane-format-to-decode";
  std::filesystem::create_directories(folder);
  const auto png = MakePng({}, [](int x, int, int) { return x; });
  // One 24-bit pixel is 3 bytes, and BMP rows are padded to a multiple of 4, hence the trailing 0.
  const auto bmp = MakeBmp({.width = 1, .height = 1, .bits = 24}, {1, 2, 3, 0});
  const std::vector<std::uint8_t> text{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<PictureFormat> format;  // nothing: refused
  } cases[] = {
      {"renamed.jpg", png, PictureFormat::Png},
      {"renamed.GIF", bmp, PictureFormat::Bmp},
      {"renamed.ico", png, PictureFormat::Png},
      {"text.jpg", text, PictureFormat::Jpeg},
      {"text.png", text, PictureFormat::Png},
      {"one byte.bmp", {0x89}, PictureFormat::Bmp},
      {"renamed.jpe", png, std::nullopt},
      {"renamed.tif", png, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder / c.name).string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before FormatToDecode opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    // Leaves the loop body here, since an empty optional must not be dereferenced below.
    if (!c.format) {
      EXPECT_THROW(FormatToDecode(path), QuorvaneError);
      continue;
    }
    EXPECT_EQ(FormatToDecode(path), *c.format);
  }
  const std::string renamed = (folder / "renamed.jpg").string();
  // Uses the file the loop left behind. 64 is the width of the fixture's default PNG, so the
  // chosen decoder really reads the content behind the .jpg name.
  EXPECT_EQ(DecodePixelsFromFile(FormatToDecode(renamed), renamed, {}).width, 64);
  // A file that cannot be opened does not throw here; its name alone gives the format.
  EXPECT_EQ(FormatToDecode((folder / "missing.png").string()), PictureFormat::Png) << "left to the decoder";
  std::filesystem::remove_all(folder);
}

}  // namespace
