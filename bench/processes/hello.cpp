// A C++ hello program: the floor of a process's start-up that kaldor's start-up is timed
// against.
#include <iostream>

int main() {
  std::cout << "hello\n";
  return 0;
}
