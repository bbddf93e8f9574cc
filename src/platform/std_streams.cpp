// The standard streams over C's standard files, made on first use.
#include "platform/std_streams.h"

#include <cstdio>
#include <ext/stdio_sync_filebuf.h>

namespace corvel::platform {
namespace {

struct Streams {
  __gnu_cxx::stdio_sync_filebuf<char> in_buf{stdin};
  __gnu_cxx::stdio_sync_filebuf<char> out_buf{stdout};
  __gnu_cxx::stdio_sync_filebuf<char> err_buf{stderr};
  std::istream in{&in_buf};
  std::ostream out{&out_buf};
  std::ostream err{&err_buf};

  Streams() {
    in.tie(&out);
    err.setf(std::ios_base::unitbuf);
    err.tie(&out);
  }
};

// Never destroyed, so that exit handlers can still write.
Streams& Get() {
  static Streams* streams = new Streams;
  return *streams;
}

}  // namespace

std::istream& StdIn() { return Get().in; }
std::ostream& StdOut() { return Get().out; }
std::ostream& StdErr() { return Get().err; }

}  // namespace corvel::platform
