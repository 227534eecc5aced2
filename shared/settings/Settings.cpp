#include "settings/Settings.h"

PictureOrder PictureOrderOf(std::uint32_t stored) {
  switch (stored) {
    case static_cast<std::uint32_t>(PictureOrder::kRounds): return PictureOrder::kRounds;
    case static_cast<std::uint32_t>(PictureOrder::kByName): return PictureOrder::kByName;
    default: return PictureOrder::kRandom;
  }
}
