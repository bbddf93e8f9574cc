// Instance initialization records: the keys placed on an instance and its
// encrypted password with the key that encrypted it.
#pragma once

#include <optional>

#include "api/models/compute_common.h"

namespace corvel::api::models {

using InstanceInitializationKeysItems = KeyReference;
using InstanceInitializationKeys = NamedList<InstanceInitializationKeysItems>;
using InstanceInitializationPasswordEncryptionKey = KeyReference;

// The password as the API holds it: encrypted, never decrypted here.
struct InstanceInitializationPassword {
  Bytes EncryptedPassword;
  std::optional<InstanceInitializationPasswordEncryptionKey> EncryptionKey;

  static constexpr auto kMembers =
      MemberList{Member("encrypted_password", &InstanceInitializationPassword::EncryptedPassword),
                 Member("encryption_key", &InstanceInitializationPassword::EncryptionKey)};
};

// What an instance was given when first started. `keys` is always written:
// null when absent, [] when present without items.
struct InstanceInitialization {
  std::optional<InstanceInitializationKeys> Keys;
  std::optional<InstanceInitializationPassword> Password;

  static constexpr auto kMembers =
      MemberList{Member("keys", &InstanceInitialization::Keys),
                 Member("password", &InstanceInitialization::Password)};
};

// The records of this file, compiled once, in instance_initialization.cpp.
// clang-format off
#define CORVEL_INSTANCE_INITIALIZATION_RECORDS(X) \
  X(InstanceInitializationPassword)               \
  X(InstanceInitialization)
// clang-format on

}  // namespace corvel::api::models

CORVEL_INSTANCE_INITIALIZATION_RECORDS(CORVEL_RECORD_EXTERN)
