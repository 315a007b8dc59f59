#pragma once

#include <string>

/// `diff OLD NEW [--ignore-texture] [--json]`: compares two construction
/// files section by section and record by record and prints every field that
/// differs, then a summary (with --json one object). Returns the status of
/// diff and cmp: 0 the same, 1 different, 2 a file that did not load. The
/// loader's diagnostics go to standard error, so that the output stays the
/// comparison alone.
int RunDiffCommand(const std::string& before, const std::string& after, bool ignoreTexture, bool json);
