#include "BackupCollisions.h"

#include <map>
#include <optional>

#include "FileFacts.h"
#include "QuotedName.h"

namespace {

std::optional<FileIdentity> IdentityAt(const std::string& path)
{
    FileIdentity identity;
    if (!IdentityOf(path.c_str(), identity))
        return std::nullopt;
    return identity;
}

}  // namespace

std::vector<BackupCollision> BackupCollisions(const std::vector<std::string>& files, const BackupSettings& backup)
{
    std::vector<BackupCollision> collisions;
    if (backup.control == BackupControl::None || backup.control == BackupControl::Numbered)
        return collisions;
    std::map<FileIdentity, size_t> named;
    std::vector<std::optional<FileIdentity>> identities;
    for (size_t i = 0; i < files.size(); ++i) {
        identities.push_back(IdentityAt(files[i]));
        if (identities.back())
            named.emplace(*identities.back(), i);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        // A file that is not there has no backup; one named again is done once.
        if (!identities[i] || named.at(*identities[i]) != i)
            continue;
        // Only a simple name can be a file already: look at it first, so
        // that the folder is listed (for "existing") only where it is one.
        const std::optional<FileIdentity> simple = IdentityAt(files[i] + backup.suffix);
        const auto other = simple ? named.find(*simple) : named.end();
        if (other == named.end() || *simple == *identities[i])
            continue;
        const std::string backupPath = BackupPath(files[i], backup.control, backup.suffix);
        if (backupPath != files[i] + backup.suffix)
            continue;
        const std::string& otherName = files[other->second];
        collisions.push_back({files[i], "its backup " + QuotedName(backupPath) + " is " +
                                            (otherName == backupPath ? "" : QuotedName(otherName) + ", ") +
                                            "another file of this command; no file was written"});
    }
    return collisions;
}
