#pragma once
// The configuration window's picture: any of the formats the preview takes,
// loaded by the file's extension and drawn stretched into a box.

#include <windows.h>

#include <string>
#include <vector>

#include "picture/DecodedPicture.h"
#include "win/UniqueHandle.h"

class TPicture {
 public:
  // Decoders that can reduce stop at the smallest size covering `target`.
  // Raises QuorvaneError naming the file and the cause; the picture held
  // before stays when the new one cannot be loaded.
  void LoadFromFile(const std::string& path, TargetSize target);
  void Clear();
  bool Empty() const { return pixels_.bgra.empty() && !icon_ && !metafile_; }

  // Stretched into the box (the aspect ratio is not kept), transparent parts
  // over `background`.
  void Draw(HDC dc, const RECT& box, COLORREF background) const;

 private:
  DecodedPicture pixels_;
  UniqueIcon icon_;
  UniqueEnhMetaFile metafile_;
};
