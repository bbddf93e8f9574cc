// SSH key records: the key, its page, its tags and the create and update
// bodies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/models/common.h"

namespace corvel::api::models {

// One SSH public key.
struct Key {
  DateTime CreatedAt;
  std::string Crn;
  std::string Fingerprint;
  std::string Href;
  std::string ID;
  // Optional, so a key without a length stays empty; a present value is checked against the table
  // kKeyLength.
  std::optional<int32_t> Length;  // bits
  std::string Name;
  std::string PublicKey;
  std::optional<ResourceReference> ResourceGroup;
  std::vector<std::string> Tags;
  // Checked against kKeyType, a different table from kPostKeysParamsBodyType, which the create
  // body uses for its own Type.
  std::optional<std::string> Type;

  // Names are listed alphabetically; only href, name, length and type carry a rule, so
  // fingerprint, public_key and crn go through unchecked.
  static constexpr auto kMembers = MemberList{Member("created_at", &Key::CreatedAt),
                                              Member("crn", &Key::Crn),
                                              Member("fingerprint", &Key::Fingerprint),
                                              Member("href", &Key::Href, Pattern{kUrlPattern}),
                                              Member("id", &Key::ID),
                                              Member("length", &Key::Length, OneOf{kKeyLength}),
                                              Member("name", &Key::Name, Pattern{kNamePattern}),
                                              Member("public_key", &Key::PublicKey),
                                              Member("resource_group", &Key::ResourceGroup),
                                              Member("tags", &Key::Tags),
                                              Member("type", &Key::Type, OneOf{kKeyType})};
};

using GetKeysOKBodyFirst = PageFirst;
using GetKeysOKBodyKeys = NamedList<Key>;

// One page of the key list.
struct GetKeysOKBody : PageLinks {
  GetKeysOKBodyKeys Keys;

  // Puts the keys list between first and limit so that all names stay in alphabetical order,
  // unlike ActionsPage, which puts its list before the links; the four page members come from
  // PageLinks.
  static constexpr auto kMembers = MemberList{kPageFirst, Member("keys", &GetKeysOKBody::Keys),
                                              kPageLimit, kPageNext, kPageTotalCount};
};

using GetKeysIDTagsOKBody = TagsBody;

using PostKeysParamsBodyResourceGroup = IDReference;

// The body that creates a key.
struct PostKeysParamsBody {
  // Unlike Key, the create body has no id, crn, href, fingerprint or length, and only its name and
  // type are checked.
  std::string Name;
  std::string PublicKey;
  std::optional<PostKeysParamsBodyResourceGroup> ResourceGroup;
  std::vector<std::string> Tags;
  std::optional<std::string> Type;

  static constexpr auto kMembers =
      MemberList{Member("name", &PostKeysParamsBody::Name, Pattern{kNamePattern}),
                 Member("public_key", &PostKeysParamsBody::PublicKey),
                 Member("resource_group", &PostKeysParamsBody::ResourceGroup),
                 Member("tags", &PostKeysParamsBody::Tags),
                 Member("type", &PostKeysParamsBody::Type, OneOf{kPostKeysParamsBodyType})};
};

using PatchKeysIDParamsBody = RenameBody;

// The records of this file, compiled once, in key.cpp.
// clang-format off
#define CORVEL_KEY_RECORDS(X) \
  X(Key)                      \
  X(GetKeysOKBody)            \
  X(PostKeysParamsBody)
// clang-format on

}  // namespace corvel::api::models

// Expanded here with CORVEL_RECORD_EXTERN and in key.cpp with CORVEL_RECORD_INSTANCE, so each of
// the three listed records is compiled once; GetKeysIDTagsOKBody and PatchKeysIDParamsBody are
// aliases of TagsBody and RenameBody and stay off the list.
CORVEL_KEY_RECORDS(CORVEL_RECORD_EXTERN)
