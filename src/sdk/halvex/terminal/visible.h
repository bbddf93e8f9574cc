// Outside text made safe for the terminal: control characters shown, not obeyed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvel::sdk::terminal {

// `text` with every control character that could move the cursor, erase,
// ring or switch the terminal's mode written in a visible escaped form:
// C0 controls other than the line feed as "\t", "\r", "\a", "\b", "\f", "\v"
// or "\x1b" (two lower-case hexadecimal digits), DEL as "\x7f", a byte 0x80
// to 0x9F outside a valid UTF-8 sequence as "\x9b", and these characters as
// "\u" and four lower-case hexadecimal digits ("\u202e"), or beyond U+FFFF
// as "\U" and eight ("\U000e0001"): the C1 controls U+0080 to U+009F, the
// line and paragraph separators U+2028 and U+2029, every format character of
// Unicode 15 (category Cf: the bidirectional ones, which reorder what is read,
// and the zero-width ones) and every default-ignorable code point of Unicode
// 15 (Default_Ignorable_Code_Point: the variation selectors U+FE00 to U+FE0F
// and U+E0100 to U+E01EF, the Mongolian ones, the fillers that draw as a
// blank such as U+3164, and the unassigned ones). Line feeds stay: they are
// the line breaks of messages and table cells. While colours are on, the exact
// sequences that this program's colour functions write (bold in one of its
// colours, and the reset) stay as well, so that its own colours show; any
// other escape sequence is shown, whoever wrote it.
std::string Visible(std::string_view text);
// As Visible, in place: text that needs no change is left as it is.
void MakeVisible(std::string& text);

// As Visible, but a carriage return right before a line feed stays: the line
// end of HTTP text, which moves no text that was written. For dumps and trace
// lines, which quote what a server sent.
std::string VisibleDump(std::string_view text);

// The length of the longest escape sequence that Visible keeps while colours
// are on: text cut apart fewer bytes than that after an escape byte may split
// one, which then shows escaped.
std::size_t LongestKeptSequence();

}  // namespace corvel::sdk::terminal
