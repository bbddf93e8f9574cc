// Every compute record declares its members in the byte order of their JSON
// keys, which is the order they are written in.
#include <gtest/gtest.h>

#include "api/models/compute.h"
#include "api/models/record_checks.h"

namespace corvel::api::models {
namespace {

using test::ExpectKeyOrder;

// Byte order is plain character-code order: a capital letter sorts before any lowercase letter,
// and "_" sorts before every lowercase letter, so "a_b" comes before "ab". Records are written in
// member order, so a member declared out of place would move its key in the written JSON. A record
// named in none of these calls is not checked here.
TEST(MemberOrder, ComputeKeysStandInByteOrder) {
  // Reference records and the processor and accelerator records of instances and flavors.
  ExpectKeyOrder<CrnReference, CrnNameReference, KeyReference, InstanceCPU, InstanceGpu, FlavorCPU,
                 FlavorGpu>();
  // Images with their file and operating-system records, and the two image response bodies.
  ExpectKeyOrder<ImageFile, ImageOperatingSystem, Image, GetImagesOKBody, GetImagesIDTagsOKBody>();
  // Keys together with the bodies that create and update them.
  ExpectKeyOrder<Key, GetKeysOKBody, GetKeysIDTagsOKBody, PostKeysParamsBody,
                 PostKeysParamsBodyResourceGroup, PatchKeysIDParamsBody>();
  // Instance profiles and their page, then the initialization values down to the password's
  // encryption key.
  ExpectKeyOrder<InstanceProfile, GetInstanceProfilesOKBodyFirst, GetInstanceProfilesOKBody,
                 InstanceInitialization, InstanceInitializationKeysItems,
                 InstanceInitializationPassword, InstanceInitializationPasswordEncryptionKey>();
  // Flavors and the flavor page with its first link.
  ExpectKeyOrder<Flavor, GetFlavorsOKBody, GetFlavorsOKBodyFirst>();
  // Instances, their zone, the instance page and the instance tag body.
  ExpectKeyOrder<Instance, InstanceZone, GetInstancesOKBody, GetInstancesOKBodyFirst,
                 GetInstancesIDTagsOKBody>();
  // Records of an instance's own sub-resources: actions, volume attachments, network interfaces,
  // floating addresses and their tag bodies.
  ExpectKeyOrder<InstanceAction, GetInstancesInstanceIDActionsOKBody,
                 GetInstancesInstanceIDActionsOKBodyFirst, InstanceVolumeAttachment,
                 GetInstancesInstanceIDVolumeAttachmentsOKBody,
                 GetInstancesInstanceIDNetworkInterfacesOKBody,
                 GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBody,
                 GetInstancesInstanceIDNetworkInterfacesIDTagsOKBody,
                 GetInstancesInstanceIDVolumeAttachmentsIDTagsOKBody>();
  // Update and create bodies sent to an instance's sub-resources, each with the nested records it
  // names.
  ExpectKeyOrder<PatchInstancesIDParamsBody, PatchInstancesIDParamsBodyProfile,
                 PatchInstancesInstanceIDNetworkInterfacesIDParamsBody,
                 PatchInstancesInstanceIDVolumeAttachmentsIDParamsBody,
                 PostInstancesInstanceIDActionsParamsBody,
                 PostInstancesInstanceIDNetworkInterfacesParamsBody,
                 PostInstancesInstanceIDNetworkInterfacesParamsBodyResourceGroup,
                 PostInstancesInstanceIDNetworkInterfacesParamsBodySecurityGroupsItems,
                 PostInstancesInstanceIDNetworkInterfacesParamsBodySubnet,
                 PostInstancesInstanceIDVolumeAttachmentsParamsBody,
                 PostInstancesInstanceIDVolumeAttachmentsParamsBodyResourceGroup,
                 PostInstancesInstanceIDVolumeAttachmentsParamsBodyVolume>();
  // The instance create body and the references it names directly.
  ExpectKeyOrder<PostInstancesParamsBody, PostInstancesParamsBodyFlavor,
                 PostInstancesParamsBodyProfile, PostInstancesParamsBodyImage,
                 PostInstancesParamsBodyVpc, PostInstancesParamsBodyKeysItems,
                 PostInstancesParamsBodyResourceGroup>();
  // Boot and extra volume attachments of the create body, down to each volume's encryption key,
  // profile, resource group and source snapshot.
  ExpectKeyOrder<PostInstancesParamsBodyBootVolumeAttachment,
                 PostInstancesParamsBodyBootVolumeAttachmentResourceGroup,
                 PostInstancesParamsBodyBootVolumeAttachmentVolume,
                 PostInstancesParamsBodyBootVolumeAttachmentVolumeEncryptionKey,
                 PostInstancesParamsBodyBootVolumeAttachmentVolumeProfile,
                 PostInstancesParamsBodyBootVolumeAttachmentVolumeResourceGroup,
                 PostInstancesParamsBodyBootVolumeAttachmentVolumeSourceSnapshot,
                 PostInstancesParamsBodyVolumeAttachmentsItems,
                 PostInstancesParamsBodyVolumeAttachmentsItemsResourceGroup,
                 PostInstancesParamsBodyVolumeAttachmentsItemsVolume,
                 PostInstancesParamsBodyVolumeAttachmentsItemsVolumeEncryptionKey,
                 PostInstancesParamsBodyVolumeAttachmentsItemsVolumeProfile,
                 PostInstancesParamsBodyVolumeAttachmentsItemsVolumeResourceGroup,
                 PostInstancesParamsBodyVolumeAttachmentsItemsVolumeSourceSnapshot>();
  // The primary and extra network interfaces of the create body, with their floating addresses,
  // resource groups, security groups and subnets.
  ExpectKeyOrder<PostInstancesParamsBodyPrimaryNetworkInterface,
                 PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIpsItems,
                 PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIpsItemsResourceGroup,
                 PostInstancesParamsBodyPrimaryNetworkInterfaceResourceGroup,
                 PostInstancesParamsBodyPrimaryNetworkInterfaceSecurityGroupsItems,
                 PostInstancesParamsBodyPrimaryNetworkInterfaceSubnet,
                 PostInstancesParamsBodyNetworkInterfacesItems,
                 PostInstancesParamsBodyNetworkInterfacesItemsResourceGroup,
                 PostInstancesParamsBodyNetworkInterfacesItemsSecurityGroupsItems,
                 PostInstancesParamsBodyNetworkInterfacesItemsSubnet>();
}

}  // namespace
}  // namespace corvel::api::models
