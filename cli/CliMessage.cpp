#include "CliMessage.h"

#include <cstdio>

void ReportCliMessage(const std::string& file, const std::string& reason)
{
    std::fprintf(stderr, "sorbelt-cli: %s: %s\n", file.c_str(), reason.c_str());
    std::fflush(stderr);
}

void ReportCliMessage(const std::string& reason)
{
    std::fprintf(stderr, "sorbelt-cli: %s\n", reason.c_str());
    std::fflush(stderr);
}
