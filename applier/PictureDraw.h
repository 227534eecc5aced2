#pragma once
// How one picture is drawn from the candidates: in a random order, asking of
// each only as much as it takes to accept it, so that a run over a large tree
// reads the headers of a few pictures, not of all.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// Visits the indexes 0 to count - 1 in a uniformly random order (from `seed`),
// the avoided one (the image set last) only after all the others, and gives the
// first that `accepts` takes. So the draw is uniform among the candidates it
// would take, and never the avoided one while it takes another. `accepts` is
// asked once for each index visited, and no more once it has taken one;
// nothing when it takes none.
std::optional<std::size_t> DrawFirstAccepted(std::size_t count, std::optional<std::size_t> avoided,
                                             std::uint64_t seed, const std::function<bool(std::size_t)>& accepts);

// What a run says of the picture it drew.
enum class DrawNote {
  kNone,
  kNoneOfTheScreensShape,  // none that fits was found: drawn among all on this PC
  kFromTheCloud,           // none on this PC may be drawn: drawn among those in the cloud
};
struct DrawnPicture {
  std::size_t index;
  DrawNote note;
};

// The draw over candidates that `allowed` takes (never an excluded one),
// where `mayOpen` tells those whose data is on this PC (MayDrawOpen): first
// among those that `fits` takes (where `fits` is given: the screen's shape),
// then among all on this PC, and only then among the others. `fits` is asked
// only of candidates that `mayOpen` takes, so a picture in the cloud is never
// opened to read its header. Each stage is DrawFirstAccepted's draw, with
// its own seed from `seed`. Nothing when `allowed` takes none.
std::optional<DrawnPicture> DrawPreferringThisPc(std::size_t count, std::optional<std::size_t> avoided,
                                                 std::uint64_t seed, const std::function<bool(std::size_t)>& allowed,
                                                 const std::function<bool(std::size_t)>& mayOpen,
                                                 const std::function<bool(std::size_t)>& fits = {});
