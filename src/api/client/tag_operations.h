// The tag operations of a resource, alike in every area.
#pragma once

#include "api/models/quarnerror.h"
#include "api/runtime/run.h"

// Declares Get<Resource>IDTagsTagName (204), Put<Resource>IDTagsTagName (204,
// no body) and Delete<Resource>IDTagsTagName (204) on `path`/{id}/tags/{tag_name},
// each listing 404, the set also 400. Their fields are the path values id,
// then those given (the names between ID and TagName in byte order), then
// tag_name.
#define CORVEL_TAG_NAME_OPERATIONS(Resource, path, ...)                      \
  CORVEL_TAG_NAME_OPERATION(Get##Resource##IDTagsTagName, "GET", path,       \
                            kLists404 __VA_OPT__(, ) __VA_ARGS__)            \
  CORVEL_TAG_NAME_OPERATION(Put##Resource##IDTagsTagName, "PUT", path,       \
                            kLists400And404 __VA_OPT__(, ) __VA_ARGS__)      \
  CORVEL_TAG_NAME_OPERATION(Delete##Resource##IDTagsTagName, "DELETE", path, \
                            kLists404 __VA_OPT__(, ) __VA_ARGS__)

#define CORVEL_TAG_NAME_OPERATION(Op, method, path, lists, ...)                                  \
  CORVEL_OPERATION(Op, method, path "/{id}/tags/{tag_name}", ::corvel::api::runtime::kJSON,      \
                   ::corvel::api::runtime::kJSON, 204, lists, ::corvel::api::models::Quarnerror, \
                   ::corvel::api::runtime::fields::PathID __VA_OPT__(, ) __VA_ARGS__,            \
                   ::corvel::api::runtime::fields::PathTagName)

// Compiles the runners of those three operations (in the family's source file).
#define CORVEL_TAG_NAME_DEFINITIONS(Resource)               \
  CORVEL_OPERATION_DEFINITION(Get##Resource##IDTagsTagName) \
  CORVEL_OPERATION_DEFINITION(Put##Resource##IDTagsTagName) \
  CORVEL_OPERATION_DEFINITION(Delete##Resource##IDTagsTagName)

// Declares those three and the list of the resource's tags,
// Get<Resource>IDTags (200) on `path`/{id}/tags with the payload
// models::Get<Resource>IDTagsOKBody, listing 404.
#define CORVEL_TAG_OPERATIONS(Resource, path, ...)                                                 \
  CORVEL_OPERATION(Get##Resource##IDTags, "GET", path "/{id}/tags", ::corvel::api::runtime::kJSON, \
                   ::corvel::api::runtime::kJSON, 200, kLists404,                                  \
                   ::corvel::api::models::Get##Resource##IDTagsOKBody,                             \
                   ::corvel::api::runtime::fields::PathID __VA_OPT__(, ) __VA_ARGS__)              \
  CORVEL_TAG_NAME_OPERATIONS(Resource, path __VA_OPT__(, ) __VA_ARGS__)
