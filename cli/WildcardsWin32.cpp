#include "Wildcards.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "SystemPath.h"
#include "Utf16.h"
#include "WindowsPath.h"

namespace {

bool SameLetter(wchar_t a, wchar_t b)
{
    return a == b || CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

// `*` any run of characters, `?` any one, the rest without regard to case.
// Matched here against the long name only: FindFirstFile also matches the
// short 8.3 names, by which "*.kon" would take the backup "part.kon~"
// (PART~1.KON).
bool Matches(std::wstring_view pattern, std::wstring_view name)
{
    size_t p = 0, n = 0, starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::wstring_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

// The files in the folder of `pattern` whose names it matches, as UTF-8
// paths with the folder as given; "*.*" takes names without a dot too, as
// on Windows everywhere.
std::vector<std::string> MatchingFiles(const std::string& pattern)
{
    std::wstring wide;
    std::wstring search;
    if (!Utf8ToUtf16(pattern.c_str(), wide) || !SystemPath(pattern.c_str(), search))
        return {};
    const size_t folder = WindowsFolderLength(std::wstring_view(wide));
    std::wstring_view namePattern = std::wstring_view(wide).substr(folder);
    const bool dotOptional = namePattern.size() >= 2 && namePattern.substr(namePattern.size() - 2) == L".*";

    std::vector<std::string> found;
    WIN32_FIND_DATAW entry;
    const HANDLE listing = FindFirstFileExW(search.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE)
        return found;
    do {
        const std::wstring_view name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        if (!Matches(namePattern, name) &&
            !(dotOptional && name.find(L'.') == std::wstring_view::npos &&
              Matches(namePattern.substr(0, namePattern.size() - 2), name)))
            continue;
        std::string utf8;
        if (Utf16ToUtf8(entry.cFileName, utf8))
            found.push_back(pattern.substr(0, WindowsFolderLength(std::string_view(pattern))) + utf8);
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

void ExpandWildcards(std::vector<std::string>& files)
{
    std::vector<std::string> expanded;
    for (const std::string& file : files) {
        const size_t wildcard = file.find_first_of("*?");
        // A pattern in a folder's name is no folder Windows can open either.
        if (wildcard == std::string::npos || wildcard < WindowsFolderLength(std::string_view(file))) {
            expanded.push_back(file);
            continue;
        }
        std::vector<std::string> matches = MatchingFiles(file);
        if (matches.empty())
            expanded.push_back(file);
        else
            expanded.insert(expanded.end(), matches.begin(), matches.end());
    }
    files = std::move(expanded);
}
