/*
 * Turns a backup setting into a backup's file name. A control word or its start is parsed into a
 * BackupControl, and BackupPath combines that with the suffix; for numbered names it first reads
 * the file's folder to find the highest number in use. It only computes the name and creates
 * nothing, so a number is not reserved.
 */
#include "BackupName.h"

#include <algorithm>
#include <string_view>

#include "FileFacts.h"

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

/// The highest N of the backups "NAME.~N~" beside `file`; 0 when there are none.
unsigned long HighestNumber(const std::string& file)
{
    const std::string start = FileNameOf(file) + ".~";
    unsigned long highest = 0;
    for (const std::string& entry : NamesBeside(file)) {
        // The two extra characters are one digit and the closing '~', so "a.kon.~~" is skipped
        // here.
        if (entry.size() < start.size() + 2 || entry.compare(0, start.size(), start) != 0 || entry.back() != '~')
            continue;
        const std::string_view digits = std::string_view(entry).substr(start.size(), entry.size() - start.size() - 1);
        // At most nine digits keep std::stoul in range even where unsigned long has 32 bits. A
        // leading zero is refused, so "~07~" does not count as 7.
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
        // "nu" fits only "numbered", while "n" fits "none" and then "numbered", which differ in
        // control. No word begins another, so this cannot reject a whole word that stands later in
        // the table.
        if (!text.empty() && std::string_view(w.word).substr(0, text.size()) == text) {
            if (found && *found != w.control)
                return std::nullopt;  // ambiguous
            found = w.control;
        }
    }
    return found;
}

std::string BackupControlWords()
{
    std::string words;
    for (const ControlWord& w : kWords)
        words += (words.empty() ? "" : ", ") + std::string(w.word);
    return words;
}

std::vector<std::string> BackupControlWordList()
{
    std::vector<std::string> words;
    for (const ControlWord& w : kWords)
        words.emplace_back(w.word);
    return words;
}

std::string BackupSuffix(const std::optional<std::string>& given)
{
    // A '/' would turn the suffix into a path to another folder.
    if (given && !given->empty() && given->find('/') == std::string::npos)
        return *given;
    return "~";
}

std::string BackupPath(const std::string& file, BackupControl control, const std::string& suffix)
{
    if (control == BackupControl::None)
        return "";
    // Simple names need no number, so the folder is not read for them.
    const unsigned long highest = control == BackupControl::Simple ? 0 : HighestNumber(file);
    // With "~1~" and "~3~" present the next is "~4~"; gaps are not filled. With none, Numbered
    // starts at "~1~" and Existing falls through to the suffix.
    if (control == BackupControl::Numbered || (control == BackupControl::Existing && highest > 0))
        return file + ".~" + std::to_string(highest + 1) + "~";
    return file + suffix;
}
