// A program that makes one sanitizer report on request, then ends as the
// plug-in does on a failure (status 1): the process runner must not take the
// report for that failure.
//   sanitizer_report leak|heap-overflow|use-after-free|signed-overflow|null
#include <cstdio>
#include <cstring>

namespace {

volatile int sink;

}  // namespace

int main(int argc, char** argv) {
  const char* what = argc > 1 ? argv[1] : "";
  if (std::strcmp(what, "leak") == 0) {
    int* lost = new int[4];
    lost[0] = argc;
    sink = lost[0];
    lost = nullptr;
  } else if (std::strcmp(what, "heap-overflow") == 0) {
    int* few = new int[argc];
    sink = few[argc];
    delete[] few;
  } else if (std::strcmp(what, "use-after-free") == 0) {
    int* gone = new int(argc);
    delete gone;
    sink = *gone;
  } else if (std::strcmp(what, "signed-overflow") == 0) {
    volatile int big = 0x7fffffff;
    sink = big + argc;
  } else if (std::strcmp(what, "null") == 0) {
    int* volatile none = nullptr;
    sink = *none;
  }
  std::fputs("FAILED\n", stderr);
  return 1;
}
