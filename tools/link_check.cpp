// Links as every program of the build does and makes the calls that
// unoptimised code leaves to libm; says whether libm was loaded. The plain
// build test (tests/cmake/plain_build.cmake) builds and runs it.
#include <link.h>

#include <cmath>
#include <cstdio>
#include <cstring>

int main(int argc, char**) {
  volatile double x = argc + 0.5;
  bool libm = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        if (std::strstr(info->dlpi_name, "/libm.so") != nullptr) *static_cast<bool*>(found) = true;
        return 0;
      },
      &libm);
  std::printf("%g, libm %s\n", std::trunc(x) + std::floor(x) + std::ceil(x),
              libm ? "loaded" : "not loaded");
  return 0;
}
