// The volume and snapshot commands. The catalogue declares them but does not
// register them: only the dispatch table reaches these handlers.
#pragma once

#include "api/models/storage.h"
#include "plugin/commands/storage/handler.h"

namespace corvel::plugin::commands::storage {

class Volumes : public StorageHandler {
 public:
  using StorageHandler::StorageHandler;

  CommandResult List(const Context& command_line);    // volumes
  CommandResult Get(const Context& command_line);     // volume VOLUME_ID
  CommandResult Create(const Context& command_line);  // volume-create
  CommandResult Delete(const Context& command_line);  // volume-delete VOLUME_ID
  CommandResult Set(const Context& command_line);     // volume-update VOLUME_ID

  CommandResult ListSnapshots(const Context& command_line);  // snapshots VOLUME_ID
  // snapshot VOLUME_ID SNAPSHOT_ID
  CommandResult GetSnapshot(const Context& command_line);
  // snapshot-create VOLUME_ID
  CommandResult CreateSnapshot(const Context& command_line);
  // snapshot-delete VOLUME_ID SNAPSHOT_ID
  CommandResult DeleteSnapshot(const Context& command_line);
  // snapshot-update VOLUME_ID SNAPSHOT_ID
  CommandResult SnapshotSet(const Context& command_line);

  // The volume detail view.
  void print(const api::models::Volume& volume);
  // The attachment table: per attachment, the attachment, its server and an empty row.
  void printExt(const api::models::VolumeExtendedAllOf1VolumeAttachments& attachments);
  // The snapshot detail view.
  void printSnapshot(const api::models::VolumeSnapshot& snapshot);
};

}  // namespace corvel::plugin::commands::storage
