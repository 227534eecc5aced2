#include "ui/Picture.h"

#include "picture/PictureGeometry.h"
#include "picture/WholePicture.h"
#include "win/Files.h"

namespace {

// A Windows metafile, placeable or not, as an enhanced one.
UniqueEnhMetaFile LoadWindowsMetafile(const std::string& path) {
  const auto bytes = ReadWholeFile(path, FILE_SHARE_READ);
  if (!bytes) RefusePicture(path, "the file cannot be read");
  std::string_view bits(*bytes);
  constexpr std::size_t kPlaceableHeader = 22;
  // A placeable file puts its own 22-byte header, known by these four bytes, before the standard
  // metafile header. SetWinMetaFileBits expects the standard one first, so the extra header is cut
  // off.
  if (bits.size() >= kPlaceableHeader && bits.substr(0, 4) == std::string_view("\xD7\xCD\xC6\x9A", 4)) {
    bits.remove_prefix(kPlaceableHeader);
  }
  // With no device and no picture size given, the conversion takes the display as its reference
  // and a freely scalable mapping, which suits playing it into a box of whatever shape.
  UniqueEnhMetaFile metafile(::SetWinMetaFileBits(static_cast<UINT>(bits.size()),
                                                  reinterpret_cast<const BYTE*>(bits.data()), nullptr, nullptr));
  if (!metafile) RefusePicture(path, "not a readable metafile");
  return metafile;
}

}  // namespace

void TPicture::LoadFromFile(const std::string& path, TargetSize target, std::optional<TargetSize> wholeOnScreen) {
  RequireFormatForExtension(path);
  if (!FileExists(path)) RefusePicture(path, "the file does not exist");
  const PictureFormat format = FormatToDecode(path);
  // Everything is loaded aside first: a refusal leaves the picture as it was.
  TPicture loaded;
  switch (format) {
    case PictureFormat::Jpeg:
    case PictureFormat::Png:
    case PictureFormat::Gif:
    case PictureFormat::Bmp:
      // Upright, as the camera was held.
      loaded.pixels_ = wholeOnScreen ? *RenderWholePictureFromFile(format, path, wholeOnScreen->width,
                                                                   wholeOnScreen->height, false)
                                     : Upright(DecodePixelsFromFile(format, path, target));
      break;
    case PictureFormat::Icon:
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

void TPicture::Clear() { *this = TPicture(); }

const std::vector<std::uint8_t>& TPicture::ComposedOver(COLORREF background) const {
  // Neither LoadFromFile nor Clear has to reset this cache by hand: both assign a whole new
  // object, whose composed_ is empty, so the size differs for any picture with pixels.
  if (composedOver_ == background && composed_.size() == pixels_.bgra.size()) return composed_;
  // Transparent parts over the background, once: a paint only stretches.
  composed_ = pixels_.bgra;
  // Blue, green, red: the order of the bytes in the pixels.
  const int back[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
  for (std::size_t i = 0; i < composed_.size(); i += 4) {
    const int alpha = composed_[i + 3];
    for (int c = 0; c < 3; ++c) {
      // The colours are not premultiplied by alpha. Adding 127 rounds to the nearest: 200 at alpha
      // 128 over 255 gives (25600 + 32385 + 127) / 255 = 227, while alpha 255 leaves the colour
      // unchanged.
      composed_[i + c] = static_cast<std::uint8_t>((composed_[i + c] * alpha + back[c] * (255 - alpha) + 127) / 255);
    }
  }
  composedOver_ = background;
  return composed_;
}

void TPicture::Draw(HDC dc, const RECT& box, COLORREF background) const {
  // The whole box is filled first, so transparent parts of an icon and areas a metafile does not
  // paint show the background.
  const UniqueGdiObject brush(::CreateSolidBrush(background));
  ::FillRect(dc, &box, static_cast<HBRUSH>(brush.get()));
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (icon_) {
    ::DrawIconEx(dc, box.left, box.top, icon_.get(), width, height, 0, nullptr, DI_NORMAL);
  } else if (metafile_) {
    ::PlayEnhMetaFile(dc, metafile_.get(), &box);
  } else if (!pixels_.bgra.empty()) {
    const std::vector<std::uint8_t>& composed = ComposedOver(background);
    BITMAPINFO info{};
    // The negative height says that the top row comes first; a positive one would turn the picture
    // upside down. At 32 bits a pixel the rows need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels_.width, -pixels_.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // HALFTONE averages source pixels when shrinking, and Windows requires the brush origin to be
    // set after choosing it. The device context belongs to the caller, so its old mode is put
    // back.
    const int oldMode = ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchDIBits(dc, box.left, box.top, width, height, 0, 0, pixels_.width, pixels_.height, composed.data(), &info,
                    DIB_RGB_COLORS, SRCCOPY);
    ::SetStretchBltMode(dc, oldMode);
  }
}
