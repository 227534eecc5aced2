/*
 * Loads a picture as BGRA pixels, an icon or an enhanced metafile, and stretches it into a box.
 * The extension picks the loader, which fills one form of a fresh object or refuses with an error;
 * only a finished object replaces the held one. So at most one form is set at a time, and drawing
 * can simply test them in turn. Pixels lie top row first, four bytes each, and drawing blends by
 * the fourth, the alpha.
 */
#include "picture/Picture.h"

#include <fstream>

#include "win/Files.h"
#include "win/ScopeExit.h"

namespace {

// A BMP through GDI, as pixels like the decoders give.
DecodedPicture LoadBitmapPixels(const std::string& path) {
  const UniqueGdiObject bitmap(
      ::LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!bitmap) RefusePicture(path, "not a readable bitmap");
  BITMAP info{};
  ::GetObjectA(bitmap.get(), sizeof info, &info);
  // The size is checked before the buffer is allocated, so a refused picture costs no pixel
  // memory.
  CheckPictureSize(path, static_cast<std::uint64_t>(info.bmWidth), static_cast<std::uint64_t>(info.bmHeight));
  DecodedPicture picture{info.bmWidth, info.bmHeight, {}};
  // Widening the width first keeps the product in size_t. Rows of 32-bit pixels need no padding: 3
  // by 2 pixels take 24 bytes.
  picture.bgra.resize(static_cast<std::size_t>(info.bmWidth) * info.bmHeight * 4);
  BITMAPINFO request{};
  // The negative height asks for the top row first, the order Draw assumes when it passes a
  // negative height too.
  request.bmiHeader = {sizeof(BITMAPINFOHEADER), info.bmWidth, -info.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const HDC screen = ::GetDC(nullptr);
  const ScopeExit release([&] { ::ReleaseDC(nullptr, screen); });
  // GDI converts whatever colour depth the file has to the 32 bits requested.
  if (::GetDIBits(screen, static_cast<HBITMAP>(bitmap.get()), 0, static_cast<UINT>(info.bmHeight),
                  picture.bgra.data(), &request, DIB_RGB_COLORS) == 0) {
    RefusePicture(path, "not a readable bitmap");
  }
  // GDI gives no meaningful alpha for BI_RGB. Left at 0, Draw would blend the pixel away into the
  // background.
  for (std::size_t i = 3; i < picture.bgra.size(); i += 4) picture.bgra[i] = 255;  // BMPs are opaque here
  return picture;
}

// A Windows metafile, placeable or not, as an enhanced one.
UniqueEnhMetaFile LoadWindowsMetafile(const std::string& path) {
  const auto bytes = ReadWholeFile(path, FILE_SHARE_READ);
  if (!bytes) RefusePicture(path, "the file cannot be read");
  std::string_view bits(*bytes);
  constexpr std::size_t kPlaceableHeader = 22;
  // The placeable header stands in front of the metafile proper, and SetWinMetaFileBits expects
  // the bits without it. The length test comes first, so a shorter file is passed on whole.
  if (bits.size() >= kPlaceableHeader && bits.substr(0, 4) == std::string_view("\xD7\xCD\xC6\x9A", 4)) {
    bits.remove_prefix(kPlaceableHeader);
  }
  UniqueEnhMetaFile metafile(::SetWinMetaFileBits(static_cast<UINT>(bits.size()),
                                                  reinterpret_cast<const BYTE*>(bits.data()), nullptr, nullptr));
  if (!metafile) RefusePicture(path, "not a readable metafile");
  return metafile;
}

}  // namespace

void TPicture::LoadFromFile(const std::string& path, TargetSize target) {
  const auto format = FormatForExtension(path);
  if (!format) RefusePicture(path, "the file's extension names no picture format that can be shown");
  if (!FileExists(path)) RefusePicture(path, "the file does not exist");
  // Everything is loaded aside first: a refusal leaves the picture as it was.
  TPicture loaded;
  switch (*format) {
    case PictureFormat::Jpeg:
    case PictureFormat::Png:
    case PictureFormat::Gif: {
      std::ifstream file(path, std::ios::binary);
      if (!file) RefusePicture(path, "the file cannot be read");
      StreamSource source(file);
      loaded.pixels_ = *format == PictureFormat::Jpeg ? DecodeJpeg(source, target, path)
                       : *format == PictureFormat::Png ? DecodePng(source, target, path)
                                                       : DecodeGif(source, target, path);
      break;
    }
    case PictureFormat::Bmp: loaded.pixels_ = LoadBitmapPixels(path); break;
    case PictureFormat::Icon:
      // Width and height 0 without LR_DEFAULTSIZE keep the icon's own size; Draw does the scaling.
      loaded.icon_.reset(static_cast<HICON>(::LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
      if (!loaded.icon_) RefusePicture(path, "not a readable icon");
      break;
    case PictureFormat::Wmf: loaded.metafile_ = LoadWindowsMetafile(path); break;
    case PictureFormat::Emf:
      loaded.metafile_.reset(::GetEnhMetaFileA(path.c_str()));
      if (!loaded.metafile_) RefusePicture(path, "not a readable metafile");
      break;
  }
  *this = std::move(loaded);
}

// Assigning an empty object also releases the icon or metafile held.
void TPicture::Clear() { *this = TPicture(); }

// The box is filled first, so an empty picture leaves plain background and transparent parts of an
// icon or metafile show it.
void TPicture::Draw(HDC dc, const RECT& box, COLORREF background) const {
  const UniqueGdiObject brush(::CreateSolidBrush(background));
  ::FillRect(dc, &box, static_cast<HBRUSH>(brush.get()));
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (icon_) {
    ::DrawIconEx(dc, box.left, box.top, icon_.get(), width, height, 0, nullptr, DI_NORMAL);
  } else if (metafile_) {
    ::PlayEnhMetaFile(dc, metafile_.get(), &box);
  } else if (!pixels_.bgra.empty()) {
    // Transparent parts over the background, then stretched with good filtering.
    std::vector<std::uint8_t> composed(pixels_.bgra);
    // Blue, green, red, to match the byte order of the pixels.
    const int back[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
    for (std::size_t i = 0; i < composed.size(); i += 4) {
      const int alpha = composed[i + 3];
      for (int c = 0; c < 3; ++c) {
        // Adding 127 rounds to the nearest value. Colour 200 with alpha 128 over 100 gives (25600
        // + 12700 + 127) / 255 = 150; alpha 255 keeps the colour and alpha 0 gives the background
        // exactly.
        composed[i + c] = static_cast<std::uint8_t>((composed[i + c] * alpha + back[c] * (255 - alpha) + 127) / 255);
      }
    }
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels_.width, -pixels_.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // HALFTONE needs the brush origin set after it. The old mode is put back because the device
    // context belongs to the caller.
    const int oldMode = ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchDIBits(dc, box.left, box.top, width, height, 0, 0, pixels_.width, pixels_.height, composed.data(), &info,
                    DIB_RGB_COLORS, SRCCOPY);
    ::SetStretchBltMode(dc, oldMode);
  }
}
