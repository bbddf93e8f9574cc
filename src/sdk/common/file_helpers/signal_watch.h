// The prepared file that an ending signal removes before the process ends.
#pragma once

#include <functional>
#include <string>

namespace corvel::sdk::file_helpers {

// The prepared file that SIGINT, SIGTERM or SIGHUP removes before the
// process ends by that signal, as it would have without a handler: a save
// stopped at any step (waiting for its file's lock, or on the token service)
// leaves nothing behind. The handlers are set before the file is made, and
// remove only what this process made: never a file of another process that
// held the chosen name. One file at a time; a signal that this process
// ignores stays ignored.
namespace watch {

// Sets the handlers for a file yet to be made in `at`; false where another
// file is watched.
bool Begin(int at);

// Takes `file` (NAME_MAX bytes at most) as the name of the file to make.
void Name(const std::string& file);

// Runs `step` with the ending signals blocked in this thread: one that
// comes meanwhile ends the process only after it.
void Held(const std::function<void()>& step);

// Runs `step`, which makes or removes the named file and tells whether the
// name then holds this process's file, with the signals blocked in this
// thread: one that comes meanwhile is handled after, knowing that. A file
// that `step` made is removed by the file-system identity that this thread
// made it with, whichever identity later steps return in. Where the file is
// not `watched`, `step` alone.
void Change(bool watched, const std::function<bool()>& step);

// Once the file is renamed or removed.
void End();

}  // namespace watch
}  // namespace corvel::sdk::file_helpers
