// What the shell reads from the programs themselves: the version text
// Explorer shows, the manifest that says what the program is ready for, and
// the icon's sizes.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// These are numbers packed into pointers for FindResourceW and must not be read as strings. The
// wide form is spelled out because the type of RT_MANIFEST itself depends on UNICODE.
const wchar_t* const kManifest = MAKEINTRESOURCEW(24);   // RT_MANIFEST
const wchar_t* const kIconGroup = MAKEINTRESOURCEW(14);  // RT_GROUP_ICON

struct Program {
    const wchar_t* path;
    const wchar_t* description;
    bool dialog;
};

// The dialog program must stay first: the icon test takes entry 0. The empty L"" widens the path
// macros, which expand to narrow literals.
const Program kPrograms[] = {
    {L"" SORBELT_EXE_PATH, L"Sorbelt: Texturkoordinaten f\u00fcr Konstruktionsdateien", true},
    {L"" SORBELT_CLI_EXE_PATH, L"Sorbelt: Texturkoordinaten f\u00fcr Konstruktionsdateien, Kommandozeile", false},
};

// Returns a text in parentheses when something is missing, so a failed comparison shows what was
// not found.
std::wstring VersionText(const wchar_t* path, const wchar_t* name)
{
    DWORD ignored = 0;
    // The size is 0 when there is no version resource; the vector is then empty and the read below
    // is skipped.
    std::vector<char> info(GetFileVersionInfoSizeW(path, &ignored));
    if (info.empty() || !GetFileVersionInfoW(path, 0, static_cast<DWORD>(info.size()), info.data()))
        return L"(no version resource)";
    wchar_t* text = nullptr;
    UINT length = 0;
    // The eight hex digits select one block by language and code page. Texts stored only under
    // another block are not found.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040704B0\\") + name;
    if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) || length == 0)
        return L"(no " + std::wstring(name) + L")";
    // The pointer leads into info, so the text is copied before that buffer goes. The length
    // counts the terminating null, which is dropped.
    return std::wstring(text, length - 1);
}

// The program's resources, read without running it.
class Resources {
public:
    // Loading as data runs none of the program's code. On failure the handle stays null and Bytes
    // returns an empty string.
    explicit Resources(const wchar_t* path)
        : module_(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~Resources()
    {
        if (module_ != nullptr)
            FreeLibrary(module_);
    }
    // A copy would free the same module twice.
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    std::string Bytes(const wchar_t* type, const wchar_t* name) const
    {
        // FindResourceW takes the name before the type, the reverse of this method's parameters.
        const HRSRC found = module_ != nullptr ? FindResourceW(module_, name, type) : nullptr;
        if (found == nullptr)
            return "";
        // The data belongs to the module, so it is copied out; callers can then use a temporary
        // Resources.
        const void* data = LockResource(LoadResource(module_, found));
        return std::string(static_cast<const char*>(data), SizeofResource(module_, found));
    }

private:
    HMODULE module_;
};

TEST(ProgramResources, VersionTextIsTheProgramsOwn)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(program.path)));
        EXPECT_EQ(VersionText(program.path, L"FileDescription"), program.description);
        EXPECT_EQ(VersionText(program.path, L"ProductName"), L"Sorbelt");
        EXPECT_EQ(VersionText(program.path, L"FileVersion"), L"" PROJECT_VERSION);
        const std::wstring path = program.path;
        // Without a separator, npos + 1 wraps to 0 and the whole path is compared.
        EXPECT_EQ(VersionText(program.path, L"OriginalFilename"), path.substr(path.find_last_of(L"\\/") + 1));
    }
}

TEST(ProgramResources, ManifestAsksForPerMonitorDpiLongPathsAndUtf8)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(program.path)));
        const std::string manifest = Resources(program.path).Bytes(kManifest, MAKEINTRESOURCEW(1));
        for (const char* setting : {">PerMonitorV2, PerMonitor<", ">true/pm<", "<longPathAware", ">UTF-8</activeCodePage>"})
            EXPECT_NE(manifest.find(setting), std::string::npos) << setting << " in\n" << manifest;
        // Checked both ways: the dialog program must name the common controls and the command line
        // program must not.
        EXPECT_EQ(manifest.find("Microsoft.Windows.Common-Controls") != std::string::npos, program.dialog);
    }
}

TEST(ProgramResources, TheDialogsIconHasEverySizeTheShellShows)
{
    const std::string group = Resources(kPrograms[0].path).Bytes(kIconGroup, MAKEINTRESOURCEW(128));
    // A missing icon gives an empty string, so this must stop the test before the header bytes are
    // read.
    ASSERT_GE(group.size(), 6u);
    // GRPICONDIR: reserved, type, count; then 14 bytes an image, its width
    // first (0 for 256).
    const size_t count = static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5]) << 8;
    // Five images, for example, need 6 + 14 * 5 = 76 bytes. The match also keeps the loop below
    // inside the data.
    ASSERT_EQ(group.size(), 6 + 14 * count);
    std::set<int> sizes;
    for (size_t i = 0; i < count; ++i) {
        const int width = static_cast<unsigned char>(group[6 + 14 * i]);
        sizes.insert(width == 0 ? 256 : width);
    }
    // Several images of one size count once, but an additional size fails the test.
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 256}));
}

}  // namespace
