/*
 * Joins the caller's program name, the build's version and a fixed licence notice into one text.
 */
#include "ProgramVersion.h"

#ifndef PROJECT_VERSION
#error "PROJECT_VERSION must be defined by the build"
#endif

std::string ProgramVersionText(const char* program)
{
    // The std::string must come first: two plain C strings cannot be added with +.
    return std::string(program) + " " + PROJECT_VERSION +
           "\nCopyright (c) 2026 The Sorbelt authors\n"
           "MIT License: free to use, copy, change and pass on, with no warranty;\n"
           "the full text is in the file LICENSE that comes with it.\n";
}
