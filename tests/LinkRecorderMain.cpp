// The stand-in link launcher: appends its arguments, each ending in a NUL, and a newline to the file named by DIVIDRA_LINK_RECORD.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const char* path = std::getenv("DIVIDRA_LINK_RECORD");
    if (!path)
        return 2;
    std::FILE* file = std::fopen(path, "ab");
    if (!file)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, file);
    std::fputc('\n', file);
    return std::fclose(file) == 0 ? 0 : 1;
}
