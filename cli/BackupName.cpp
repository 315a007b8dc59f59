/*
 * Works out the path under which the old content of a file is kept; it reads a folder at most and
 * creates nothing. A control word typed by the user becomes a BackupControl, a given suffix is
 * accepted or replaced by the default, and BackupPath combines both with the file's name. Numbers
 * come from what the folder holds at the moment of the call, so a path worked out early can be out
 * of date by the time of the save.
 */
#include "BackupName.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

struct ControlWord {
    const char* word;
    BackupControl control;
};

constexpr ControlWord kWords[] = {
    {"none", BackupControl::None},         {"off", BackupControl::None},
    {"numbered", BackupControl::Numbered}, {"t", BackupControl::Numbered},
    {"existing", BackupControl::Existing}, {"nil", BackupControl::Existing},
    {"simple", BackupControl::Simple},     {"never", BackupControl::Simple},
};

/// The highest N of the backups "NAME.~N~" in `folder`; 0 when there are none.
unsigned long HighestNumber(const std::filesystem::path& folder, const std::string& name)
{
    const std::string start = name + ".~";
    unsigned long highest = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        // The shortest match holds one digit and the closing tilde: for "a.kon" the start is
        // "a.kon.~" with 7 characters, so "a.kon.~1~" with 9 is the least that counts.
        if (entry.size() < start.size() + 2 || entry.compare(0, start.size(), start) != 0 || entry.back() != '~')
            continue;
        const std::string_view digits = std::string_view(entry).substr(start.size(), entry.size() - start.size() - 1);
        // Nine digits at most keep stoul in range even where unsigned long has 32 bits. A leading
        // zero is refused, so "a.kon.~01~" does not count as number 1.
        if (digits.empty() || digits.size() > 9 || digits.front() == '0' ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        highest = std::max(highest, std::stoul(std::string(digits)));
    }
    return highest;
}

}  // namespace

std::optional<BackupControl> ParseBackupControl(const std::string& text)
{
    // A whole word first, then a start that fits the words of one control.
    std::optional<BackupControl> found;
    for (const ControlWord& w : kWords) {
        if (text == w.word)
            return w.control;
        // "ne" fits never alone and gives Simple; "n" fits none and then numbered, two different
        // controls, and gives nothing.
        if (!text.empty() && std::string_view(w.word).substr(0, text.size()) == text) {
            if (found && *found != w.control)
                return std::nullopt;  // ambiguous
            found = w.control;
        }
    }
    return found;
}

const char* BackupControlWords()
{
    return "none, off, numbered, t, existing, nil, simple, never";
}

// An empty suffix would make the backup path the file itself, and one with a slash would lead into
// another folder; both fall back to "~".
std::string BackupSuffix(const std::optional<std::string>& given)
{
    if (given && !given->empty() && given->find('/') == std::string::npos)
        return *given;
    return "~";
}

std::string BackupPath(const std::string& file, BackupControl control, const std::string& suffix)
{
    if (control == BackupControl::None)
        return "";
    const std::filesystem::path path(file);
    // A bare name such as "a.kon" has no parent path, so the current folder is searched.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const std::string name = path.filename().string();
    const unsigned long highest =
        control == BackupControl::Simple ? 0 : HighestNumber(folder, name);
    // Gaps are not filled: beside a.kon.~1~ and a.kon.~3~ the next is a.kon.~4~. Existing with no
    // numbered backup goes on to the suffix below.
    if (control == BackupControl::Numbered || (control == BackupControl::Existing && highest > 0))
        return file + ".~" + std::to_string(highest + 1) + "~";
    return file + suffix;
}
