// The lists of one instance's sub-resources keep an absent list apart from a
// present, empty one, and write either back the same way.
#include <gtest/gtest.h>

#include "api/models/compute.h"
#include "record_checks.h"

namespace corvel::api::models {
namespace {

using test::Read;

template <class Body, class List>
void ExpectAbsentAndEmptyKeptApart(List Body::*member, const std::string& key) {
  for (const std::string& absent : {std::string("{}"), "{\"" + key + "\":null}"}) {
    EXPECT_TRUE((Read<Body>(absent.c_str()).*member).IsNull()) << absent;
  }
  const std::string empty = "{\"" + key + "\":[]}";
  const Body read = Read<Body>(empty.c_str());
  EXPECT_FALSE((read.*member).IsNull()) << key;
  EXPECT_TRUE((read.*member).empty());
  EXPECT_EQ(platform::json::Write(ToJson(read.*member)), "[]");
  EXPECT_EQ(platform::json::Write(ToJson(Read<Body>("{}").*member)), "null");
  // The body itself leaves an empty list out, as every record does.
  EXPECT_EQ(platform::json::Write(ToJson(read)), "{}");
}

TEST(InstanceSubResourceLists, AbsentAndEmptyListsStayApart) {
  ExpectAbsentAndEmptyKeptApart(&GetInstancesInstanceIDVolumeAttachmentsOKBody::VolumeAttachments,
                                "volume_attachments");
  ExpectAbsentAndEmptyKeptApart(&GetInstancesInstanceIDNetworkInterfacesOKBody::NetworkInterfaces,
                                "network_interfaces");
  ExpectAbsentAndEmptyKeptApart(
      &GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBody::FloatingIps,
      "floating_ips");
}

}  // namespace
}  // namespace corvel::api::models
