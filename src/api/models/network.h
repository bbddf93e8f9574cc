// The records of the network areas: floating IPs, interfaces, VPCs and
// address prefixes, subnets, public gateways, network ACLs, security groups.
#pragma once

#include "api/models/common.h"
#include "api/models/floating_ip.h"
#include "api/models/instance_network_interface.h"
#include "api/models/network_acl.h"
#include "api/models/public_gateway.h"
#include "api/models/quarnerror.h"
#include "api/models/security_group.h"
#include "api/models/shared.h"
#include "api/models/subnet.h"
#include "api/models/vpc.h"
