// The parts of the views that instances and servers share: the same records
// under two names. The detail view of a machine is built from these parts in
// the order its family prints them.
#pragma once

#include <string>

#include "plugin/commands/compute/handler.h"
#include "plugin/utils/display.h"
#include "sdk/halvex/terminal/table.h"

namespace corvel::plugin::commands::compute {

// An interface or attachment reference as its name and whole id.
inline std::string LongName(const api::models::ResourceReference& reference) {
  return utils::HumanizeIDHelper(reference.ID, reference.Name, false);
}

// The zone's name, "-" without a zone.
template <class Machine>
std::string ZoneName(const Machine& m) {
  return m.Zone ? m.Zone->Name : "-";
}

// The processor rows (when it has one), the memory, the graphics rows (when
// it has one; "CPU Memory" labels the graphics memory).
template <class Machine>
void AddHardwareRows(sdk::terminal::Table& table, const Machine& m) {
  const ComputeHeaders& h = Headers();
  if (m.CPU) {
    table.Add({h.CPUArch, m.CPU->Architecture});
    table.Add({h.CPUCores, utils::Itoa(m.CPU->Cores)});
    table.Add({h.CPUFrequency, utils::Itoa(m.CPU->Frequency)});
  }
  table.Add({h.Memory, utils::Itoa(m.Memory)});
  if (m.Gpu) {
    table.Add({h.GPUManufacturer, m.Gpu->Manufacturer});
    table.Add({h.GPUModel, m.Gpu->Model});
    table.Add({h.GPUCores, utils::Itoa(m.Gpu->Cores)});
    table.Add({h.GPUCount, utils::Itoa(m.Gpu->Count)});
    table.Add({h.CPUMemory, utils::Itoa(m.Gpu->Memory)});
  }
}

// The primary interface ("-" without one), then, when the machine lists two
// or more interfaces, every other one, known by its name. Without a primary
// interface every listed interface is an additional one; an absent entry of
// the list is passed over.
template <class Machine>
void AddInterfaceRows(sdk::terminal::Table& table, const Machine& m) {
  const ComputeHeaders& h = Headers();
  const auto& primary = m.PrimaryNetworkInterface;
  table.Add({h.PrimaryIntf, primary ? LongName(*primary) : "-"});
  table.Add({h.PrimaryAddress, primary ? primary->PrimaryIPV4Address : "-"});
  if (m.NetworkInterfaces.size() < 2) return;
  for (const auto& nic : m.NetworkInterfaces) {
    if (!nic || (primary && nic->Name == primary->Name)) continue;
    table.Add({h.AdditionalIntf, LongName(*nic)});
    table.Add({h.AdditionalIntfAddress, nic->PrimaryIPV4Address});
  }
}

// With a boot attachment: it and its volume, then, when the machine lists two
// or more attachments, every other one, known by its name. Without a boot
// attachment none of these rows.
template <class Machine>
void AddVolumeRows(sdk::terminal::Table& table, const Machine& m) {
  const ComputeHeaders& h = Headers();
  const auto& boot = m.BootVolumeAttachment;
  if (!boot) return;
  table.Add({h.BootVolume, LongName(*boot)});
  table.Add({h.BootVolumeProvidedBy, LongID(boot->Volume)});
  if (m.VolumeAttachments.size() < 2) return;
  for (const auto& attachment : m.VolumeAttachments) {
    if (!attachment || attachment->Name == boot->Name) continue;
    table.Add({h.AdditionalVolume, LongName(*attachment)});
    table.Add({h.AdditionalVolumeProvidedBy, LongID(attachment->Volume)});
  }
}

// The closing rows: status, creation, VPC, zone, resource group and tags.
template <class Machine>
void AddPlacementRows(sdk::terminal::Table& table, const Machine& m) {
  const ComputeHeaders& h = Headers();
  table.Add({h.Status, m.Status});
  table.Add({h.Created, CreatedText(m.CreatedAt)});
  table.Add({h.VPC, LongID(m.Vpc)});
  table.Add({h.Zone, ZoneName(m)});
  table.Add({h.ResourceGroup, LongID(m.ResourceGroup)});
  table.Add({h.Tags, utils::HumanizeTags(m.Tags)});
}

// The action list columns and the action detail rows of an action record.
template <class Action>
inline constexpr Column<Action> kActionColumns[] = {
    {&ComputeHeaders::ID, [](const Action& a) { return a.ID; }},
    {&ComputeHeaders::Type, [](const Action& a) { return a.Type; }},
    {&ComputeHeaders::Status, [](const Action& a) { return a.Status; }},
    {&ComputeHeaders::Created, [](const Action& a) { return CreatedText(a.CreatedAt); }},
    {&ComputeHeaders::Started, [](const Action& a) { return CreatedText(a.StartedAt); }},
    {&ComputeHeaders::Completed, [](const Action& a) { return CreatedText(a.CompletedAt); }},
};
template <class Action>
inline constexpr Column<Action> kActionDetailRows[] = {
    kActionColumns<Action>[0], kActionColumns<Action>[1], kActionColumns<Action>[3],
    kActionColumns<Action>[4], kActionColumns<Action>[5], kActionColumns<Action>[2],
};

}  // namespace corvel::plugin::commands::compute
