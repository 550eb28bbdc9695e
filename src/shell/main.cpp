// Placeholder entry until the skinned window lands.
#include <cstdio>
int main() { std::puts("discbook"); return 0; }
