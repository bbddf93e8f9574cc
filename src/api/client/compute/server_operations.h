// The server operations of the compute area (the older server API under
// "/servers" and "/server/profiles"): one declaration each, served by the one
// runner, like their instance twins.
#pragma once

#include "api/client/tag_operations.h"
#include "api/models/server.h"
#include "api/models/server_create.h"
#include "api/runtime/run.h"

namespace corvel::api::client::compute {

namespace fields = runtime::fields;
using runtime::kJSON;
using runtime::kNoMedia;

// Servers and their tags.
CORVEL_OPERATION(GetServers, "GET", "/servers", kJSON, kJSON, 200, kListsNone,
                 models::GetServersOKBody, fields::QueryLimit,
                 fields::QueryNetworkInterfacesSubnetCrn, fields::QueryNetworkInterfacesSubnetID,
                 fields::QueryNetworkInterfacesSubnetName, fields::QueryResourceGroupID,
                 fields::QueryStart, fields::QueryTag, fields::QueryVpcCrn, fields::QueryVpcID,
                 fields::QueryVpcName, fields::QueryZoneName)
CORVEL_OPERATION(GetServersID, "GET", "/servers/{id}", kJSON, kJSON, 200, kLists404, models::Server,
                 fields::PathID)
CORVEL_OPERATION(PostServers, "POST", "/servers", kNoMedia, kNoMedia, 201, kLists400,
                 models::Server, fields::BodyOf<models::PostServersParamsBody>::Field)
CORVEL_OPERATION(PatchServersID, "PATCH", "/servers/{id}", kJSON, kJSON, 200, kLists400And404,
                 models::Server, fields::BodyOf<models::PatchServersIDParamsBody>::Field,
                 fields::PathID)
CORVEL_OPERATION(DeleteServersID, "DELETE", "/servers/{id}", kJSON, kJSON, 204, kLists400And404,
                 models::Quarnerror, fields::PathID)
CORVEL_TAG_OPERATIONS(Servers, "/servers")

// Server actions.
CORVEL_OPERATION(GetServersServerIDActions, "GET", "/servers/{server_id}/actions", kJSON, kJSON,
                 200, kLists404, models::GetServersServerIDActionsOKBody, fields::QueryLimit,
                 fields::PathServerID, fields::QueryStart)
CORVEL_OPERATION(GetServersServerIDActionsID, "GET", "/servers/{server_id}/actions/{id}", kJSON,
                 kJSON, 200, kLists404, models::ServerAction, fields::PathID, fields::PathServerID)
CORVEL_OPERATION(PostServersServerIDActions, "POST", "/servers/{server_id}/actions", kNoMedia,
                 kNoMedia, 201, kLists400, models::ServerAction,
                 fields::BodyOf<models::PostServersServerIDActionsParamsBody>::Field,
                 fields::PathServerID)
CORVEL_OPERATION(DeleteServersServerIDActionsID, "DELETE", "/servers/{server_id}/actions/{id}",
                 kJSON, kJSON, 204, kLists400And404, models::Quarnerror, fields::PathID,
                 fields::PathServerID)

// Server profiles.
CORVEL_OPERATION(GetServerProfiles, "GET", "/server/profiles", kJSON, kJSON, 200, kListsNone,
                 models::GetServerProfilesOKBody, fields::QueryLimit, fields::QueryStart)
CORVEL_OPERATION(GetServerProfilesName, "GET", "/server/profiles/{name}", kJSON, kJSON, 200,
                 kLists404, models::ServerProfile, fields::PathName)

// Server network interfaces and their tags. The update answers 201.
CORVEL_OPERATION(GetServersServerIDNetworkInterfaces, "GET",
                 "/servers/{server_id}/network_interfaces", kJSON, kJSON, 200, kLists404,
                 models::GetServersServerIDNetworkInterfacesOKBody, fields::QueryResourceGroupID,
                 fields::PathServerID, fields::QueryTag)
CORVEL_OPERATION(PostServersServerIDNetworkInterfaces, "POST",
                 "/servers/{server_id}/network_interfaces", kNoMedia, kNoMedia, 201, kLists400,
                 models::ServerNetworkInterface,
                 fields::BodyOf<models::PostServersServerIDNetworkInterfacesParamsBody>::Field,
                 fields::PathServerID)
CORVEL_OPERATION(GetServersServerIDNetworkInterfacesID, "GET",
                 "/servers/{server_id}/network_interfaces/{id}", kJSON, kJSON, 200, kLists404,
                 models::ServerNetworkInterface, fields::PathID, fields::PathServerID)
CORVEL_OPERATION(PatchServersServerIDNetworkInterfacesID, "PATCH",
                 "/servers/{server_id}/network_interfaces/{id}", kJSON, kJSON, 201, kLists400And404,
                 models::ServerNetworkInterface,
                 fields::BodyOf<models::PatchServersServerIDNetworkInterfacesIDParamsBody>::Field,
                 fields::PathID, fields::PathServerID)
CORVEL_OPERATION(DeleteServersServerIDNetworkInterfacesID, "DELETE",
                 "/servers/{server_id}/network_interfaces/{id}", kJSON, kJSON, 204, kLists404,
                 models::Quarnerror, fields::PathID, fields::PathServerID)
CORVEL_TAG_OPERATIONS(ServersServerIDNetworkInterfaces, "/servers/{server_id}/network_interfaces",
                      fields::PathServerID)

// The floating IPs of a server network interface. Binding one answers 201;
// unbinding answers 204 without a payload.
CORVEL_OPERATION(GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIps, "GET",
                 "/servers/{server_id}/network_interfaces/{network_interface_id}/floating_ips",
                 kJSON, kJSON, 200, kLists404,
                 models::GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBody,
                 fields::PathNetworkInterfaceID, fields::PathServerID, fields::QueryTag)
CORVEL_OPERATION(
    GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress, "GET",
    "/servers/{server_id}/network_interfaces/{network_interface_id}/floating_ips/{address}", kJSON,
    kJSON, 200, kLists404, models::FloatingIP, fields::PathAddress, fields::PathNetworkInterfaceID,
    fields::PathServerID)
CORVEL_OPERATION(
    PutServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress, "PUT",
    "/servers/{server_id}/network_interfaces/{network_interface_id}/floating_ips/{address}", kJSON,
    kJSON, 201, kLists400, models::FloatingIP, fields::PathAddress, fields::PathNetworkInterfaceID,
    fields::PathServerID)
CORVEL_OPERATION(
    DeleteServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress, "DELETE",
    "/servers/{server_id}/network_interfaces/{network_interface_id}/floating_ips/{address}", kJSON,
    kJSON, 204, kLists400And404, void, fields::PathAddress, fields::PathNetworkInterfaceID,
    fields::PathServerID)

// Server volume attachments and their tags. The update answers 201.
CORVEL_OPERATION(GetServersServerIDVolumeAttachments, "GET",
                 "/servers/{server_id}/volume_attachments", kJSON, kJSON, 200, kLists404,
                 models::GetServersServerIDVolumeAttachmentsOKBody, fields::QueryResourceGroupID,
                 fields::PathServerID, fields::QueryTag)
CORVEL_OPERATION(PostServersServerIDVolumeAttachments, "POST",
                 "/servers/{server_id}/volume_attachments", kNoMedia, kNoMedia, 201, kLists400,
                 models::ServerVolumeAttachment,
                 fields::BodyOf<models::PostServersServerIDVolumeAttachmentsParamsBody>::Field,
                 fields::PathServerID)
CORVEL_OPERATION(GetServersServerIDVolumeAttachmentsID, "GET",
                 "/servers/{server_id}/volume_attachments/{id}", kJSON, kJSON, 200, kLists404,
                 models::ServerVolumeAttachment, fields::PathID, fields::PathServerID)
CORVEL_OPERATION(PatchServersServerIDVolumeAttachmentsID, "PATCH",
                 "/servers/{server_id}/volume_attachments/{id}", kJSON, kJSON, 201, kLists400And404,
                 models::ServerVolumeAttachment,
                 fields::BodyOf<models::PatchServersServerIDVolumeAttachmentsIDParamsBody>::Field,
                 fields::PathID, fields::PathServerID)
CORVEL_OPERATION(DeleteServersServerIDVolumeAttachmentsID, "DELETE",
                 "/servers/{server_id}/volume_attachments/{id}", kJSON, kJSON, 204, kLists404,
                 models::Quarnerror, fields::PathID, fields::PathServerID)
CORVEL_TAG_OPERATIONS(ServersServerIDVolumeAttachments, "/servers/{server_id}/volume_attachments",
                      fields::PathServerID)

}  // namespace corvel::api::client::compute
