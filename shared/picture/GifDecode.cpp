// GIF through giflib: the first frame on its logical screen, with its
// transparent colour, streamed row by row into the reduced picture, in the
// order the file holds the rows.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "picture/DecodedPicture.h"
#include "picture/Reduce.h"
#include "picture/ScatterReducer.h"

namespace {

int ReadBytes(GifFileType* gif, GifByteType* data, int length) {
  if (length <= 0) return 0;
  return static_cast<int>(static_cast<ByteSource*>(gif->UserData)->Read(data, static_cast<std::size_t>(length)));
}

struct GifClose {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifClose>;

[[noreturn]] void RefuseGif(std::string_view name, int error) {
  const char* text = GifErrorString(error);
  RefusePicture(name, std::string("not a readable GIF picture (") + (text ? text : "unknown error") + ")");
}

// Reads extensions up to the first image; gives that frame's transparent index (or -1).
int TransparentIndexBeforeFirstImage(GifFileType* gif, std::string_view name) {
  int transparent = -1;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) RefuseGif(name, gif->Error);
    if (record == IMAGE_DESC_RECORD_TYPE) return transparent;
    if (record == TERMINATE_RECORD_TYPE) RefusePicture(name, "the GIF holds no picture");
    if (record != EXTENSION_RECORD_TYPE) continue;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) RefuseGif(name, gif->Error);
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
      GraphicsControlBlock control;
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
    }
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) RefuseGif(name, gif->Error);
    }
  }
}

}  // namespace

DecodedPicture DecodeGif(ByteSource& source, TargetSize target, std::string_view name) {
  int error = 0;
  const GifFile gif(DGifOpen(&source, ReadBytes, &error));
  if (!gif) RefuseGif(name, error);
  const int transparent = TransparentIndexBeforeFirstImage(gif.get(), name);
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) RefuseGif(name, gif->Error);
  const GifImageDesc& image = gif->Image;
  const ColorMapObject* colors = image.ColorMap ? image.ColorMap : gif->SColorMap;
  if (!colors || colors->ColorCount <= 0) RefusePicture(name, "the GIF has no colours");
  CheckPictureSize(name, static_cast<std::uint64_t>(image.Width), static_cast<std::uint64_t>(image.Height));
  // A screen of no size takes the frame's.
  const int width = gif->SWidth > 0 ? gif->SWidth : image.Left + image.Width;
  const int height = gif->SHeight > 0 ? gif->SHeight : image.Top + image.Height;
  CheckPictureSize(name, static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));

  // Each index's pixel: the transparent one, and those past the colour table, clear.
  std::uint8_t palette[256][4] = {};
  for (int index = 0; index < std::min(colors->ColorCount, 256); ++index) {
    if (index == transparent) continue;
    const GifColorType& color = colors->Colors[index];
    palette[index][0] = color.Blue;
    palette[index][1] = color.Green;
    palette[index][2] = color.Red;
    palette[index][3] = 255;
  }
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width) * 4);
  std::vector<GifPixelType> line(static_cast<std::size_t>(image.Width));
  // The frame's pixels that land on the screen; the rest of a row is clear.
  const int shown = std::clamp(width - image.Left, 0, image.Width);
  const auto readLine = [&] {
    if (DGifGetLine(gif.get(), line.data(), image.Width) == GIF_ERROR) RefuseGif(name, gif->Error);
  };
  DecodedPicture picture;
  if (image.Interlace) {
    // Rows arrive in four passes, each a sparse set of the frame's rows: each
    // row goes straight to its place in the reduced picture, and the frame is
    // never held. The screen around the frame stays clear.
    // Opaque: no transparent colour, a table that covers every index, and a
    // frame that covers the screen.
    const bool opaque = transparent < 0 && colors->ColorCount >= 256 && image.Left == 0 && image.Top == 0 &&
                        image.Width >= width && image.Height >= height;
    ScatterReducer scatter;
    scatter.Start(width, height, target, opaque);
    constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int row = kStart[pass]; row < image.Height; row += kStep[pass]) {
        readLine();
        std::uint8_t* out = canvas.data();
        for (int x = 0; x < shown; ++x, out += 4) std::memcpy(out, palette[line[x]], 4);
        scatter.AddPixels(image.Top + row, image.Left, 1, canvas.data(), shown);
      }
    }
    scatter.Finish(picture);
    return picture;
  }
  RowReducer reducer;
  reducer.Start(width, height, target);
  const bool fillsRows = image.Left == 0 && shown == width;
  for (int y = 0; y < height; ++y) {
    const int row = y - image.Top;
    // A small frame on a large screen: the rows around it cost only their reduced width.
    if (row < 0 || row >= image.Height) {
      reducer.AddTransparentRow();
      continue;
    }
    if (!fillsRows) std::fill(canvas.begin(), canvas.end(), 0);
    readLine();
    // The largest picture's every pixel passes here.
    std::uint8_t* out = canvas.data() + static_cast<std::size_t>(image.Left) * 4;
    for (int x = 0; x < shown; ++x, out += 4) std::memcpy(out, palette[line[x]], 4);
    reducer.AddRow(canvas.data());
  }
  reducer.Finish(picture);
  return picture;
}
