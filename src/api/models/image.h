// Image records: the image with its file and operating system, its page and
// its tags.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api/models/common.h"

namespace corvel::api::models {

// Where an image's file lies, and its checksum.
struct ImageFile {
  std::string Checksum;
  std::string Href;

  static constexpr auto kMembers =
      MemberList{Member("checksum", &ImageFile::Checksum), Member("href", &ImageFile::Href)};
};

// The operating system of an image.
struct ImageOperatingSystem {
  std::string Name;
  std::string Vendor;
  std::string Version;

  static constexpr auto kMembers = MemberList{Member("name", &ImageOperatingSystem::Name),
                                              Member("vendor", &ImageOperatingSystem::Vendor),
                                              Member("version", &ImageOperatingSystem::Version)};
};

// One image (also the body that creates one).
struct Image {
  std::string Architecture;
  DateTime CreatedAt;
  std::string Crn;
  std::optional<ImageFile> File;
  std::string Format;
  std::string Href;
  std::string ID;
  std::string Name;
  std::optional<ImageOperatingSystem> OperatingSystem;
  std::string Status;
  std::vector<std::string> Tags;
  std::string Visibility;

  static constexpr auto kMembers =
      MemberList{Member("architecture", &Image::Architecture, OneOf{kImageArchitecture}),
                 Member("created_at", &Image::CreatedAt),
                 Member("crn", &Image::Crn),
                 Member("file", &Image::File),
                 Member("format", &Image::Format, OneOf{kImageFormat}),
                 Member("href", &Image::Href, Pattern{kUrlPattern}),
                 Member("id", &Image::ID),
                 Member("name", &Image::Name, Pattern{kNamePattern}),
                 Member("operating_system", &Image::OperatingSystem),
                 Member("status", &Image::Status, OneOf{kImageStatus}),
                 Member("tags", &Image::Tags),
                 Member("visibility", &Image::Visibility, OneOf{kImageVisibility})};
};

using GetImagesOKBodyFirst = PageFirst;
using GetImagesOKBodyImages = NamedList<Image>;

// One page of the image list.
struct GetImagesOKBody : PageLinks {
  GetImagesOKBodyImages Images;

  static constexpr auto kMembers =
      MemberList{kPageFirst, Member("images", &GetImagesOKBody::Images), kPageLimit, kPageNext,
                 kPageTotalCount};
};

using GetImagesIDTagsOKBody = TagsBody;

// The records of this file, compiled once, in image.cpp.
// clang-format off
#define CORVEL_IMAGE_RECORDS(X) \
  X(ImageFile)                  \
  X(ImageOperatingSystem)       \
  X(Image)                      \
  X(GetImagesOKBody)
// clang-format on

}  // namespace corvel::api::models

CORVEL_IMAGE_RECORDS(CORVEL_RECORD_EXTERN)
