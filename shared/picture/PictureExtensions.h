#pragma once
// The extensions a picture is known by, and the format each names: the
// preview decodes all of them, the lock screen is given the first five.

#include <string>
#include <string_view>

enum class PictureFormat { Jpeg, Png, Gif, Bmp, Icon, Wmf, Emf };

struct PictureExtension {
  std::string_view extension;
  PictureFormat format;
  bool forTheLockScreen;
};

inline constexpr PictureExtension kPictureExtensions[] = {
    {"jpg", PictureFormat::Jpeg, true}, {"jpeg", PictureFormat::Jpeg, true}, {"png", PictureFormat::Png, true},
    {"gif", PictureFormat::Gif, true},  {"bmp", PictureFormat::Bmp, true},   {"ico", PictureFormat::Icon, false},
    {"wmf", PictureFormat::Wmf, false}, {"emf", PictureFormat::Emf, false}};

// "*.jpg", "*.jpeg" and so on for each extension of the lock screen's
// pictures, in that order, joined by `separator`.
std::string LockScreenPictureMasks(std::string_view separator);
