// The image commands.
#include "plugin/commands/compute/images.h"

#include "clientlib/clients/compute/image_client.h"
#include "platform/format.h"
#include "plugin/utils/display.h"

namespace corvel::plugin::commands::compute {

using api::models::Image;
using clientlib::clients::compute::ImageClient;
using i18n::T;

namespace {

// Guard for the detail rows that dereference OperatingSystem.
bool HasOS(const Image& i) { return i.OperatingSystem.has_value(); }
// Guard for the rows that dereference File, so an image with no file shows neither the File row
// nor the File Checksum row.
bool HasFile(const Image& i) { return i.File.has_value(); }

// These columns have no guards. The OS cell handles a missing operating system itself.
constexpr Column<Image> kImageColumns[] = {
    {&ComputeHeaders::ID, [](const Image& i) { return i.ID; }},
    {&ComputeHeaders::Name, [](const Image& i) { return i.Name; }},
    {&ComputeHeaders::OS,
     [](const Image& i) {
       // The string is built explicitly so that both return statements have the same type,
       // std::string.
       if (!i.OperatingSystem) return std::string("-");
       // Name and version are joined into one cell. For example, name "os" and version "1" give
       // "os (1)".
       return i.OperatingSystem->Name + " (" + i.OperatingSystem->Version + ")";
     }},
    {&ComputeHeaders::Arch, [](const Image& i) { return i.Architecture; }},
    {&ComputeHeaders::Created, [](const Image& i) { return CreatedText(i.CreatedAt); }},
    {&ComputeHeaders::Status, [](const Image& i) { return i.Status; }},
    {&ComputeHeaders::Visibility, [](const Image& i) { return i.Visibility; }},
    {&ComputeHeaders::Tags, [](const Image& i) { return utils::HumanizeTags(i.Tags); }},
};

// The operating-system rows without an operating system, and the file rows
// without a file, are left out.
constexpr Column<Image> kImageDetailRows[] = {
    {&ComputeHeaders::ID, [](const Image& i) { return i.ID; }},
    {&ComputeHeaders::Name, [](const Image& i) { return i.Name; }},
    {&ComputeHeaders::Arch, [](const Image& i) { return i.Architecture; }},
    {&ComputeHeaders::OS, [](const Image& i) { return i.OperatingSystem->Name; }, HasOS},
    {&ComputeHeaders::OSVendor, [](const Image& i) { return i.OperatingSystem->Vendor; }, HasOS},
    {&ComputeHeaders::OSVersion, [](const Image& i) { return i.OperatingSystem->Version; }, HasOS},
    {&ComputeHeaders::Created, [](const Image& i) { return CreatedText(i.CreatedAt); }},
    {&ComputeHeaders::Status, [](const Image& i) { return i.Status; }},
    {&ComputeHeaders::Visibility, [](const Image& i) { return i.Visibility; }},
    {&ComputeHeaders::File, [](const Image& i) { return i.File->Href; }, HasFile},
    {&ComputeHeaders::FileChecksum, [](const Image& i) { return i.File->Checksum; }, HasFile},
    {&ComputeHeaders::Tags, [](const Image& i) { return utils::HumanizeTags(i.Tags); }},
};

}  // namespace

// Prints the detail rows, skipping the OS and File rows when their guards are false.
void Images::print(const Image& image) { PrintDetail<Image>(image, kImageDetailRows); }

CommandResult Images::List(const Context& c) {
  // The session comes first: a visibility that is not allowed fails after it.
  auto client = getClient<ImageClient>();
  // The client's failure is returned unchanged.
  if (!client) return client.failure();
  // The tag filter is passed through as given. An empty tag is forwarded as it is.
  const std::string tag = c.String("tag");
  // Lowercased before the check, so "PUBLIC" is accepted and sent as "public". An empty value
  // passes the check and means no visibility filter.
  const std::string visibility = platform::ToLower(c.String("visibility"));
  // Only "public" and "private" are accepted. A value such as "shared" fails here, before any
  // progress line or request.
  if (!visibility.empty() && visibility != "public" && visibility != "private") {
    return Fail("visibility has to be one of private or public");
  }
  // Printed only after the arguments pass validation.
  Progress(c, T("Listing images under account {{.AccountName}} as user {{.Username}}...", Names()));
  // Both filters are sent with every page request, so each page is filtered the same way. The
  // lambda captures tag, visibility and client by reference, which is valid because ListAll
  // finishes inside this call.
  return ListAll<Image>(
      c, [&](const std::string& start) { return client->ListWithFilter(tag, visibility, start); },
      kImageColumns);
}

// Shows one image by id.
CommandResult Images::Get(const Context& c) {
  // Checked before the client is made, so a missing id fails without opening a session.
  if (c.NArg() < 1) return Fail(T("image id is required"));
  // Only the first argument is used. Any further arguments are ignored.
  const std::string& id = c.Args()[0];
  auto client = getClient<ImageClient>();
  if (!client) return client.failure();
  // The id fills the ImageName slot of the message, so the progress line shows the id as typed.
  Progress(c, T("Getting image {{.ImageName}} under account {{.AccountName}} as user "
                "{{.Username}}...",
                Names({{"ImageName", id}})));
  // The printer lambda captures `this` so that ShowOne can reach the member print.
  return ShowOne(c, client->Get(id), [this](const Image& i) { print(i); });
}

}  // namespace corvel::plugin::commands::compute
