#pragma once
// The whole picture on a screen of another shape: fitted and centred over a
// copy of itself that covers the screen, blurred and darkened, so that nothing
// of the picture is cropped and no bare bars are left.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "picture/DecodedPicture.h"
#include "picture/PictureGeometry.h"

// How strongly the background is blurred (a share of the screen's short side)
// and how much of its brightness is kept, in 256ths.
inline constexpr double kBackgroundBlurShare = 0.03;
inline constexpr int kBackgroundBrightness = 140;

// The light neutral grey (each channel, of 255) that a picture's transparent
// parts are laid over before the whole picture and its background are made,
// as the preview lays them over the window's face: a drawing in black on
// transparency stays a drawing, not a black screen.
inline constexpr std::uint8_t kTransparencyBackdrop = 240;

// A screen-sized, opaque picture of `stored` (its pixels as decoded, turned
// upright by its orientation). Holds, besides the result, only a background
// of a few hundred pixels a side.
// `stepDone`, where given, is told the name of each step as it ends
// ("fitting", "background", "blur"), so that a benchmark can time them.
using RenderStepDone = std::function<void(std::string_view step)>;
DecodedPicture RenderWholePicture(const DecodedPicture& stored, int screenWidth, int screenHeight,
                                  const RenderStepDone& stepDone = {});

// The same, from a file: a JPEG is fitted row by row as it is decoded, so that
// only the screen-sized result is held. Nothing when `stopWhenAsIs` and the
// picture is shown unchanged (see LayOutWholePicture).
std::optional<DecodedPicture> RenderWholePictureFromFile(PictureFormat format, const std::string& path,
                                                         int screenWidth, int screenHeight, bool stopWhenAsIs,
                                                         const RenderStepDone& stepDone = {});

// Renders the whole picture from the stored rows as they come: a picture
// larger than its place on the screen is shrunk into it at once (each output
// pixel the mean of its area, weighted by alpha), a smaller one is held until
// the last row and enlarged.
class WholePictureRenderer final : public PictureRowSink {
 public:
  WholePictureRenderer(int screenWidth, int screenHeight, bool stopWhenAsIs, RenderStepDone stepDone);
  bool Start(int width, int height, int orientation) override;
  std::uint8_t* NextRowPlace() override;
  void Row(const std::uint8_t* bgra) override;
  // Once every row came; nothing when the rendering stopped at the start.
  std::optional<DecodedPicture> Finish();

 private:
  // One stored axis of the shrinking: the stored pixels [start[i], start[i + 1])
  // make output pixel i in stored order, which lies at `reversed ? n - 1 - i : i`
  // along its upright axis.
  struct Axis {
    std::vector<int> start;
    bool reversed = false;
    int At(int i) const { return reversed ? static_cast<int>(start.size()) - 2 - i : i; }
  };
  void EmitRow();
  // The row with its transparent parts laid over the backdrop: itself where
  // it is opaque, else a copy in `opaqueRow_`.
  const std::uint8_t* Opaque(const std::uint8_t* bgra);

  int screenWidth_, screenHeight_;
  bool stopWhenAsIs_;
  RenderStepDone stepDone_;
  bool started_ = false;
  bool stopped_ = false;
  WholePictureLayout layout_;
  DecodedPicture screen_;
  // Shrinking: the axes, the sums of the output row under way (blue, green
  // and red times alpha, alpha, count) and where the stored rows are.
  bool shrinking_ = false;
  bool swapsSides_ = false;
  Axis xs_, ys_;
  std::vector<std::uint64_t> sums_;
  std::vector<std::uint8_t> opaqueRow_;
  int row_ = 0;
  int outputRow_ = 0;
  // Otherwise the stored picture, held whole.
  DecodedPicture held_;
  int storedWidth_ = 0, storedHeight_ = 0, orientation_ = 1;
};
