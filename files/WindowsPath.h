#pragma once

#include <cstddef>
#include <string_view>

/// The length of the folder part of a Windows path: everything up to and with
/// its last `\` or `/` (so "\\server\share\" of a UNC path), or the drive of a
/// drive-relative path ("C:" of "C:haus.kon"); 0 for a bare name. A file
/// beside the one named is the folder part followed by the other's name.
template <typename Char>
size_t WindowsFolderLength(std::basic_string_view<Char> path)
{
    for (size_t i = path.size(); i > 0; --i)
        if (path[i - 1] == Char('\\') || path[i - 1] == Char('/'))
            return i;
    const bool drive = path.size() >= 2 && path[1] == Char(':') &&
                       ((path[0] >= Char('A') && path[0] <= Char('Z')) || (path[0] >= Char('a') && path[0] <= Char('z')));
    return drive ? 2 : 0;
}
