#pragma once
// How one picture is drawn from the candidates: in a random order, asking of
// each only as much as it takes to accept it, so that a run over a large tree
// reads the headers of a few pictures, not of all.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Visits the indexes 0 to count - 1 in a uniformly random order (from `seed`),
// the avoided one (the image set last) only after all the others, and gives the
// first that `accepts` takes. So the draw is uniform among the candidates it
// would take, and never the avoided one while it takes another. `accepts` is
// asked once for each index visited, and no more once it has taken one;
// nothing when it takes none.
std::optional<std::size_t> DrawFirstAccepted(std::size_t count, std::optional<std::size_t> avoided,
                                             std::uint64_t seed, const std::function<bool(std::size_t)>& accepts);

// One draw of a round ("every picture once, then again"): uniform among the
// indexes `accepts` takes that are not `shown` yet (`shown` is asked of every
// index once, `accepts` only of those not shown, as DrawFirstAccepted asks); where none is left, a new
// round begins with a draw as DrawFirstAccepted makes it, never the avoided
// one (the image set last) while another is taken.
struct RoundDraw {
  std::optional<std::size_t> index;
  bool newRound = false;
};
RoundDraw DrawFromRound(std::size_t count, std::optional<std::size_t> avoided, std::uint64_t seed,
                        const std::function<bool(std::size_t)>& shown,
                        const std::function<bool(std::size_t)>& accepts);

// How two names compare in the order the user sees them (Explorer's:
// StrCmpLogicalW), below 0 when `a` comes first. Each is one name, NUL-ended.
using NameCompare = std::function<int(const wchar_t* a, const wchar_t* b)>;

// The pictures of a tree in an album's order: a folder's own pictures first,
// by name, then its subfolders, by name, each the same way down. `paths` are
// each picture's path below the tree's folder, the folders parted by
// backslashes. Names that `compare` holds equal are ordered by their
// characters, so that the order is the same at every run.
class AlbumOrder {
 public:
  explicit AlbumOrder(NameCompare compare) : compare_(std::move(compare)) {}
  AlbumOrder(const std::vector<std::wstring>& paths, NameCompare compare);
  // The next picture, by its path.
  void Add(std::wstring_view path);
  // Whether the picture `a` comes before `b`.
  bool Before(std::size_t a, std::size_t b) const;
  // For each picture, whether it comes after `path` (one that need not be
  // among them, and that no picture of a name `compare` holds equal follows).
  std::vector<bool> After(std::wstring_view path) const;
  std::size_t Size() const { return first_.size() - 1; }

 private:
  // The parts of one path: where each starts in `text`, NUL-ended there.
  struct Name {
    const wchar_t* text;
    const std::size_t* starts;
    std::size_t parts;
  };
  Name NameAt(std::size_t i) const;
  int Compare(const Name& a, const Name& b, bool byCharacters) const;
  // Every path, one after another, with a NUL for every backslash and at its
  // end; where each part starts; where each path's parts start. Three blocks
  // for 100,000 pictures, not 100,000 strings.
  std::wstring text_;
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> first_ = {0};
  NameCompare compare_;
};

// The first picture `accepts` takes after `last` in the album's order,
// wrapping round at the end: `last` itself (if among them) only where it alone
// is taken; with no `last`, the first taken. Only the pictures visited up to
// the one taken are ordered among themselves.
std::optional<std::size_t> DrawAfterInAlbum(const AlbumOrder& album, const std::optional<std::wstring>& last,
                                             const std::function<bool(std::size_t)>& accepts);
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

// One stage's draw in the settings' order (DrawFirstAccepted's random draw,
// a round's, the album's) among the candidates `accepts` takes; `stage`
// (0, 1, 2) lets a random draw give each stage a seed of its own.
using StageDraw =
    std::function<std::optional<std::size_t>(int stage, const std::function<bool(std::size_t)>& accepts)>;

// The draw over candidates that `allowed` takes (never an excluded one),
// where `mayOpen` tells those whose data is on this PC (MayDrawOpen): first
// among those that `fits` takes (where `fits` is given: the screen's shape),
// then among all on this PC, and only then among the others. `fits` is asked
// only of candidates that `mayOpen` takes, so a picture in the cloud is never
// opened to read its header. Nothing when `allowed` takes none.
std::optional<DrawnPicture> DrawPreferringThisPc(const StageDraw& draw, const std::function<bool(std::size_t)>& allowed,
                                                 const std::function<bool(std::size_t)>& mayOpen,
                                                 const std::function<bool(std::size_t)>& fits = {});
