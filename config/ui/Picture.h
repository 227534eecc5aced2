#pragma once
// The configuration window's picture: any of the formats the preview takes,
// loaded by the file's extension and drawn stretched into a box. JPEG, PNG,
// GIF and BMP are decoded by our own portable code, reduced to the box.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "picture/DecodedPicture.h"
#include "win/UniqueHandle.h"

class TPicture {
 public:
  // Decoders that can reduce stop at the smallest size fitting `target`.
  // With `wholeOnScreen`, a picture decoded into pixels is held as the whole
  // picture fitted on a screen of that size. Raises QuorvaneError naming the
  // file and the cause; the picture held before stays when the new one
  // cannot be loaded.
  void LoadFromFile(const std::string& path, TargetSize target, std::optional<TargetSize> wholeOnScreen = {});
  void Clear();
  bool Empty() const { return pixels_.bgra.empty() && !icon_ && !metafile_; }

  // Stretched into the box (the aspect ratio is not kept), transparent parts
  // over `background`.
  void Draw(HDC dc, const RECT& box, COLORREF background) const;

 private:
  // The pixels over the background, made on the first paint and kept.
  const std::vector<std::uint8_t>& ComposedOver(COLORREF background) const;

  DecodedPicture pixels_;
  mutable std::vector<std::uint8_t> composed_;
  mutable COLORREF composedOver_ = CLR_INVALID;
  UniqueIcon icon_;
  UniqueEnhMetaFile metafile_;
};
