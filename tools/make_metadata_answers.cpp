// make_metadata_answers OUT.cpp: writes the C++ source of the metadata answers
// (plugin/metadata/prepared.h), made by the plug-in itself: for each locale
// with a catalogue, the bytes that `SendMetadata` writes when that locale is
// chosen. When every locale gives the same bytes the source holds one answer
// for all, with an empty locale; else one answer per locale.
//
// Each answer is made in a child process of its own, since the plug-in builds
// its translated command list once per process.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "plugin/i18n/i18n.h"
#include "plugin/quarn_cli_plugin.h"
#include "sdk/plugin/start.h"

namespace {

using corvel::plugin::i18n::kSupportedLocales;

// The answer `SendMetadata` gives in `locale`, written to `fd`; the child's status.
int WriteAnswer(std::string_view locale, int fd) {
  if (auto used = corvel::plugin::i18n::UseLocale(locale); !used) {
    std::fprintf(stderr, "make_metadata_answers: %s\n", used.error().message.c_str());
    return 1;
  }
  std::string answer;
  corvel::sdk::plugin::StartIO io{[&answer](std::string_view bytes) { answer += bytes; }};
  corvel::plugin::QuarnCliPlugin plugin;
  if (corvel::sdk::plugin::StartWithArgs(plugin, {"SendMetadata"}, io) != 0) return 1;
  std::string_view rest = answer;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n <= 0) return 1;
    rest.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

bool AnswerIn(std::string_view locale, std::string& out) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(fds[0]);
    int status = WriteAnswer(locale, fds[1]);
    ::close(fds[1]);
    ::_exit(status);
  }
  ::close(fds[1]);
  char buf[65536];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A C++ string literal of `bytes`, in pieces of about 100 bytes a line.
// Escapes are octal with three digits, so no following byte can extend them.
std::string Literal(std::string_view bytes) {
  std::string out = "\"";
  size_t line = 0;
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f || c == '?') {  // '?': no trigraphs
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
    if (++line == 100) {
      out += "\"\n    \"";
      line = 0;
    }
  }
  out += '"';
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_metadata_answers OUT.cpp\n");
    return 2;
  }
  std::vector<std::pair<std::string, std::string>> answers;
  bool all_same = true;
  for (std::string_view locale : kSupportedLocales) {
    std::string answer;
    if (!AnswerIn(locale, answer)) {
      std::fprintf(stderr, "make_metadata_answers: no answer for %s\n",
                   std::string(locale).c_str());
      return 1;
    }
    if (!answers.empty() && answer != answers.front().second) all_same = false;
    answers.emplace_back(std::string(locale), std::move(answer));
  }
  if (all_same) answers = {{"", answers.front().second}};

  std::string source =
      "// Made by make_metadata_answers: the metadata answer of each locale.\n"
      "#include \"plugin/metadata/prepared.h\"\n\n"
      "namespace corvel::plugin::metadata {\nnamespace {\n\n";
  for (size_t i = 0; i < answers.size(); ++i) {
    source += "constexpr char kAnswer" + std::to_string(i) + "[] =\n    " +
              Literal(answers[i].second) + ";\n\n";
  }
  source += "constexpr PreparedAnswer kAnswers[] = {\n";
  for (size_t i = 0; i < answers.size(); ++i) {
    const std::string name = "kAnswer" + std::to_string(i);
    source += "    {\"" + answers[i].first + "\", {" + name + ", sizeof " + name + " - 1}},\n";
  }
  source +=
      "};\n\n}  // namespace\n\n"
      "std::span<const PreparedAnswer> PreparedAnswers() { return kAnswers; }\n\n"
      "}  // namespace corvel::plugin::metadata\n";

  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << source;
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_metadata_answers: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
