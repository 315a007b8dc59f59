// Where the folder part of a Windows path ends: the temporary file of a save
// goes there, so a wrong end would put it in another folder.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "WindowsPath.h"

namespace {

TEST(WindowsPathTest, TheFolderEndsAfterTheLastSeparatorOrTheDrive)
{
    const struct {
        std::string_view path;
        std::string_view folder;
    } cases[] = {
        {"C:\\Bau\\haus.kon", "C:\\Bau\\"},
        {"C:/Bau/haus.kon", "C:/Bau/"},
        {"C:\\Bau/sub\\haus.kon", "C:\\Bau/sub\\"},
        {"sub\\p.kon", "sub\\"},
        {"haus.kon", ""},
        {"C:haus.kon", "C:"},
        {"c:haus.kon", "c:"},
        {"\\haus.kon", "\\"},
        {"\\\\server\\share\\haus.kon", "\\\\server\\share\\"},
        {"\\\\?\\C:\\Bau\\haus.kon", "\\\\?\\C:\\Bau\\"},
        {"C:\\", "C:\\"},
        {"1:haus.kon", ""},  // no drive letter
        {"\xE6\x97\xA5\\\xE6\x9C\xAC.kon", "\xE6\x97\xA5\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(c.path.substr(0, WindowsFolderLength(c.path)), c.folder);
        const std::wstring wide(c.path.begin(), c.path.end());  // ASCII enough for the separators
        EXPECT_EQ(WindowsFolderLength(std::wstring_view(wide)), c.folder.size());
    }
}

}  // namespace
