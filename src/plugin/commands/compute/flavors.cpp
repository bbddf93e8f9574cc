// The flavor commands.
#include "plugin/commands/compute/flavors.h"

#include "clientlib/clients/compute/flavor_client.h"
#include "plugin/utils/display.h"

namespace corvel::plugin::commands::compute {

using api::models::Flavor;
using clientlib::clients::compute::FlavorClient;
using i18n::T;
using utils::Itoa;

namespace {

// Guards for the detail rows whose cells would otherwise dereference a missing CPU part.
bool HasCPU(const Flavor& f) { return f.CPU.has_value(); }
// Same guard for the GPU part. The list columns do not use these, because PartCell itself returns
// "-" when the part is missing.
bool HasGpu(const Flavor& f) { return f.Gpu.has_value(); }

// A cell of the flavor's CPU or GPU, "-" without that part.
template <auto Part, auto Member>
std::string PartCell(const Flavor& f) {
  // `Part` is a pointer to one of Flavor's optional members, so `part` is that optional (CPU or
  // Gpu). It is bound by reference, so nothing is copied.
  const auto& part = f.*Part;
  // A missing part gives "-" for every one of its cells, which keeps list rows the same width.
  if (!part) return "-";
  // Decided at compile time per Member. The parenthesised decltype yields a reference type, hence
  // remove_cvref before the comparison.
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype((*part).*Member)>, std::string>) {
    // String members such as Architecture or Manufacturer are returned as they stand.
    return (*part).*Member;
  } else {
    // Every other member is passed through Itoa, so it must be a type Itoa accepts. For example,
    // Cores 8 gives "8".
    return Itoa((*part).*Member);
  }
}
// Binds PartCell to the CPU part, so a column only names the FlavorCPU member it shows.
template <auto Member>
constexpr auto CPUCell = PartCell<&Flavor::CPU, Member>;
// Binds PartCell to the GPU part in the same way, for FlavorGpu members.
template <auto Member>
constexpr auto GpuCell = PartCell<&Flavor::Gpu, Member>;
using api::models::FlavorCPU;
using api::models::FlavorGpu;

// Name is optional on Flavor, and the cell falls back to "-".
std::string NameText(const Flavor& f) { return f.Name.value_or("-"); }

// None of the columns has a guard, so every flavor row has every column. Missing CPU or GPU values
// show as "-". For example, a flavor with no GPU gives "-" in all four GPU cells.
constexpr Column<Flavor> kFlavorColumns[] = {
    {&ComputeHeaders::Name, NameText},
    {&ComputeHeaders::CPUArch, CPUCell<&FlavorCPU::Architecture>},
    {&ComputeHeaders::CPUCores, CPUCell<&FlavorCPU::Cores>},
    {&ComputeHeaders::CPUFrequency, CPUCell<&FlavorCPU::Frequency>},
    {&ComputeHeaders::Memory, [](const Flavor& f) { return Itoa(f.Memory); }},
    // Manufacturer and model in one cell.
    {&ComputeHeaders::GPUModel,
     [](const Flavor& f) { return f.Gpu ? f.Gpu->Manufacturer + " " + f.Gpu->Model : "-"; }},
    {&ComputeHeaders::GPUCores, GpuCell<&FlavorGpu::Cores>},
    {&ComputeHeaders::GPUCount, GpuCell<&FlavorGpu::Count>},
    {&ComputeHeaders::CPUMemory, GpuCell<&FlavorGpu::Memory>},
    {&ComputeHeaders::MaxVolumes, [](const Flavor& f) { return Itoa(f.MaxVolumes); }},
    {&ComputeHeaders::MaxIOPS, [](const Flavor& f) { return Itoa(f.MaxIops); }},
    {&ComputeHeaders::MaxInterfaces, [](const Flavor& f) { return Itoa(f.MaxNetworkInterfaces); }},
    {&ComputeHeaders::MaxBandwidth, [](const Flavor& f) { return Itoa(f.MaxBandwidth); }},
};

// The CPU rows without a CPU, and the GPU rows without a GPU, are left out;
// "GPU Count" comes before "GPU Cores" here.
constexpr Column<Flavor> kFlavorDetailRows[] = {
    {&ComputeHeaders::Name, NameText},
    {&ComputeHeaders::CPUArch, CPUCell<&FlavorCPU::Architecture>, HasCPU},
    {&ComputeHeaders::CPUCores, CPUCell<&FlavorCPU::Cores>, HasCPU},
    {&ComputeHeaders::CPUFrequency, CPUCell<&FlavorCPU::Frequency>, HasCPU},
    {&ComputeHeaders::Memory, [](const Flavor& f) { return Itoa(f.Memory); }},
    {&ComputeHeaders::GPUManufacturer, GpuCell<&FlavorGpu::Manufacturer>, HasGpu},
    {&ComputeHeaders::GPUModel, GpuCell<&FlavorGpu::Model>, HasGpu},
    {&ComputeHeaders::GPUCount, GpuCell<&FlavorGpu::Count>, HasGpu},
    {&ComputeHeaders::GPUCores, GpuCell<&FlavorGpu::Cores>, HasGpu},
    {&ComputeHeaders::CPUMemory, GpuCell<&FlavorGpu::Memory>, HasGpu},
    {&ComputeHeaders::MaxVolumes, [](const Flavor& f) { return Itoa(f.MaxVolumes); }},
    {&ComputeHeaders::MaxIOPS, [](const Flavor& f) { return Itoa(f.MaxIops); }},
    {&ComputeHeaders::MaxInterfaces, [](const Flavor& f) { return Itoa(f.MaxNetworkInterfaces); }},
    {&ComputeHeaders::MaxBandwidth, [](const Flavor& f) { return Itoa(f.MaxBandwidth); }},
};

}  // namespace

// Prints the detail rows, skipping those whose guard is false.
void Flavors::print(const Flavor& flavor) { PrintDetail<Flavor>(flavor, kFlavorDetailRows); }

// Takes no arguments. Every page of flavors is read, following the compute family's paging
// setting.
CommandResult Flavors::List(const Context& c) {
  // The client is made before any output, so a failing session stops the command before the
  // progress line.
  auto client = getClient<FlavorClient>();
  // The client's failure is returned unchanged as the command's result.
  if (!client) return client.failure();
  Progress(c,
           T("Listing flavors under account {{.AccountName}} as user {{.Username}}...", Names()));
  // The lambda captures `client` by reference. That is valid only because ListAll runs to
  // completion within this call. Each page request gets the start token ListAll passes in.
  return ListAll<Flavor>(
      c, [&](const std::string& start) { return client->List(start); }, kFlavorColumns);
}

// Shows one flavor by name.
CommandResult Flavors::Get(const Context& c) {
  // The argument is checked before a client is made, so a missing name fails without opening a
  // session.
  if (c.NArg() < 1) return Fail(T("flavor name is required"));
  // Only the first argument is used. Any further arguments are ignored.
  const std::string& name = c.Args()[0];
  auto client = getClient<FlavorClient>();
  if (!client) return client.failure();
  Progress(c, T("Getting flavor {{.FlavorName}} under account {{.AccountName}} as user "
                "{{.Username}}...",
                Names({{"FlavorName", name}})));
  // The printer lambda captures `this` so that ShowOne can reach the member print.
  return ShowOne(c, client->Get(name), [this](const Flavor& f) { print(f); });
}

}  // namespace corvel::plugin::commands::compute
