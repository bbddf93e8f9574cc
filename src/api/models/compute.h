// All records of the compute area: images, keys, instance profiles,
// initialization values, flavors, instances and servers with their
// sub-resources, and the bodies that create and change them.
#pragma once

#include "api/models/flavor.h"
#include "api/models/image.h"
#include "api/models/instance.h"
#include "api/models/instance_bodies.h"
#include "api/models/instance_create.h"
#include "api/models/instance_initialization.h"
#include "api/models/instance_profile.h"
#include "api/models/instance_subresources.h"
#include "api/models/key.h"
#include "api/models/server.h"
#include "api/models/server_create.h"
