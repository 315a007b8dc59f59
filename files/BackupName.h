#pragma once

#include <optional>
#include <string>
#include <vector>

/// How backups are named, after the GNU conventions of cp and mv.
enum class BackupControl {
    None,      ///< none, off: no backup
    Numbered,  ///< numbered, t: FILE.~N~, one above the highest there
    Existing,  ///< existing, nil: numbered where numbered backups exist, else simple
    Simple,    ///< simple, never: FILE and the suffix
};

/// The control a text names: one of the eight words above or an
/// unambiguous start of one ("num", "s"); none for any other text.
std::optional<BackupControl> ParseBackupControl(const std::string& text);

/// The words ParseBackupControl takes, for a message: "none, off, ...".
std::string BackupControlWords();

/// The same words one by one, for the completion.
std::vector<std::string> BackupControlWordList();

/// The suffix of a simple backup: `given` (from --suffix, or else the
/// SIMPLE_BACKUP_SUFFIX environment variable), unless it is empty or holds a
/// '/', and then "~".
std::string BackupSuffix(const std::optional<std::string>& given);

/// The name the backup of `file` gets; empty for BackupControl::None.
/// Numbered names look at the backups of `file` in its folder.
std::string BackupPath(const std::string& file, BackupControl control, const std::string& suffix);
