#include <cstdio>

int main() {
    std::puts("orvdesk: the main window is being built.");
    return 0;
}
