// Placeholder launcher until the terminal platform lands.
#include <cstdio>

int main() {
  std::fprintf(stderr, "tagmora: the terminal platform is not built yet\n");
  return 1;
}
