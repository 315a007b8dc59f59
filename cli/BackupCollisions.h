#pragma once

#include <string>
#include <vector>

#include "AssignCommand.h"

/// A file of one command whose backup would take the place of another of
/// its files, and why, naming both.
struct BackupCollision {
    std::string file;
    std::string reason;
};

/// The files of `files` whose backup name (`backup`'s) is, by identity,
/// another file of `files`: saved in turn, the one's backup would destroy
/// the other's content, or the other's save would replace the backup. A
/// numbered backup takes a name no file has yet, and so never collides.
std::vector<BackupCollision> BackupCollisions(const std::vector<std::string>& files, const BackupSettings& backup);
