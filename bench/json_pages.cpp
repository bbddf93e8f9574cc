// Reads one list page the given number of times, one way or another, so
// that callgrind can tell what each step of reading a page costs:
//   json_pages <page file> text|tree|parse|pull|pull-tree [times]
//   text       the records read straight from the text (how pages are read)
//   tree       the value tree and the records read from it
//   parse      the value tree alone
//   pull       the pull reader over the text, every value passed over
//   pull-tree  the pull reader building the value tree
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "api/models/models.h"
#include "platform/json.h"
#include "platform/json_reader.h"

int main(int argc, char** argv) {
  namespace json = corvel::platform::json;
  if (argc < 3) {
    std::fprintf(stderr, "usage: json_pages <page file> text|tree|parse|pull|pull-tree [times]\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::stringstream buffer;
  buffer << file.rdbuf();
  const std::string page = buffer.str();
  const std::string mode = argv[2];
  const int times = argc > 3 ? std::atoi(argv[3]) : 200;
  size_t seen = 0;
  for (int i = 0; i < times; ++i) {
    if (mode == "text") {
      corvel::api::models::GetVpcsOKBody body;
      json::Reader in(page, {.allow_trailing = true});
      if (!corvel::platform::record::ReadFrom(in, body).ok() || !in.Finish().ok()) return 1;
      seen += body.Vpcs.size();
    } else if (mode == "tree") {
      corvel::api::models::GetVpcsOKBody body;
      auto value = json::Parse(page, {.allow_trailing = true});
      if (!value.ok() || !corvel::api::models::FromJson(*value, body).ok()) return 1;
      seen += body.Vpcs.size();
    } else if (mode == "parse") {
      auto value = json::Parse(page, {.allow_trailing = true});
      if (!value.ok()) return 1;
      seen += value->members().size();
    } else if (mode == "pull" || mode == "pull-tree") {
      json::Reader in(page, {.allow_trailing = true});
      if (mode == "pull") {
        in.Skip();
      } else {
        seen += in.ReadValue().members().size();
      }
      if (!in.Finish().ok()) return 1;
    } else {
      return 2;
    }
  }
  std::printf("%zu\n", seen);
  return 0;
}
