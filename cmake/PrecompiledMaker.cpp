// The source of the targets that make the shared precompiled headers
// (cmake/PrecompiledHeaders.cmake): a target needs a file to compile, and one that is an
// executable, so that its header matches the executables that share it, needs a main to link.
int main() {
    return 0;
}
