// The tag operations of a resource, alike in every area.
#pragma once

#include "api/models/quarnerror.h"
#include "api/runtime/run.h"

// Declares Get<Resource>IDTagsTagName (204), Put<Resource>IDTagsTagName (204,
// no body) and Delete<Resource>IDTagsTagName (204) on `path`/{id}/tags/{tag_name},
// each listing 404, the set also 400. Like every parameter record's, their
// fields are the path values in byte order of their names: id, then those
// given (names that sort between ID and TagName), then tag_name.
#define CORVEL_TAG_NAME_OPERATIONS(Resource, path, ...)                                  \
  CORVEL_TAG_NAME_OPERATIONS_WITH_FIELDS(                                                \
      Resource, path, ::corvel::api::runtime::fields::PathID __VA_OPT__(, ) __VA_ARGS__, \
      ::corvel::api::runtime::fields::PathTagName)

// The same three with their whole list of fields given, id and tag_name
// among them, for a resource whose other path values sort after TagName.
#define CORVEL_TAG_NAME_OPERATIONS_WITH_FIELDS(Resource, path, ...)                            \
  CORVEL_TAG_NAME_OPERATION(Get##Resource##IDTagsTagName, "GET", path, kLists404, __VA_ARGS__) \
  CORVEL_TAG_NAME_OPERATION(Put##Resource##IDTagsTagName, "PUT", path, kLists400And404,        \
                            __VA_ARGS__)                                                       \
  CORVEL_TAG_NAME_OPERATION(Delete##Resource##IDTagsTagName, "DELETE", path, kLists404, __VA_ARGS__)

#define CORVEL_TAG_NAME_OPERATION(Op, method, path, lists, ...)                                  \
  CORVEL_OPERATION(Op, method, path "/{id}/tags/{tag_name}", ::corvel::api::runtime::kJSON,      \
                   ::corvel::api::runtime::kJSON, 204, lists, ::corvel::api::models::Quarnerror, \
                   __VA_ARGS__)

// Compiles the runners of those three operations (in the family's source file).
#define CORVEL_TAG_NAME_DEFINITIONS(Resource)               \
  CORVEL_OPERATION_DEFINITION(Get##Resource##IDTagsTagName) \
  CORVEL_OPERATION_DEFINITION(Put##Resource##IDTagsTagName) \
  CORVEL_OPERATION_DEFINITION(Delete##Resource##IDTagsTagName)

// Declares the list of the resource's tags, Get<Resource>IDTags (200) on
// `path`/{id}/tags with the payload models::Get<Resource>IDTagsOKBody, listing
// 404; its fields are id, then the path values given.
#define CORVEL_TAG_LIST_OPERATION(Resource, path, ...)                                             \
  CORVEL_OPERATION(Get##Resource##IDTags, "GET", path "/{id}/tags", ::corvel::api::runtime::kJSON, \
                   ::corvel::api::runtime::kJSON, 200, kLists404,                                  \
                   ::corvel::api::models::Get##Resource##IDTagsOKBody,                             \
                   ::corvel::api::runtime::fields::PathID __VA_OPT__(, ) __VA_ARGS__)

// Declares the list and the three tag-name operations.
#define CORVEL_TAG_OPERATIONS(Resource, path, ...)                     \
  CORVEL_TAG_LIST_OPERATION(Resource, path __VA_OPT__(, ) __VA_ARGS__) \
  CORVEL_TAG_NAME_OPERATIONS(Resource, path __VA_OPT__(, ) __VA_ARGS__)
