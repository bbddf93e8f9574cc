// A local stand-in of the regional API for the demo and the benchmarks: the
// loopback HTTPS fake of the tests, with a throw-away certificate, serving
// generated VPCs, subnets and instances in pages until it gets SIGTERM, SIGINT
// or SIGHUP.
//
//   corvel_fake_api [--vpcs N] [--subnets N] [--instances N] [--letters N]
//                   [--piece TEXT] [--json 1]
//
// With --letters, the first page of VPCs, and the list of regions, is N
// letters "A" and nothing else (the answers of bench/masking), or N bytes of
// TEXT repeated, on one line; with --json 1, those N bytes are instead the
// text of a JSON string, {"vpcs":[],"detail":"<the text escaped>"} (or
// "regions"); with --json 2, they and a line feed (an escape, so that the
// string is decoded) are the text of the one string of a JSON text that is
// the text of that string: {"vpcs":[],"detail":"{\"d\":\"<the text>\\n\"}"}.
//
// Prints one line once it listens:
//   READY host=127.0.0.1:<port> ca=<CA file> token=<access token>
// GET /_stats answers {"connections":C,"requests":R,"pages":P,"page_bytes":B,
// "page_gzip_bytes":G} (that request included): the list pages served, the
// body bytes sent for them, and what gzip makes of those pages. A list page is
// sent gzip-compressed (Content-Encoding: gzip) when the request accepts it.
#include <signal.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/fake_server.h"
#include "support/temp_dir.h"
#include "support/test_certs.h"
#include "support/test_json.h"
#include "support/tokens.h"

namespace {

using corvel::test::FakeResponse;
using corvel::test::Json;
using corvel::test::RecordedRequest;

constexpr int kPageSize = 50;

std::string Stamp(int64_t seconds_ago) {
  std::time_t t = static_cast<std::time_t>(corvel::test::UnixNow() - seconds_ago);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// An identifier in the API's style, the same for the same kind and number.
std::string Id(const char* prefix, int n) {
  char text[64];
  std::snprintf(text, sizeof text, "%s-%08x-4c1e-9d2a-%012x", prefix,
                0x5a17c0de ^ (n * 2654435761u), n * 7919 + 1);
  return text;
}

const char* kWords[] = {"web", "data", "edge", "batch", "ml", "ci", "mail", "vault"};
const char* kStages[] = {"prod", "staging", "dev", "test"};

Json Reference(const std::string& id, const std::string& name) {
  return {{"id", id}, {"name", name}};
}

Json Vpc(int i, const std::string& base) {
  std::string id = Id("r006", i);
  Json v = {
      {"created_at", Stamp(3600L * (i % 500 + 1) + 86400L * (i % 40))},
      {"crn", "crn:v1:orvane:public:cv:us-south:a/acc-guid-0001::vpc:" + id},
      {"default_network_acl", Reference(Id("acl", i), std::string(kWords[i % 8]) + "-acl")},
      {"href", base + "/v1/vpcs/" + id},
      {"id", id},
      {"is_default", i == 0},
      {"name", std::string(kStages[i % 4]) + "-" + kWords[(i / 4) % 8] + "-" + std::to_string(i)},
      {"resource_group", Reference("rg-guid-0001", "Default")},
      {"status", i % 17 == 5 ? "pending" : "available"}};
  if (i % 3 == 0) v["tags"] = {kStages[i % 4], "team-" + std::string(kWords[i % 8])};
  return v;
}

Json Subnet(int i, const std::string& base, int vpcs) {
  std::string id = Id("0717", i);
  const int vpc = vpcs ? i % vpcs : 0;
  Json s = {
      {"available_ipv4_address_count", 251 - i % 40},
      {"created_at", Stamp(7200L * (i + 1))},
      {"generation", "gc"},
      {"href", base + "/v1/subnets/" + id},
      {"id", id},
      {"ip_version", "ipv4"},
      {"ipv4_cidr_block", "10.240." + std::to_string(i % 256) + ".0/24"},
      {"name", std::string(kWords[i % 8]) + "-subnet-" + std::to_string(i + 1)},
      {"network_acl", Reference(Id("acl", vpc), std::string(kWords[vpc % 8]) + "-acl")},
      {"resource_group", Reference("rg-guid-0001", "Default")},
      {"status", "available"},
      {"total_ipv4_address_count", 256},
      {"vpc", Reference(Id("r006", vpc), std::string(kStages[vpc % 4]) + "-" +
                                             kWords[(vpc / 4) % 8] + "-" + std::to_string(vpc))},
      {"zone",
       {{"href", base + "/v1/regions/us-south/zones/us-south-" + std::to_string(i % 3 + 1)},
        {"name", "us-south-" + std::to_string(i % 3 + 1)}}}};
  if (i % 2 == 1) s["public_gateway"] = Reference(Id("pgw", i), "gateway-" + std::to_string(i));
  return s;
}

// An instance in one of the VPCs, its primary interface in one of the
// subnets; every third one has a second interface, every other one a data
// volume beside its boot volume.
Json Instance(int i, const std::string& base, int vpcs, int subnets) {
  std::string id = Id("0757", i);
  const int vpc = vpcs ? i % vpcs : 0;
  const int subnet = subnets ? i % subnets : 0;
  const std::string address =
      "10.240." + std::to_string(subnet % 256) + "." + std::to_string(i + 4);
  Json primary = Reference(Id("nic", 2 * i), "eth0");
  primary["primary_ipv4_address"] = address;
  Json boot = Reference(Id("va", 2 * i), std::string(kWords[i % 8]) + "-boot");
  boot["volume"] = Reference(Id("vol", 2 * i), std::string(kWords[i % 8]) + "-boot-vol");
  Json in = {
      {"boot_volume_attachment", boot},
      {"cpu", {{"architecture", "amd64"}, {"cores", 2 << (i % 3)}, {"frequency", 2000}}},
      {"created_at", Stamp(5400L * (i + 1))},
      {"crn", "crn:v1:orvane:public:cv:us-south:a/acc-guid-0001::instance:" + id},
      {"generation", "gc"},
      {"href", base + "/v1/instances/" + id},
      {"id", id},
      {"image", Reference(Id("img", i % 3), i % 3 ? "debian-12-amd64" : "ubuntu-22-04-amd64")},
      {"memory", 8192 << (i % 3)},
      {"name", std::string(kStages[i % 4]) + "-" + kWords[i % 8] + "-vsi-" + std::to_string(i + 1)},
      {"network_interfaces", {primary}},
      {"primary_network_interface", primary},
      {"profile",
       Reference("", "bx2-" + std::to_string(2 << (i % 3)) + "x" + std::to_string(8 << (i % 3)))},
      {"resource_group", Reference("rg-guid-0001", "Default")},
      {"status", i % 5 == 4 ? "stopped" : "running"},
      {"volume_attachments", {boot}},
      {"vpc", Reference(Id("r006", vpc), std::string(kStages[vpc % 4]) + "-" +
                                             kWords[(vpc / 4) % 8] + "-" + std::to_string(vpc))},
      {"zone",
       {{"href", base + "/v1/regions/us-south/zones/us-south-" + std::to_string(subnet % 3 + 1)},
        {"name", "us-south-" + std::to_string(subnet % 3 + 1)}}}};
  if (i % 3 == 2) {
    Json second = Reference(Id("nic", 2 * i + 1), "eth1");
    second["primary_ipv4_address"] = "10.250." + std::to_string(i % 256) + ".4";
    in["network_interfaces"].push_back(second);
  }
  if (i % 2 == 1) {
    Json data = Reference(Id("va", 2 * i + 1), std::string(kWords[i % 8]) + "-data");
    data["volume"] = Reference(Id("vol", 2 * i + 1), std::string(kWords[i % 8]) + "-data-vol");
    in["volume_attachments"].push_back(data);
  }
  if (i % 4 == 0) in["tags"] = {kStages[i % 4]};
  return in;
}

// The gzip form of `text`, at the compression level an nginx server uses by
// default (1).
std::string Gzip(const std::string& text) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// One collection served in pages of 50, each page made once up front.
struct Collection {
  std::string path;  // "/v1/vpcs"
  std::string key;   // "vpcs"
  std::vector<Json> records;
  std::vector<std::string> pages;        // page bodies in order
  std::vector<std::string> gzipped;      // the same, gzip-compressed
  std::map<std::string, size_t> starts;  // start value -> page number
  std::map<std::string, size_t> by_id;

  void Build(const std::string& base) {
    for (size_t i = 0; i < records.size(); ++i) by_id[records[i]["id"]] = i;
    const size_t count = records.size();
    for (size_t first = 0; first == 0 || first < count; first += kPageSize) {
      Json page = {{"first", {{"href", base + path + "?limit=50"}}},
                   {"limit", kPageSize},
                   {"total_count", count},
                   {key, Json::array()}};
      for (size_t i = first; i < std::min(count, first + kPageSize); ++i)
        page[key].push_back(records[i]);
      if (first + kPageSize < count) {
        std::string start = records[first + kPageSize]["id"];
        page["next"] = {{"href", base + path + "?limit=50&start=" + start}};
        starts[start] = pages.size() + 1;
      }
      pages.push_back(page.dump());
      gzipped.push_back(Gzip(pages.back()));
      if (count == 0) break;
    }
  }
};

std::string ErrorDocument(const std::string& code, const std::string& message) {
  return Json{{"errors",
               {{{"code", code},
                 {"message", message},
                 {"target", {{"name", "id"}, {"type", "parameter"}}}}}},
              {"trace", "demo-trace-0001"}}
      .dump();
}

std::string QueryValue(const RecordedRequest& r, const std::string& name) {
  for (const auto& [k, v] : r.QueryPairs())
    if (k == name) return v;
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  int vpc_count = 75, subnet_count = 12, instance_count = 8, letters = 0, json = 0;
  std::string piece = "A";
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    int value = std::atoi(argv[i + 1]);
    if (flag == "--vpcs")
      vpc_count = value;
    else if (flag == "--subnets")
      subnet_count = value;
    else if (flag == "--instances")
      instance_count = value;
    else if (flag == "--letters")
      letters = value;
    else if (flag == "--json")
      json = value;
    else if (flag == "--piece" && argv[i + 1][0] != '\0')
      piece = argv[i + 1];
  }
  // Signals wait for sigwait below; the server's threads inherit the mask.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  corvel::test::TempDir dir;
  auto certificates = corvel::test::MakeTestCertificates(dir.path(), {.name = "corvel demo"});
  auto server = std::make_unique<corvel::test::FakeServer>(certificates);
  const std::string base = server->url();

  Collection vpcs{"/v1/vpcs", "vpcs", {}, {}, {}, {}, {}};
  for (int i = 0; i < vpc_count; ++i) vpcs.records.push_back(Vpc(i, base));
  vpcs.Build(base);
  Collection subnets{"/v1/subnets", "subnets", {}, {}, {}, {}, {}};
  for (int i = 0; i < subnet_count; ++i) subnets.records.push_back(Subnet(i, base, vpc_count));
  subnets.Build(base);
  Collection instances{"/v1/instances", "instances", {}, {}, {}, {}, {}};
  for (int i = 0; i < instance_count; ++i)
    instances.records.push_back(Instance(i, base, vpc_count, subnet_count));
  instances.Build(base);
  std::mutex created_mutex;
  int created = 0;
  std::atomic<long long> pages_served{0}, page_bytes{0}, page_gzip_bytes{0};
  // One list page: compressed when the request accepts gzip.
  auto page_answer = [&](const RecordedRequest& r, const Collection& c, size_t n) {
    const bool gzip = r.Header("Accept-Encoding").find("gzip") != std::string::npos;
    FakeResponse answer = FakeResponse::Json(200, gzip ? c.gzipped[n] : c.pages[n]);
    if (gzip) answer.headers.push_back({"Content-Encoding", "gzip"});
    ++pages_served;
    page_bytes += static_cast<long long>(answer.body.size());
    page_gzip_bytes += static_cast<long long>(c.gzipped[n].size());
    return answer;
  };

  auto* s = server.get();
  server->SetHandler([&, s](const RecordedRequest& r) -> std::optional<FakeResponse> {
    if (r.path == "/_stats") {
      return FakeResponse::Json(200, Json{{"connections", s->connections()},
                                          {"requests", s->request_count()},
                                          {"pages", pages_served.load()},
                                          {"page_bytes", page_bytes.load()},
                                          {"page_gzip_bytes", page_gzip_bytes.load()}}
                                         .dump());
    }
    if (letters > 0 && r.method == "GET" && (r.path == "/v1/vpcs" || r.path == "/v1/regions")) {
      std::string text;
      text.reserve(static_cast<size_t>(letters) + piece.size());
      while (text.size() < static_cast<size_t>(letters)) text += piece;
      text.resize(static_cast<size_t>(letters));
      if (json == 0) return FakeResponse::Text(200, text);
      // Appends `raw` as a JSON string's: its quotes, backslashes and control bytes escaped.
      const auto escape = [](std::string_view raw, std::string& out) {
        out.reserve(out.size() + 2 * raw.size() + 2);
        for (const char c : raw) {
          if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
          } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
          } else {
            out += c;
          }
        }
      };
      if (json == 2) {
        std::string inner = R"({"d":")";
        escape(text + "\n", inner);
        text = inner + "\"}";
      }
      std::string body =
          r.path == "/v1/vpcs" ? R"({"vpcs":[],"detail":")" : R"({"regions":[],"detail":")";
      escape(text, body);
      return FakeResponse::Json(200, body + "\"}");
    }
    for (Collection* c : {&vpcs, &subnets, &instances}) {
      if (r.method == "GET" && r.path == c->path) {
        const std::string start = QueryValue(r, "start");
        if (start.empty()) return page_answer(r, *c, 0);
        auto page = c->starts.find(start);
        if (page == c->starts.end())
          return FakeResponse::Json(400, ErrorDocument("bad_start", "Unknown start value"));
        return page_answer(r, *c, page->second);
      }
      if (r.method == "GET" && r.path.rfind(c->path + "/", 0) == 0) {
        auto found = c->by_id.find(r.path.substr(c->path.size() + 1));
        if (found == c->by_id.end())
          return FakeResponse::Json(404, ErrorDocument("not_found", "The resource was not found"));
        return FakeResponse::Json(200, c->records[found->second].dump());
      }
    }
    if (r.method == "POST" && r.path == "/v1/vpcs") {
      auto body = Json::parse(r.body, /*allow_exceptions=*/false);
      if (body.is_discarded() || !body.contains("name")) {
        return FakeResponse::Json(400,
                                  ErrorDocument("bad_request", "The request body is not valid"));
      }
      std::lock_guard<std::mutex> lock(created_mutex);
      Json vpc = Vpc(vpc_count + 1000 + created++, base);
      vpc["name"] = body["name"];
      vpc["created_at"] = Stamp(0);
      vpc["status"] = "pending";
      vpc["is_default"] = body.value("is_default", false);
      vpc.erase("tags");
      return FakeResponse::Json(201, vpc.dump());
    }
    return FakeResponse::Json(404, ErrorDocument("not_found", "The resource was not found"));
  });

  const std::string token =
      corvel::test::TestToken().Email("demo@example.com").ExpiresIn(86400).Build();
  std::printf("READY host=%s ca=%s token=%s\n", server->host().c_str(),
              certificates.ca_file.c_str(), token.c_str());
  std::fflush(stdout);

  int signal_number = 0;
  sigwait(&stop, &signal_number);
  server.reset();
  return 0;
}
