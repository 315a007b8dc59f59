// The dialog's manual page as man shows it: groff reads it without a
// warning, it names every button, field and group of the dialog by its
// caption, and its descriptions of the buttons and of the save are the
// README's, word for word.
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogCommandLine.h"
#include "DialogTemplate.h"
#include "Resource.h"
#include "TestFiles.h"

namespace {

/// The words of `text`, one space between each two.
std::string Words(const std::string& text)
{
    std::istringstream in(text);
    std::string word;
    std::string words;
    while (in >> word)
        words += (words.empty() ? "" : " ") + word;
    return words;
}

/// The README section `name` of the manual page, as plain words: the
/// backticks, bold and link marks of the Markdown dropped.
std::string ReadmeSection(const std::string& name)
{
    std::ifstream in(SORBELT_README);
    const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string begin = "<!-- man sorbelt: " + name + " -->";
    const size_t start = readme.find(begin);
    const size_t stop = readme.find("<!-- end -->", start);
    if (start == std::string::npos || stop == std::string::npos)
        return "";
    std::string text = readme.substr(start + begin.size(), stop - start - begin.size());
    std::string plain;
    for (char c : text)
        if (c != '`' && c != '*')
            plain += c;
    return Words(plain);
}

class DialogManual : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("command -v groff > /dev/null") != 0)
            GTEST_SKIP() << "groff is not installed";
        // Plain ASCII, no overstriking, lines so long that none is broken
        // or hyphenated; warnings inline.
        shown = CommandOutput("groff -man -Tascii -P-cbou -rLL=5000n -ww " + std::string(SORBELT_DIALOG_MAN_PAGE) + " 2>&1");
    }
    std::string shown;
};

TEST_F(DialogManual, GroffReadsItWithoutAWarning)
{
    EXPECT_NE(shown.find("SORBELT(1)"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("warning"), std::string::npos) << shown;
}

TEST_F(DialogManual, NamesEveryCaptionOfTheDialog)
{
    const std::string words = Words(shown);
    for (const DialogControl& control : kMainDialogTemplate.controls) {
        const std::string caption = control.text;
        if (caption.empty() || caption.back() == ':')
            continue;  // an edit field, or the X: and TexY: labels the text names without colon
        EXPECT_NE(words.find(caption), std::string::npos) << caption << "\n--- page:\n" << shown;
    }
}

TEST_F(DialogManual, DescribesEveryOptionOfTheUsage)
{
    // The options of `sorbelt --help`, each a line "  --name  what it does".
    std::istringstream usage(DialogUsageText());
    std::vector<std::string> options{"--"};
    for (std::string line; std::getline(usage, line);)
        if (line.rfind("  --", 0) == 0)
            options.push_back(line.substr(2, line.find(' ', 2) - 2));
    ASSERT_EQ(options.size(), 3U) << DialogUsageText();
    const size_t section = shown.find("\nOPTIONS\n");
    ASSERT_NE(section, std::string::npos) << shown;
    // Each a tag of its own at the start of a line.
    for (const std::string& option : options) {
        const std::string tag = "\n       " + option + (option == "--" ? " FILE" : "");
        const size_t at = shown.find(tag, section);
        EXPECT_TRUE(at != std::string::npos && std::isspace(static_cast<unsigned char>(shown[at + tag.size()])))
            << option << "\n--- page:\n" << shown;
    }
}

TEST_F(DialogManual, SaysWhatTheReadmeSaysOfTheButtonsAndTheSave)
{
    const std::string words = Words(shown);
    for (const char* section : {"dialog", "save"}) {
        SCOPED_TRACE(section);
        const std::string expected = ReadmeSection(section);
        ASSERT_FALSE(expected.empty()) << "no section " << section << " in " << SORBELT_README;
        EXPECT_NE(words.find(expected), std::string::npos) << expected << "\n--- page:\n" << shown;
    }
}

}  // namespace
