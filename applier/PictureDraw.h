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
