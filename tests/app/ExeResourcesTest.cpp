/*
 * Checks the resources inside the built tool without running it: version information, manifest and
 * icon group. The fixture finds the .exe in the test program's own folder, copies its version
 * block into memory and loads the file as data, and the tests look values up in these two. When an
 * ASSERT in SetUp fails, the test body is skipped but TearDown still runs, so it has to check the
 * handle first.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace
{

// The tool as built, beside this program.
std::wstring ToolPath()
{
    std::wstring path(MAX_PATH, L'\0');
    // The call returns how many characters it wrote, and resize cuts off the unused rest. The line
    // below keeps the last separator, so the file name can follow directly.
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"terminal-config-tool.exe";
}

class ExeResources : public testing::Test
{
protected:
    void SetUp() override
    {
        const DWORD size = GetFileVersionInfoSizeW(ToolPath().c_str(), nullptr);
        ASSERT_GT(size, 0u) << "no version information in the .exe";
        versionInfo.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(ToolPath().c_str(), 0, size, versionInfo.data()));
        // Loaded as data, the tool's code does not run and the libraries it needs are not loaded.
        tool = LoadLibraryExW(ToolPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override
    {
        if (tool)
            FreeLibrary(tool);
    }

    // A value of the version information's Simplified Chinese strings; "<none>" where it is missing.
    std::wstring versionText(const wchar_t* name)
    {
        void* value = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\080404B0\\") + name;
        if (!VerQueryValueW(versionInfo.data(), key.c_str(), &value, &length))
            return L"<none>";
        return length == 0 ? std::wstring() : std::wstring(static_cast<const wchar_t*>(value));
    }

    // Names and types as Windows' headers give them, for either character width.
    std::string resource(LPCTSTR name, LPCTSTR type)
    {
        HRSRC found = FindResource(tool, name, type);
        if (!found)
            return {};
        // The bytes belong to the loaded module and need no freeing. They are copied by size,
        // since binary resources may hold zero bytes.
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(tool, found)));
        return std::string(bytes, SizeofResource(tool, found));
    }

    std::vector<char> versionInfo;
    HMODULE tool = nullptr;
};

TEST_F(ExeResources, VersionInformationNamesTheProductAndItsVersion)
{
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(versionInfo.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first, so (0, 1) reads as 1.0 and (0, 3) as 3.0, together
    // version 1.0.3.0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 3));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 3));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    EXPECT_TRUE(versionText(L"ProductName") == L"终端设备配置工具软件");
    EXPECT_TRUE(versionText(L"FileDescription") == L"终端设备配置工具软件");
    EXPECT_TRUE(versionText(L"ProductVersion") == L"1.0.3");
    EXPECT_TRUE(versionText(L"FileVersion") == L"1.0.3");
    EXPECT_TRUE(versionText(L"OriginalFilename") == L"terminal-config-tool.exe");
    EXPECT_TRUE(versionText(L"CompanyName").empty()) << "the company field is there and empty";
}

TEST_F(ExeResources, ManifestRunsAsTheUserSharpOnEveryMonitorOnWindows10And11)
{
    const std::string manifest = resource(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    ASSERT_FALSE(manifest.empty()) << "no manifest in the .exe";
    // The manifest is searched for exact text, so even another attribute order or spacing inside
    // these elements fails the test.
    EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"), std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"), std::string::npos);
    EXPECT_NE(manifest.find(R"(version="1.0.3.0")"), std::string::npos);
}

// The icon group: its directory's entries, each with a width byte in which 0 stands for 256.
TEST_F(ExeResources, IconComesInEverySizeFrom16To256)
{
    const std::string group = resource(MAKEINTRESOURCE(1), RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u) << "no icon in the .exe";
    // Bytes 4 and 5 hold the number of entries, low byte first. The entries follow the 6-byte
    // header.
    const auto count = static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5]) << 8;
    std::vector<int> widths;
    constexpr std::size_t EntrySize = 14;
    // The second condition stops before an entry that would run past the data: seven entries need
    // 6 + 7 * 14 = 104 bytes.
    for (int i = 0; i < count && 6 + (i + 1) * EntrySize <= group.size(); ++i) {
        const int width = static_cast<unsigned char>(group[6 + i * EntrySize]);
        widths.push_back(width == 0 ? 256 : width);
    }
    // The order is compared too, largest first.
    EXPECT_EQ(widths, (std::vector<int> { 256, 128, 64, 48, 32, 24, 16 }));
}

} // namespace
