// instance-create through the built program: its checks in their order, the
// create body, the progress line and the views.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/compute/instance_e2e.h"
#include "support/temp_dir.h"

namespace corvel::e2e {
namespace {

class InstanceCreate : public InstanceE2E {
 protected:
  // The six operands, then `flags`.
  static std::vector<std::string> Line(std::vector<std::string> flags,
                                       const std::string& port_speed = "1000") {
    // The operands in order are name, VPC, zone, profile, subnet and port speed. Passing "" as
    // port_speed gives an empty sixth operand, not a missing one.
    std::vector<std::string> args = {"instance-create", "web-1", "vpc-1",   "us-south-1",
                                     "b-4x16",          "sub-1", port_speed};
    args.insert(args.end(), flags.begin(), flags.end());
    return args;
  }
  void AnswerCreated() {
    // Set, not On, so calling this again replaces the reply.
    api.Set("POST", "/v1/instances", test::FakeResponse::Json(201, FullInstance().dump()));
  }
  std::string Body(const std::string& extra_before_name, const std::string& extra_after_profile,
                   const std::string& port_speed = "1000", const std::string& groups = "") {
    // Builds the expected compact body with keys in alphabetical order. extra_before_name fills in
    // keys between flavor and name, such as generation, image and keys. extra_after_profile fills
    // in keys between profile and vpc, such as resource_group, user_data and volume_attachments.
    // Each must end with a comma, and groups must begin with one. The fourth operand fills both
    // flavor and profile.
    return "{\"flavor\":{\"name\":\"b-4x16\"}," + extra_before_name +
           "\"name\":\"web-1\",\"primary_network_interface\":{\"name\":\"primary\",\"port_"
           "speed\":" +
           port_speed + groups +
           ",\"subnet\":{\"id\":\"sub-1\"}},\"profile\":{\"name\":\"b-4x16\"}," +
           extra_after_profile + "\"vpc\":{\"id\":\"vpc-1\"},\"zone\":{\"name\":\"us-south-1\"}}";
  }
};

TEST_F(InstanceCreate, SendsTheWholeBodyAndShowsTheNewInstance) {
  AnswerCreated();
  // The --profile and --zone flag values do not reach the body; the body uses the operands.
  // --generation is sent as given.
  auto r = Run(Line({"--image", "img-1", "--volumes", "v-1,v-2", "--security-groups", "sg-1,sg-2",
                     "--keys", "k-1", "--user-data", "#!/bin/sh", "--generation", "gc", "--profile",
                     "ignored", "--zone", "ignored"}));
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // "Default" is the resource group named in the login config, and its GUID goes into the body.
  EXPECT_EQ(r.out, Progress("Creating instance web-1 in resource group Default") +
                       Tabulate(FullInstanceRows()));
  const std::string body =
      R"({"flavor":{"name":"b-4x16"},"generation":"gc","image":{"id":"img-1"},)"
      R"("keys":[{"id":"k-1"}],"name":"web-1","primary_network_interface":{"name":"primary",)"
      R"("port_speed":1000,"security_groups":[{"id":"sg-1"},{"id":"sg-2"}],)"
      R"("subnet":{"id":"sub-1"}},"profile":{"name":"b-4x16"},)"
      R"("resource_group":{"id":"rg-guid-0001"},"user_data":"#!/bin/sh",)"
      R"("volume_attachments":[{"volume":{"id":"v-1"}},{"volume":{"id":"v-2"}}],)"
      R"("vpc":{"id":"vpc-1"},"zone":{"name":"us-south-1"}})";
  auto request = OnlyRequest();
  ExpectRequest(request, "POST", "/v1/instances", body);
  EXPECT_TRUE(request.HasHeader("Accept"));
  EXPECT_EQ(request.Header("Accept"), "");

  // A boot volume with --json prints the Written() form of the reply, indented by four.
  auto j = Run(Line({"--boot-volume", "vol-9", "--json"}));
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(j.out, Written(FullInstance()).dump(4));
}

TEST_F(InstanceCreate, BodiesOfTheOptionalParts) {
  AnswerCreated();
  const std::string group = R"("resource_group":{"id":"rg-guid-0001"},)";
  struct Case {
    const char* what;
    std::vector<std::string> flags;
    std::string port_speed;
    std::string body;
  };
  const Case cases[] = {
      {"neither image nor boot volume", {}, "100", Body("", group, "100")},
      {"a boot volume",
       {"--boot-volume", "vol-9"},
       "100",
       "{\"boot_volume_attachment\":{\"volume\":{\"id\":\"vol-9\"}}," +
           Body("", group, "100").substr(1)},
      {"a leading plus sign", {}, "+100", Body("", group, "100")},
      {"two commas make an empty middle volume",
       {"--volumes", "v-1,,v-2"},
       "100",
       Body("",
            group + R"("volume_attachments":[{"volume":{"id":"v-1"}},{"volume":{}},)"
                    R"({"volume":{"id":"v-2"}}],)",
            "100")},
      {"an empty volume list gives none", {"--volumes", ""}, "100", Body("", group, "100")},
      {"user data with @ inside is sent as it is",
       {"--user-data", "a@b"},
       "100",
       Body("", group + R"("user_data":"a@b",)", "100")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    api.ClearRecords();
    auto r = Run(Line(c.flags, c.port_speed));
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    ExpectRequest(OnlyRequest(), "POST", "/v1/instances", c.body);
  }
}

TEST_F(InstanceCreate, UserDataFromAFile) {
  AnswerCreated();
  test::TempDir dir;
  const std::string path = dir.path() + "/cloud-init.txt";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the run reads it.
  std::ofstream(path) << "#cloud-config\npackages: [nginx]\n";
  auto r = Run(Line({"--user-data", "@" + path}));
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The file's newlines are escaped inside the JSON string. The raw body is compared directly and
  // ends with a newline after the JSON.
  EXPECT_EQ(OnlyRequest().body, Body("", R"("resource_group":{"id":"rg-guid-0001"},)"
                                         R"("user_data":"#cloud-config\npackages: [nginx]\n",)") +
                                    "\n");
}

TEST_F(InstanceCreate, WithoutATargetedResourceGroupTheBodyHasNone) {
  AnswerCreated();
  auto config = test::TestHome::LoggedInConfig(token, "refresh-0001", "https://127.0.0.1:9");
  // An empty GUID means no resource_group key is sent at all, so the body is Body("", "").
  config["ResourceGroup"] = {
      {"GUID", ""}, {"Name", ""}, {"State", ""}, {"Default", false}, {"QuotaID", ""}};
  home.WriteConfig(config);
  auto r = Run(Line({}));
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // Only the prefix is checked, since the progress line still ends with the empty group name.
  EXPECT_TRUE(r.out.starts_with(Progress("Creating instance web-1 in resource group "))) << r.out;
  ExpectRequest(OnlyRequest(), "POST", "/v1/instances", Body("", ""));
}

TEST_F(InstanceCreate, ChecksRunInTheirOrderBeforeAnyLogin) {
  const std::string missing = "Missing required parameters. Please check help";
  const std::string speed = "port speed should be a number in Mbps. eg: 100";
  const std::string no_file = "/nonexistent/user-data";
  std::vector<std::string> five = {"instance-create", "web-1",  "vpc-1",
                                   "us-south-1",      "b-4x16", "sub-1"};
  // Seven operands are refused like five; only exactly six pass.
  std::vector<std::string> seven = Line({"extra"});
  std::vector<std::string> empty_zone = {"instance-create", "web-1",         "vpc-1", "",
                                         "b-4x16",          "sub-1",         "100",   "--image",
                                         "img-1",           "--boot-volume", "vol-1"};
  std::vector<std::string> empty_vpc = {"instance-create", "web-1", "",   "us-south-1",
                                        "b-4x16",          "sub-1", "100"};
  // The order of checks is operand count, then port speed, then the user-data file, then zone,
  // then VPC, then image against boot volume. The rejected speeds are an empty value, an exponent,
  // a unit suffix, one more than the largest 32-bit signed int, and zero. A bad speed wins over a
  // missing file. An empty zone wins even with both image and boot volume given.
  ExpectChecksFail({
      {five, missing},
      {seven, missing},
      {Line({}, ""), speed},
      {Line({}, "1e3"), speed},
      {Line({}, "100Mbps"), speed},
      {Line({}, "2147483648"), speed},
      {Line({}, "0"), speed},
      {Line({"--user-data", "@" + no_file}, "1e3"), speed},
      {Line({"--user-data", "@" + no_file}), "failed reading file @" + no_file + ": cannot open " +
                                                 no_file + ": No such file or directory"},
      {Line({"--user-data", "@"}),
       "failed reading file @: cannot open : No such file or directory"},
      {empty_zone, "Zone name is required"},
      {empty_vpc, "VPC ID is required"},
      {Line({"--image", "img-1", "--boot-volume", "vol-1"}),
       "Only one of boot volume or image can be specified"},
  });
}

// "@/dev/zero" read until the memory ran out; any file is now read up to
// 1 MiB, by the one reader of "@FILE" values.
TEST_F(InstanceCreate, AnAtFileBeyondOneMebibyteFailsBeforeAnyLogin) {
  const std::string big = home.path() + "/big";
  // One byte past 1 << 20, which is 1048576 bytes.
  std::ofstream(big) << std::string((1 << 20) + 1, 'x');
  const std::string bound =
      ": it holds more than 1 MiB (1048576 bytes), the most read from a file given with \"@\"";
  ExpectChecksFail({
      {Line({"--user-data", "@" + big}), "failed reading file @" + big + bound},
      {Line({"--user-data", "@/dev/zero"}), "failed reading file @/dev/zero" + bound},
      {{"key-create", "deploy", "@/dev/zero"}, "failed reading file @/dev/zero" + bound},
  });
}

TEST_F(InstanceCreate, RefusedCreateShowsTheErrorTableAfterTheProgressLine) {
  api.On("POST", "/v1/instances", test::FakeResponse::Json(400, ErrorDocument()));
  auto r = Run(Line({"--image", "img-1"}));
  // A 400 refusal also ends with status 2, after the progress line.
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, Progress("Creating instance web-1 in resource group Default") + ErrorTable());
}

}  // namespace
}  // namespace corvel::e2e
