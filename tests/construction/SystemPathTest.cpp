// The paths the Win32 file calls are given: one longer than MAX_PATH in the
// `\\?\` form, which the system takes at any length also where the long-path
// policy is off; a shorter one as typed.

#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "SystemPath.h"
#include "Utf16.h"

namespace {

std::string SystemPathText(const std::string& path)
{
    std::wstring wide;
    EXPECT_TRUE(SystemPath(path.c_str(), wide)) << path;
    std::string text;
    EXPECT_TRUE(Utf16ToUtf8(wide.c_str(), text));
    return text;
}

std::string CurrentFolder()
{
    wchar_t folder[MAX_PATH];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, folder);
    std::string text;
    EXPECT_TRUE(length > 0 && length < MAX_PATH && Utf16ToUtf8(folder, text));
    return text.back() == '\\' ? text : text + "\\";
}

TEST(SystemPathTest, APathLongerThanMaxPathTakesTheFormOfAnyLength)
{
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC";    // 日本: 2 UTF-16 units, 6 bytes
    const std::string grosse = "Gr\xC3\xB6\xC3\x9F\x65.kon";  // Größe.kon
    const std::string a(300, 'a');
    const std::string o(200, 'o');
    // 1200 UTF-16 units, in folders of names beyond ASCII.
    std::string deep;
    for (int i = 0; i < 6; ++i)
        deep += std::string(150, 'd') + japanese + std::to_string(i) + "-" + std::string(45, 'x') + "\\";
    const std::string here = CurrentFolder();
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"C:\\Bau\\haus.kon", "C:\\Bau\\haus.kon"},
        {"C:/Bau/../haus.kon", "C:/Bau/../haus.kon"},  // short: as typed, the system resolves it
        {"haus.kon", "haus.kon"},
        {"NUL", "NUL"},
        {"C:\\" + std::string(252, 'b') + ".kon", "C:\\" + std::string(252, 'b') + ".kon"},  // MAX_PATH with the zero
        {"C:\\" + std::string(253, 'b') + ".kon", "\\\\?\\C:\\" + std::string(253, 'b') + ".kon"},
        {"C:/" + a + "/" + grosse, "\\\\?\\C:\\" + a + "\\" + grosse},
        {"C:\\" + a + "\\.\\x\\..\\" + japanese + ".kon", "\\\\?\\C:\\" + a + "\\" + japanese + ".kon"},
        {"C:\\" + deep + grosse, "\\\\?\\C:\\" + deep + grosse},
        {"\\\\server\\share\\" + a + "\\p.kon", "\\\\?\\UNC\\server\\share\\" + a + "\\p.kon"},
        {"//server/share/" + a + "/p.kon", "\\\\?\\UNC\\server\\share\\" + a + "\\p.kon"},
        {"\\\\?\\C:\\" + a + "\\..\\p.kon", "\\\\?\\C:\\" + a + "\\..\\p.kon"},  // already the system's own
        {o + "\\" + o + "\\" + grosse, "\\\\?\\" + here + o + "\\" + o + "\\" + grosse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 80));
        EXPECT_EQ(SystemPathText(c.path), c.expected);
    }
}

TEST(SystemPathTest, TextThatIsNoUtf8IsNoPath)
{
    std::wstring wide;
    EXPECT_FALSE(SystemPath("C:\\\xC3(.kon", wide));
    EXPECT_FALSE(SystemPath(("C:\\" + std::string(300, 'a') + "\\\xFF.kon").c_str(), wide));
}

}  // namespace
