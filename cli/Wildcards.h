#pragma once

#include <string>
#include <vector>

/// Expands `*` and `?` in the last part of each name, as Windows programs do
/// themselves (cmd hands them over as typed): a pattern gives the files of
/// its folder that it matches, sorted by name, and stands as given when it
/// matches none, so that the message names it. Elsewhere the shell has done
/// this already and nothing changes.
void ExpandWildcards(std::vector<std::string>& files);
