// The storage column header table: the translated headings of the volume and
// snapshot printers, and the two cell values "Auto" and "Manual".
#pragma once

#include <string>

namespace corvel::plugin::commands::storage {

struct StorageHeaders {
  std::string Attachment;
  std::string Auto;  // a cell: auto-delete on
  std::string AutoDelete;
  std::string Billing;
  std::string Capacity;
  std::string Created;
  std::string Delete;
  std::string Enc;
  std::string EncryptionKey;
  std::string ID;
  std::string IOPS;
  std::string Manual;  // a cell: auto-delete off
  std::string Name;
  std::string Profile;
  std::string ResourceGroup;
  std::string ToServer;
  std::string SourceSnapshot;
  std::string Status;
  std::string Tags;
  std::string Type;
  std::string Zone;
};

// The table, translated once on first use (after the translation start-up,
// so in the locale chosen for the run) and only read afterwards.
const StorageHeaders& Headers();

}  // namespace corvel::plugin::commands::storage
