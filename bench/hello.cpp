// The floor of the sanitizer start-up benchmark: a C++ hello-world.
#include <cstdio>

int main() {
  std::puts("hello");
  return 0;
}
