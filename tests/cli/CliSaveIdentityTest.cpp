// sorbelt-cli's saves keep the file the user's: a save through the real
// binary, as an unprivileged child, of files whose identity a careless
// rename would change (hard links, another user's file, extended attributes
// and ACLs) or where the rename is refused (a sticky folder, a bind-mounted
// file). Each case runs as root in CI; a case the machine cannot set up is
// skipped with the reason.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "ChildFiles.h"
#include "CliFixtures.h"

namespace {

// Users and groups that exist only as numbers: the owner of a shared file,
// the owner's own group and the group the file is shared with.
constexpr uid_t kOwner = 4201;
constexpr gid_t kOwnersGroup = 4201;
constexpr gid_t kSharedGroup = 4202;

/// Whether `user` (in `group` only) may open `path` for writing.
bool MayWrite(uid_t user, gid_t group, const std::string& path)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        ::_exit(::open(path.c_str(), O_WRONLY) >= 0 ? 0 : 1);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<char> Attribute(const std::string& path, const char* name)
{
    std::vector<char> value(4096);
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(size < 0 ? 0 : static_cast<size_t>(size));
    return value;
}

/// An access ACL as the kernel takes it (little-endian words): owner rw,
/// `user` rw, owning group r, mask rw, others nothing.
std::vector<char> AclGrantingReadWrite(uint32_t user)
{
    std::vector<char> acl;
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl.push_back(static_cast<char>(value >> (8 * i)));
    };
    constexpr uint32_t kNoId = 0xFFFFFFFF;
    const struct {
        uint16_t tag, perm;
        uint32_t id;
    } entries[] = {{0x01, 6, kNoId}, {0x02, 6, user}, {0x04, 4, kNoId}, {0x10, 6, kNoId}, {0x20, 0, kNoId}};
    put(2, 4);  // the format's version
    for (const auto& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return acl;
}

/// What one case sets up: the file given to sorbelt-cli and everything it
/// needs to stay there until the run is over.
struct Scene {
    ChildFolder folder;
    ChildFolder elsewhere;
    std::unique_ptr<BindMount> folderMount;  ///< under `mount`, which goes first
    std::unique_ptr<BindMount> mount;
    std::unique_ptr<OverlayMount> overlay;
    Bytes original = GoodFile().Build();
    std::string path;       ///< the file given to sorbelt-cli
    std::string contentAt;  ///< where its content is read back
    CliRunOptions options = AsChild();
    std::vector<char> acl;  ///< the ACL set on the file, if any
};

struct IdentityCase {
    const char* name;
    bool needsRoot;
    /// The cause sorbelt-cli gives for a save that fails, leaving the file as
    /// it was; nullptr for one that succeeds.
    const char* notSavedBecause;
    void (*arrange)(Scene&);
    void (*check)(const Scene&, const struct stat& before);
};

void PrintTo(const IdentityCase& c, std::ostream* os)
{
    *os << c.name;
}

void BindMountTheFile(Scene& s)
{
    s.contentAt = s.elsewhere.Place("source.kon", s.original);
    s.path = s.folder.Place("part.kon", {});
    s.mount = std::make_unique<BindMount>(s.contentAt, s.path);
    if (!s.mount->Mounted())
        GTEST_SKIP() << "cannot bind-mount a file here (needs root with the right to mount)";
}

/// The file in the lower layer of an overlay file system, as in a container
/// image: the first open for writing copies it up to the upper layer.
void PlaceInAnOverlaysLowerLayer(Scene& s)
{
    for (const char* layer : {"lower", "upper", "work", "merged"}) {
        const std::string folder = s.elsewhere.File(layer);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        GiveToChild(folder);
    }
    s.elsewhere.Place("lower/part.kon", s.original);
    s.overlay = std::make_unique<OverlayMount>(s.elsewhere.File("lower"), s.elsewhere.File("upper"),
                                               s.elsewhere.File("work"), s.elsewhere.File("merged"));
    if (!s.overlay->Mounted())
        GTEST_SKIP() << "cannot mount an overlay file system here (needs root with the right to mount, "
                        "and a temporary folder an overlay can lie on)";
    s.path = s.elsewhere.File("merged/part.kon");
}

const IdentityCase kIdentityCases[] = {
    {"HardLink", false, nullptr,
     [](Scene& s) {
         s.path = s.folder.Place("a.kon", s.original);
         ASSERT_EQ(::link(s.path.c_str(), s.folder.File("b.kon").c_str()), 0);
     },
     [](const Scene& s, const struct stat& before) {
         const std::string other = s.folder.File("b.kon");
         EXPECT_EQ(ReadFileBytes(other), ReadFileBytes(s.path));
         EXPECT_EQ(InodeOf(s.path), before.st_ino);
         EXPECT_EQ(InodeOf(other), before.st_ino);
         EXPECT_EQ(StatOf(s.path).st_nlink, 2u);
     }},
    {"AnotherUsersGroupWritableFile", true, nullptr,
     [](Scene& s) {
         s.path = s.folder.Place("part.kon", s.original, 0664);
         ASSERT_EQ(::chown(s.path.c_str(), kOwner, kSharedGroup), 0);
         ASSERT_EQ(::chmod(s.path.c_str(), 0664), 0);
         s.options.groups = {kSharedGroup};
     },
     [](const Scene& s, const struct stat& before) {
         const struct stat after = StatOf(s.path);
         EXPECT_EQ(after.st_uid, kOwner);
         EXPECT_EQ(after.st_gid, kSharedGroup);
         EXPECT_EQ(after.st_mode, before.st_mode);
         EXPECT_TRUE(MayWrite(kOwner, kOwnersGroup, s.path)) << "the owner may no longer write their file";
     }},
    {"UserAttributeAndAcl", false, nullptr,
     [](Scene& s) {
         s.path = s.folder.Place("part.kon", s.original, 0640);
         s.acl = AclGrantingReadWrite(kOwner);
         if (::setxattr(s.path.c_str(), "user.sorbelt.note", "kept", 4, 0) != 0 ||
             ::setxattr(s.path.c_str(), "system.posix_acl_access", s.acl.data(), s.acl.size(), 0) != 0)
             GTEST_SKIP() << "the temporary folder's file system takes no user attributes or ACLs";
     },
     [](const Scene& s, const struct stat& before) {
         EXPECT_EQ(Attribute(s.path, "user.sorbelt.note"), (std::vector<char>{'k', 'e', 'p', 't'}));
         EXPECT_EQ(Attribute(s.path, "system.posix_acl_access"), s.acl);
         EXPECT_EQ(ModeOf(s.path), before.st_mode & 07777);
     }},
    {"FileWithoutAclInAFolderWithADefaultAcl", false, nullptr,
     [](Scene& s) {
         // A new file made there gets an access list and the permission
         // bits it gives; the file replaced had neither.
         s.path = s.folder.Place("part.kon", s.original, 0644);
         const std::vector<char> acl = AclGrantingReadWrite(kOwner);
         if (::setxattr(s.folder.Path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
             GTEST_SKIP() << "the temporary folder's file system takes no default ACLs";
     },
     [](const Scene& s, const struct stat& before) {
         EXPECT_EQ(Attribute(s.path, "system.posix_acl_access"), std::vector<char>{});
         EXPECT_EQ(ModeOf(s.path), before.st_mode & 07777);
     }},
    {"AnotherUsersFileInAStickyFolder", true, nullptr,
     [](Scene& s) {
         // Like /tmp: everyone may create files, only their owners remove
         // or replace them.
         const std::string shared = s.folder.File("shared");
         ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
         ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
         s.path = shared + "/part.kon";
         WriteFileBytes(s.path, s.original);
         ASSERT_EQ(::chown(s.path.c_str(), kOwner, kOwnersGroup), 0);
         ASSERT_EQ(::chmod(s.path.c_str(), 0666), 0);
     },
     [](const Scene& s, const struct stat& before) {
         const struct stat after = StatOf(s.path);
         EXPECT_EQ(after.st_ino, before.st_ino);
         EXPECT_EQ(after.st_uid, kOwner);
         EXPECT_EQ(after.st_gid, kOwnersGroup);
     }},
    {"FileInTheLowerLayerOfAnOverlay", true, nullptr, PlaceInAnOverlaysLowerLayer,
     [](const Scene& s, const struct stat& before) {
         const struct stat after = StatOf(s.path);
         EXPECT_EQ(after.st_uid, before.st_uid);
         EXPECT_EQ(after.st_mode, before.st_mode);
         EXPECT_EQ(ReadFileBytes(s.elsewhere.File("lower/part.kon")), s.original) << "the lower layer was written";
         EXPECT_EQ(ReadFileBytes(s.elsewhere.File("upper/part.kon")), ReadFileBytes(s.path));
     }},
    {"BindMountedFile", true, nullptr, BindMountTheFile,
     [](const Scene& s, const struct stat& before) {
         EXPECT_EQ(InodeOf(s.path), before.st_ino);
         EXPECT_EQ(InodeOf(s.path), InodeOf(s.contentAt)) << "the mount is gone";
     }},
    {"BindMountedFileInAReadOnlyFolder", true, nullptr,
     [](Scene& s) {
         // No new file can be made beside it: written in place.
         s.contentAt = s.elsewhere.Place("source.kon", s.original);
         s.path = s.folder.Place("part.kon", {});
         s.folderMount = std::make_unique<BindMount>(s.folder.Path(), s.folder.Path(), true);
         if (!s.folderMount->Mounted())
             GTEST_SKIP() << "cannot bind-mount a folder read-only here (needs root with the right to mount)";
         s.mount = std::make_unique<BindMount>(s.contentAt, s.path);
         if (!s.mount->Mounted())
             GTEST_SKIP() << "cannot bind-mount a file here (needs root with the right to mount)";
     },
     [](const Scene& s, const struct stat& before) { EXPECT_EQ(InodeOf(s.path), before.st_ino); }},
    {"BindMountedFileWhoseWriteFailsToo", true, "the file would be larger than the file size limit allows",
     [](Scene& s) {
         BindMountTheFile(s);
         s.options.fileSizeLimit = static_cast<long>(s.original.size() / 2);
     },
     [](const Scene& s, const struct stat& before) { EXPECT_EQ(InodeOf(s.path), before.st_ino); }},
};

class SaveKeepsIdentity : public testing::TestWithParam<IdentityCase> {};

TEST_P(SaveKeepsIdentity, ThroughTheBinary)
{
    const IdentityCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to set up files of other users";
    Scene scene;
    scene.contentAt.clear();
    c.arrange(scene);
    if (IsSkipped() || HasFatalFailure())
        return;
    if (scene.contentAt.empty())
        scene.contentAt = scene.path;
    const std::string folder = std::filesystem::path(scene.path).parent_path().string();
    const std::vector<std::string> entries = FolderEntries(folder);
    const struct stat before = StatOf(scene.path);

    const CliResult result = RunCli(AssignSetA(scene.path), scene.options);
    if (c.notSavedBecause == nullptr) {
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(ReadFileBytes(scene.contentAt), CoreAssign(scene.original, kSetA.Points()));
    } else {
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.out, CantWrite(scene.path));
        EXPECT_EQ(result.err, NotSaved(scene.path, c.notSavedBecause));
        EXPECT_EQ(ReadFileBytes(scene.contentAt), scene.original);
    }
    EXPECT_EQ(FolderEntries(folder), entries) << "a temporary file was left behind";
    c.check(scene, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveKeepsIdentity, testing::ValuesIn(kIdentityCases),
                         [](const testing::TestParamInfo<IdentityCase>& info) { return std::string(info.param.name); });

}  // namespace
