/*
 * Builds small pictures in several formats, has TPicture load them and checks the colours it
 * draws. The Make helpers return the bytes or write the file, the tests put them under the scratch
 * folder, and DrawnAt renders the loaded picture into a memory bitmap to read one pixel back. Near
 * then compares that pixel with the painted colour. A second test loads one good picture and
 * confirms that failed loads throw and leave it drawable.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PictureFixtures.h"
#include "ScopeExit.h"
#include "TestSupport.h"
#include "ui/Picture.h"

namespace {

// Differs by more than 12 in some channel from every painted colour and from the zeroed bitmap, so
// Near can tell a background pixel from a picture pixel or an untouched one.
constexpr COLORREF kBackground = RGB(10, 20, 30);

// Draws the picture into a 40 x 30 box of a memory bitmap and gives the colour at (x, y).
COLORREF DrawnAt(const TPicture& picture, int x, int y) {
  const HDC screen = ::GetDC(nullptr);
  const HDC dc = ::CreateCompatibleDC(screen);
  const ScopeExit release([&] {
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
  });
  BITMAPINFO info{};
  // The negative height makes the rows run top-down, so row y starts at y * 40 * 4 bytes; with a
  // positive height the tests would read the mirrored row.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -30, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const UniqueGdiObject bitmap(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // The old object goes back into the DC before returning, because a bitmap still selected cannot
  // be deleted. Locals are destroyed in reverse order, so the bitmap goes before the DC.
  const HGDIOBJ old = ::SelectObject(dc, bitmap.get());
  const RECT box{0, 0, 40, 30};
  picture.Draw(dc, box, kBackground);
  ::GdiFlush();
  // GDI may batch its drawing, hence the flush before the bits are read directly. Pixels are
  // stored blue, green, red: (20, 15) is at byte (15 * 40 + 20) * 4 = 2480, with red at 2482.
  const auto* pixel = static_cast<const std::uint8_t*>(bits) + (y * 40 + x) * 4;
  const COLORREF color = RGB(pixel[2], pixel[1], pixel[0]);
  ::SelectObject(dc, old);
  return color;
}

bool Near(COLORREF a, COLORREF b) {
  // The channels are bytes promoted to int, so a difference can go negative without wrapping. The
  // margin of 12 absorbs JPEG loss and scaling.
  return std::abs(GetRValue(a) - GetRValue(b)) <= 12 && std::abs(GetGValue(a) - GetGValue(b)) <= 12 &&
         std::abs(GetBValue(a) - GetBValue(b)) <= 12;
}

// Takes an explicit size so that zero bytes survive and a caller can write just the front part of
// a buffer.
void Write(const std::string& path, const void* data, std::size_t size) {
  WriteFileBytes(path, std::string(static_cast<const char*>(data), size));
}

class PictureTest : public testing::Test {
 protected:
  const std::string scratch_ = ScratchFolder("picture");
};

std::string MakeBitmapFile() {
  // 4 x 2, 24 bits, bottom-up rows padded to 4 bytes: all green.
  const int width = 4, height = 2, stride = 12;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{sizeof info, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  // 14 + 40 header bytes put the pixels at 54, and two rows of 12 make 78 in all. Four pixels of 3
  // bytes already fill a row of 12, so no padding is added.
  file.bfSize = file.bfOffBits + stride * height;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  // The length 3 is needed: the first byte is zero, and without it the string would be empty.
  for (int i = 0; i < width * height; ++i) bytes += std::string("\x00\xC8\x00", 3);
  return bytes;
}

// An icon whose one image is a 32-bit PNG (Wine swaps the colours of palette ones).
std::string MakeIconFile() {
  const auto png = MakePng({.width = 16, .height = 16}, [](int, int, int c) { return std::array{0, 0, 200, 255}[c]; });
  std::string bytes("\0\0\1\0\1\0", 6);
  // The image starts after 6 bytes of header and one 16-byte entry (8 + 4 + 4), which gives 22.
  const std::uint32_t size = static_cast<std::uint32_t>(png.size()), offset = 22;
  bytes += std::string("\x10\x10\0\0\1\0\x20\0", 8);
  bytes.append(reinterpret_cast<const char*>(&size), 4);
  bytes.append(reinterpret_cast<const char*>(&offset), 4);
  bytes.append(png.begin(), png.end());
  return bytes;
}

void PaintRed(HDC dc, int width, int height) {
  const UniqueGdiObject brush(::CreateSolidBrush(RGB(200, 0, 0)));
  const RECT all{0, 0, width, height};
  ::FillRect(dc, &all, static_cast<HBRUSH>(brush.get()));
}

void MakeEnhancedMetafile(const std::string& path) {
  // The frame is 10 mm square, about 37.8 pixels at 96 dpi, so the 38-pixel square painted below
  // covers it.
  const RECT frame{0, 0, 1000, 1000};  // 0.01 mm
  const HDC dc = ::CreateEnhMetaFileA(nullptr, path.c_str(), &frame, nullptr);
  PaintRed(dc, 38, 38);
  ::DeleteEnhMetaFile(::CloseEnhMetaFile(dc));
}

// A placeable Windows metafile: the 22-byte Aldus header, then the metafile.
void MakeWindowsMetafile(const std::string& path) {
  const HDC dc = ::CreateMetaFileA(nullptr);
  ::SetMapMode(dc, MM_ANISOTROPIC);
  ::SetWindowExtEx(dc, 100, 100, nullptr);
  PaintRed(dc, 100, 100);
  const HMETAFILE metafile = ::CloseMetaFile(dc);
  // The first call, with no buffer, only returns the size; the second fills the string.
  std::string bits(::GetMetaFileBitsEx(metafile, 0, nullptr), '\0');
  ::GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data());
  ::DeleteMetaFile(metafile);
  std::uint16_t header[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 100, 1440, 0, 0, 0};
  // The last word is the XOR of the ten before it and must start at zero. Here the two 100s cancel
  // out, leaving 0xCDD7 ^ 0x9AC6 ^ 1440 = 0x52B1.
  for (int i = 0; i < 10; ++i) header[10] ^= header[i];
  Write(path, header, sizeof header);
  WriteFileBytes(path, ReadFileBytes(path) + bits);
}

TEST_F(PictureTest, EveryFormatLoadsAndFillsTheBox) {
  const auto jpeg = MakeJpeg(64, 48, 3, false, [](int, int) { return std::vector<int>{200, 0, 0}; });
  Write(scratch_ + "photo.JPG", jpeg.data(), jpeg.size());
  const auto png = MakePng({.width = 64, .height = 48}, [](int x, int, int c) {
    return std::array{0, 200, 0, x < 32 ? 255 : 0}[c];  // the right half transparent
  });
  Write(scratch_ + "half.png", png.data(), png.size());
  // Renamed: the content chooses the decoder, as for the header.
  Write(scratch_ + "renamed half.jpg", png.data(), png.size());
  WriteFileBytes(scratch_ + "green.bmp", MakeBitmapFile());
  WriteFileBytes(scratch_ + "green renamed.gif", MakeBitmapFile());
  WriteFileBytes(scratch_ + "blue.ico", MakeIconFile());
  MakeEnhancedMetafile(scratch_ + "red.emf");
  MakeWindowsMetafile(scratch_ + "red.wmf");

  struct Case {
    const char* file;
    int x, y;
    COLORREF color;
  };
  // Scaling 64 x 48 to 40 x 30 moves the edge of the transparent half from x = 32 to x = 20, so x
  // = 5 and x = 35 lie well inside either half. The single-colour pictures are sampled at the
  // centre.
  for (const Case& c : {Case{"photo.JPG", 20, 15, RGB(200, 0, 0)}, Case{"half.png", 5, 15, RGB(0, 200, 0)},
                        Case{"half.png", 35, 15, kBackground}, Case{"renamed half.jpg", 5, 15, RGB(0, 200, 0)},
                        Case{"renamed half.jpg", 35, 15, kBackground}, Case{"green.bmp", 20, 15, RGB(0, 200, 0)},
                        Case{"green renamed.gif", 20, 15, RGB(0, 200, 0)},
                        Case{"blue.ico", 20, 15, RGB(0, 0, 200)}, Case{"red.emf", 20, 15, RGB(200, 0, 0)},
                        Case{"red.wmf", 20, 15, RGB(200, 0, 0)}}) {
    // A new picture for each case, so that a load that did nothing could not pass on the colour of
    // the case before.
    TPicture picture;
    picture.LoadFromFile(scratch_ + c.file, {40, 30});
    const COLORREF drawn = DrawnAt(picture, c.x, c.y);
    EXPECT_TRUE(Near(drawn, c.color)) << c.file << " at " << c.x << "," << c.y << ": " << std::hex << drawn;
  }
}

TEST_F(PictureTest, ARefusedFileLeavesThePictureAsItWas) {
  const auto jpeg = MakeJpeg(64, 48, 3, false, [](int, int) { return std::vector<int>{200, 0, 0}; });
  Write(scratch_ + "good.jpg", jpeg.data(), jpeg.size());
  Write(scratch_ + "cut.jpg", jpeg.data(), jpeg.size() / 2);
  WriteFileBytes(scratch_ + "photo.tif", "II*\0");
  WriteFileBytes(scratch_ + "noise.png", std::string(100, 'x'));
  TPicture picture;
  picture.LoadFromFile(scratch_ + "good.jpg", {40, 30});
  // The last name is never written, so it covers a file that does not exist. All four go to the
  // same picture object, which must still draw red after each failure.
  for (const char* refused : {"cut.jpg", "photo.tif", "noise.png", "missing.gif"}) {
    try {
      picture.LoadFromFile(scratch_ + refused, {40, 30});
      ADD_FAILURE() << refused << " was loaded";
    } catch (const QuorvaneError& error) {
      // The message must name the full path of the refused file.
      EXPECT_NE(std::string(error.what()).find(scratch_ + refused), std::string::npos) << error.what();
    }
    EXPECT_TRUE(Near(DrawnAt(picture, 20, 15), RGB(200, 0, 0))) << refused;
  }
}

}  // namespace
