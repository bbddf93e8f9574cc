// The compute operations: one declaration each, served by the one runner.
#pragma once

#include "api/client/tag_operations.h"
#include "api/models/compute.h"
#include "api/runtime/run.h"

namespace corvel::api::client::compute {

namespace fields = runtime::fields;
using runtime::kJSON;
using runtime::kNoMedia;

// Instances.
CORVEL_OPERATION(GetInstances, "GET", "/instances", kJSON, kJSON, 200, kListsNone,
                 models::GetInstancesOKBody, fields::QueryLimit,
                 fields::QueryNetworkInterfacesSubnetCrn, fields::QueryNetworkInterfacesSubnetID,
                 fields::QueryNetworkInterfacesSubnetName, fields::QueryResourceGroupID,
                 fields::QueryStart, fields::QueryTag, fields::QueryVpcCrn, fields::QueryVpcID,
                 fields::QueryVpcName, fields::QueryZoneName)
CORVEL_OPERATION(GetInstancesID, "GET", "/instances/{id}", kJSON, kJSON, 200, kLists404,
                 models::Instance, fields::PathID)
CORVEL_OPERATION(PostInstances, "POST", "/instances", kNoMedia, kNoMedia, 201, kLists400,
                 models::Instance, fields::BodyOf<models::PostInstancesParamsBody>::Field)
CORVEL_OPERATION(PatchInstancesID, "PATCH", "/instances/{id}", kJSON, kJSON, 200, kLists400And404,
                 models::Instance, fields::BodyOf<models::PatchInstancesIDParamsBody>::Field,
                 fields::PathID)
CORVEL_OPERATION(DeleteInstancesID, "DELETE", "/instances/{id}", kJSON, kJSON, 204, kLists400And404,
                 models::Quarnerror, fields::PathID)
CORVEL_OPERATION(GetInstancesIDTags, "GET", "/instances/{id}/tags", kJSON, kJSON, 200, kLists404,
                 models::GetInstancesIDTagsOKBody, fields::PathID)
CORVEL_TAG_NAME_OPERATIONS(Instances, "/instances")

// Instance actions and initialization values.
CORVEL_OPERATION(GetInstancesInstanceIDActions, "GET", "/instances/{instance_id}/actions", kJSON,
                 kJSON, 200, kLists404, models::GetInstancesInstanceIDActionsOKBody,
                 fields::PathInstanceID, fields::QueryLimit, fields::QueryStart)
CORVEL_OPERATION(GetInstancesInstanceIDActionsID, "GET", "/instances/{instance_id}/actions/{id}",
                 kJSON, kJSON, 200, kLists404, models::InstanceAction, fields::PathID,
                 fields::PathInstanceID)
CORVEL_OPERATION(PostInstancesInstanceIDActions, "POST", "/instances/{instance_id}/actions",
                 kNoMedia, kNoMedia, 201, kLists400, models::InstanceAction,
                 fields::BodyOf<models::PostInstancesInstanceIDActionsParamsBody>::Field,
                 fields::PathInstanceID)
CORVEL_OPERATION(DeleteInstancesInstanceIDActionsID, "DELETE",
                 "/instances/{instance_id}/actions/{id}", kJSON, kJSON, 204, kLists400And404,
                 models::Quarnerror, fields::PathID, fields::PathInstanceID)
CORVEL_OPERATION(GetInstancesInstanceIDInitialization, "GET",
                 "/instances/{instance_id}/initialization", kJSON, kNoMedia, 200, kLists404,
                 models::InstanceInitialization, fields::PathInstanceID)

// Instance network interfaces.
CORVEL_OPERATION(GetInstancesInstanceIDNetworkInterfaces, "GET",
                 "/instances/{instance_id}/network_interfaces", kJSON, kJSON, 200, kLists404,
                 models::GetInstancesInstanceIDNetworkInterfacesOKBody, fields::PathInstanceID,
                 fields::QueryResourceGroupID, fields::QueryTag)
CORVEL_OPERATION(GetInstancesInstanceIDNetworkInterfacesID, "GET",
                 "/instances/{instance_id}/network_interfaces/{id}", kJSON, kJSON, 200, kLists404,
                 models::InstanceNetworkInterface, fields::PathID, fields::PathInstanceID)
CORVEL_OPERATION(PostInstancesInstanceIDNetworkInterfaces, "POST",
                 "/instances/{instance_id}/network_interfaces", kNoMedia, kNoMedia, 201, kLists400,
                 models::InstanceNetworkInterface,
                 fields::BodyOf<models::PostInstancesInstanceIDNetworkInterfacesParamsBody>::Field,
                 fields::PathInstanceID)
CORVEL_OPERATION(
    PatchInstancesInstanceIDNetworkInterfacesID, "PATCH",
    "/instances/{instance_id}/network_interfaces/{id}", kJSON, kJSON, 201, kLists400And404,
    models::InstanceNetworkInterface,
    fields::BodyOf<models::PatchInstancesInstanceIDNetworkInterfacesIDParamsBody>::Field,
    fields::PathID, fields::PathInstanceID)
CORVEL_OPERATION(DeleteInstancesInstanceIDNetworkInterfacesID, "DELETE",
                 "/instances/{instance_id}/network_interfaces/{id}", kJSON, kJSON, 204, kLists404,
                 models::Quarnerror, fields::PathID, fields::PathInstanceID)
CORVEL_OPERATION(GetInstancesInstanceIDNetworkInterfacesIDTags, "GET",
                 "/instances/{instance_id}/network_interfaces/{id}/tags", kJSON, kJSON, 200,
                 kLists404, models::GetInstancesInstanceIDNetworkInterfacesIDTagsOKBody,
                 fields::PathID, fields::PathInstanceID)
CORVEL_TAG_NAME_OPERATIONS(InstancesInstanceIDNetworkInterfaces,
                           "/instances/{instance_id}/network_interfaces", fields::PathInstanceID)

// The floating IPs of an instance network interface.
CORVEL_OPERATION(GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIps, "GET",
                 "/instances/{instance_id}/network_interfaces/{network_interface_id}/floating_ips",
                 kJSON, kJSON, 200, kLists404,
                 models::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBody,
                 fields::PathInstanceID, fields::PathNetworkInterfaceID, fields::QueryTag)
CORVEL_OPERATION(
    GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress, "GET",
    "/instances/{instance_id}/network_interfaces/{network_interface_id}/floating_ips/{address}",
    kJSON, kJSON, 200, kLists404, models::FloatingIP, fields::PathAddress, fields::PathInstanceID,
    fields::PathNetworkInterfaceID)
CORVEL_OPERATION(
    PutInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress, "PUT",
    "/instances/{instance_id}/network_interfaces/{network_interface_id}/floating_ips/{address}",
    kJSON, kJSON, 201, kLists400, models::FloatingIP, fields::PathAddress, fields::PathInstanceID,
    fields::PathNetworkInterfaceID)
CORVEL_OPERATION(
    DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress, "DELETE",
    "/instances/{instance_id}/network_interfaces/{network_interface_id}/floating_ips/{address}",
    kJSON, kJSON, 204, kLists400And404, void, fields::PathAddress, fields::PathInstanceID,
    fields::PathNetworkInterfaceID)

// Instance volume attachments.
CORVEL_OPERATION(GetInstancesInstanceIDVolumeAttachments, "GET",
                 "/instances/{instance_id}/volume_attachments", kJSON, kJSON, 200, kLists404,
                 models::GetInstancesInstanceIDVolumeAttachmentsOKBody, fields::PathInstanceID,
                 fields::QueryResourceGroupID, fields::QueryTag)
CORVEL_OPERATION(GetInstancesInstanceIDVolumeAttachmentsID, "GET",
                 "/instances/{instance_id}/volume_attachments/{id}", kJSON, kJSON, 200, kLists404,
                 models::InstanceVolumeAttachment, fields::PathID, fields::PathInstanceID)
CORVEL_OPERATION(PostInstancesInstanceIDVolumeAttachments, "POST",
                 "/instances/{instance_id}/volume_attachments", kNoMedia, kNoMedia, 201, kLists400,
                 models::InstanceVolumeAttachment,
                 fields::BodyOf<models::PostInstancesInstanceIDVolumeAttachmentsParamsBody>::Field,
                 fields::PathInstanceID)
CORVEL_OPERATION(
    PatchInstancesInstanceIDVolumeAttachmentsID, "PATCH",
    "/instances/{instance_id}/volume_attachments/{id}", kJSON, kJSON, 201, kLists400And404,
    models::InstanceVolumeAttachment,
    fields::BodyOf<models::PatchInstancesInstanceIDVolumeAttachmentsIDParamsBody>::Field,
    fields::PathID, fields::PathInstanceID)
CORVEL_OPERATION(DeleteInstancesInstanceIDVolumeAttachmentsID, "DELETE",
                 "/instances/{instance_id}/volume_attachments/{id}", kJSON, kJSON, 204, kLists404,
                 models::Quarnerror, fields::PathID, fields::PathInstanceID)
CORVEL_OPERATION(GetInstancesInstanceIDVolumeAttachmentsIDTags, "GET",
                 "/instances/{instance_id}/volume_attachments/{id}/tags", kJSON, kJSON, 200,
                 kLists404, models::GetInstancesInstanceIDVolumeAttachmentsIDTagsOKBody,
                 fields::PathID, fields::PathInstanceID)
CORVEL_TAG_NAME_OPERATIONS(InstancesInstanceIDVolumeAttachments,
                           "/instances/{instance_id}/volume_attachments", fields::PathInstanceID)

// Images. The create answers 200; the create and the update keep the answer's
// Location header.
CORVEL_OPERATION(GetImages, "GET", "/images", kJSON, kJSON, 200, kListsNone,
                 models::GetImagesOKBody, fields::QueryLimit, fields::QueryStart, fields::QueryTag,
                 fields::QueryVisibility)
CORVEL_OPERATION(GetImagesID, "GET", "/images/{id}", kJSON, kJSON, 200, kLists404, models::Image,
                 fields::PathID)
CORVEL_OPERATION_KEEPING_HEADER(PostImages, "Location", "POST", "/images", kNoMedia, kNoMedia, 200,
                                kLists400, models::Image, fields::BodyOf<models::Image>::Field)
CORVEL_OPERATION_KEEPING_HEADER(PatchImagesID, "Location", "PATCH", "/images/{id}", kJSON, kJSON,
                                200, kLists400And404, models::Image, fields::PathID)
CORVEL_OPERATION(DeleteImagesID, "DELETE", "/images/{id}", kJSON, kJSON, 204, kLists404,
                 models::Quarnerror, fields::PathID)
CORVEL_OPERATION(GetImagesIDTags, "GET", "/images/{id}/tags", kJSON, kJSON, 200, kLists404,
                 models::GetImagesIDTagsOKBody, fields::PathID)
CORVEL_TAG_NAME_OPERATIONS(Images, "/images")

// SSH keys.
CORVEL_OPERATION(GetKeys, "GET", "/keys", kJSON, kJSON, 200, kListsNone, models::GetKeysOKBody,
                 fields::QueryLimit, fields::QueryResourceGroupID, fields::QueryStart,
                 fields::QueryTag)
CORVEL_OPERATION(GetKeysID, "GET", "/keys/{id}", kJSON, kJSON, 200, kLists404, models::Key,
                 fields::PathID)
CORVEL_OPERATION(PostKeys, "POST", "/keys", kNoMedia, kNoMedia, 201, kLists400, models::Key,
                 fields::BodyOf<models::PostKeysParamsBody>::Field)
CORVEL_OPERATION(PatchKeysID, "PATCH", "/keys/{id}", kJSON, kJSON, 200, kLists400And404,
                 models::Key, fields::BodyOf<models::PatchKeysIDParamsBody>::Field, fields::PathID)
CORVEL_OPERATION(DeleteKeysID, "DELETE", "/keys/{id}", kJSON, kJSON, 204, kLists400And404,
                 models::Quarnerror, fields::PathID)
CORVEL_OPERATION(GetKeysIDTags, "GET", "/keys/{id}/tags", kJSON, kJSON, 200, kLists404,
                 models::GetKeysIDTagsOKBody, fields::PathID)
CORVEL_TAG_NAME_OPERATIONS(Keys, "/keys")

// Flavors and instance profiles.
CORVEL_OPERATION(GetFlavors, "GET", "/flavors", kJSON, kJSON, 200, kListsNone,
                 models::GetFlavorsOKBody, fields::QueryLimit, fields::QueryStart)
CORVEL_OPERATION(GetFlavorsID, "GET", "/flavors/{id}", kJSON, kJSON, 200, kLists404, models::Flavor,
                 fields::PathID)
CORVEL_OPERATION(GetInstanceProfiles, "GET", "/instance/profiles", kJSON, kJSON, 200, kListsNone,
                 models::GetInstanceProfilesOKBody, fields::QueryLimit, fields::QueryStart)
CORVEL_OPERATION(GetInstanceProfilesName, "GET", "/instance/profiles/{name}", kJSON, kJSON, 200,
                 kLists404, models::InstanceProfile, fields::PathName)

}  // namespace corvel::api::client::compute
