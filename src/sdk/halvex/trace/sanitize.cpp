// Masking of credentials in traced HTTP text and in what the program shows:
// a dump's header block as text, its body as JSON where the reader reads it
// whole, else as text.
#include <string>
#include <utility>
#include <vector>

#include "sdk/halvex/terminal/visible.h"
#include "sdk/halvex/trace/masking.h"
#include "sdk/halvex/trace/secret_forms.h"
#include "sdk/halvex/trace/secrets.h"
#include "sdk/halvex/trace/trace.h"

namespace corvel::sdk::trace {
namespace {

constexpr size_t kPiece = 64 * 1024;

// Where the body of a dump begins: after the empty line that ends the header
// block of a text whose first line is an HTTP request or status line
// ("GET /v1/vpcs HTTP/1.1", "HTTP/1.1 200 OK"). npos where the text is no
// dump, or has no empty line.
size_t BodyStart(std::string_view text) {
  std::string_view first = text.substr(0, text.find('\n'));
  if (first.ends_with('\r')) first.remove_suffix(1);
  if (!first.starts_with("HTTP/")) {
    // A method in capitals, the target, the protocol.
    const size_t method = first.find(' ');
    const size_t protocol = first.rfind(' ');
    if (method == 0 || method == std::string_view::npos || protocol == method ||
        !first.substr(protocol + 1).starts_with("HTTP/") ||
        first.substr(0, method).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") !=
            std::string_view::npos) {
      return std::string_view::npos;
    }
  }
  for (size_t line = text.find('\n'); line != std::string_view::npos;
       line = text.find('\n', line + 1)) {
    const std::string_view rest = text.substr(line + 1);
    if (rest.starts_with('\n')) return line + 2;
    if (rest.starts_with("\r\n")) return line + 3;
  }
  return std::string_view::npos;
}

void MaskAsText(std::string_view text, Pieces& out) {
  const std::vector<bool> hidden = FindRegistered(text);
  PlainOut plain(text, out);
  MaskText(text, Hidden{&hidden, 0}, plain);
}

void MaskBody(std::string_view body, Pieces& out) {
  if (!MaskJson(body, out)) MaskAsText(body, out);
}

// How many bytes before a place an escape byte may stand that begins a
// sequence VisibleDump keeps, which the place would split: one less than
// the longest such sequence.
size_t EscapeReach() { return terminal::LongestKeptSequence() - 1; }

// Whether `text` may be cut before byte `at` (0 < at < its size), so that
// terminal::VisibleDump escapes the two sides apart as it escapes them
// together: not between a carriage return and its line feed; not before
// printable ASCII with an escape byte in the EscapeReach() before (a colour
// sequence goes on with printable ASCII only); not before a continuation
// byte that may end a UTF-8 sequence begun by a lead byte at most 3 before
// it.
bool MayCut(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto continues = [&](size_t i) { return (byte(i) & 0xc0) == 0x80; };
  if (text[at - 1] == '\r' && text[at] == '\n') return false;
  const size_t reach = EscapeReach();
  const size_t from = at >= reach ? at - reach : 0;
  if (byte(at) >= 0x20 && byte(at) <= 0x7e &&
      text.substr(from, at - from).find('\x1b') != std::string_view::npos) {
    return false;
  }
  size_t lead = at;
  while (lead > 0 && at - lead <= 3 && continues(lead)) --lead;
  return !(continues(at) && at - lead <= 3 && byte(lead) >= 0xc0);
}

}  // namespace

std::vector<bool> FindRegistered(std::string_view text) {
  std::vector<bool> hidden;
  for (const std::string& secret : RegisteredSecrets()) HideForms(text, secret, hidden);
  return hidden;
}

// The last place at most `limit` (less than the size of `text`) where
// `text` may be cut (MayCut). One of `limit` and the EscapeReach() places
// before it is one (the reach is more than the 3 continuation bytes of a
// UTF-8 sequence): the byte that makes a place unfit (an escape byte, a
// carriage return, a lead byte) stands at most that many before it, and the
// text may be cut before that byte.
size_t Pieces::Cut(std::string_view text, size_t limit) {
  const size_t reach = EscapeReach();
  for (size_t at = limit; at > 0 && limit - at <= reach; --at) {
    if (MayCut(text, at)) return at;
  }
  return limit;
}

void Pieces::Append(std::string_view text) {
  while (buffer_.size() + text.size() > kPiece) {
    if (buffer_.empty()) {  // a piece straight from the text, not copied
      const size_t cut = Cut(text, kPiece);
      write_(text.substr(0, cut));
      text.remove_prefix(cut);
      continue;
    }
    // The piece and the byte after it, which tells where it may be cut.
    if (buffer_.capacity() <= kPiece) buffer_.reserve(kPiece + 1);
    const size_t room = kPiece + 1 - std::min(buffer_.size(), kPiece + 1);
    buffer_.append(text.substr(0, room));
    text.remove_prefix(room);
    const size_t cut = Cut(buffer_, kPiece);
    write_(std::string_view(buffer_).substr(0, cut));
    buffer_.erase(0, cut);
  }
  buffer_.append(text);
}

void Pieces::Finish() {
  if (!buffer_.empty()) write_(buffer_);
  buffer_.clear();
}

std::string MaskSecrets(std::string_view text) {
  const std::vector<bool> hidden = FindRegistered(text);
  if (hidden.empty()) return std::string(text);
  // Values that overlap or touch become one placeholder, so that no part of
  // either shows.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (!hidden[i]) {
      out += text[i++];
      continue;
    }
    out.append(kPrivateDataPlaceholder);
    while (i < text.size() && hidden[i]) ++i;
  }
  return out;
}

void SanitizeTo(std::string_view text, const std::function<void(std::string_view)>& write) {
  Pieces out(write);
  const size_t body = BodyStart(text);
  if (body == std::string_view::npos) {
    MaskBody(text, out);
  } else {
    MaskAsText(text.substr(0, body), out);
    MaskBody(text.substr(body), out);
  }
  out.Finish();
}

void SanitizeDumpTo(std::string_view head, std::string_view body, std::string_view tail,
                    const std::function<void(std::string_view)>& write) {
  Pieces out(write);
  MaskAsText(head, out);
  MaskBody(body, out);
  MaskAsText(tail, out);
  out.Finish();
}

std::string Sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  SanitizeTo(text, [&](std::string_view piece) { out.append(piece); });
  return out;
}

}  // namespace corvel::sdk::trace
