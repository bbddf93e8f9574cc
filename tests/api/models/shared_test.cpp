// Shared references: merged references and their JSON form.
#include <gtest/gtest.h>

#include "api/models/models.h"

namespace corvel::api::models {
namespace {

TEST(SharedRecords, NetworkInterfaceReferenceWritesOneObject) {
  NetworkInterfaceReference r;
  r.ID = "abc";
  r.PrimaryIPV4Address = "10.0.0.4";
  EXPECT_EQ(WriteJson(r), R"({"id":"abc","primary_ipv4_address":"10.0.0.4"})");
}

}  // namespace
}  // namespace corvel::api::models
