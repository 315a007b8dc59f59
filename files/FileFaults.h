#pragma once

/// The steps of a load or a save that can go wrong on their own.
enum class FileStep {
    Read,     ///< one read of a file being loaded
    Create,   ///< a new file made beside the one it is to replace (or take the name of)
    Write,    ///< one write of a piece of the new content
    Flush,    ///< the new content flushed to the disk
    Close,    ///< a written file closed
    Replace,  ///< the written file put in the place of the old one
    Thread,   ///< a thread started beside the one that saves (loads, closes)
    Lock,     ///< the lock taken on a file to be replaced (EAGAIN: held by another; ENOLCK: refused)
};

/// 0 when this step may go ahead; otherwise the `errno` value (EIO, ENOSPC,
/// EFBIG, EMFILE, ...) of the refusal the step is to fail with, as if the system had
/// refused it. The file layer asks before each step; programs link the
/// definition that never fails, the fault tests one that fails the N-th step
/// of a kind.
int FileStepFails(FileStep step);

/// The named points of a save where the fault tests can stop it while
/// another process runs, in the order a save reaches them. The replacement
/// of an existing file passes them (a batch once for each file); a file made
/// where none was only "begin" and "examined"; a backup none.
enum class SavePoint {
    Begin,     ///< "begin": the save is asked for; its path not yet looked at
    Examined,  ///< "examined": the file found and looked at; nothing made yet
    Named,     ///< "named": the renaming way's new file written, flushed and named beside the file
    Waiting,   ///< "waiting": the file's lock found held by another process; the wait for it begins
    Checked,   ///< "checked": the file locked and found still the one loaded; it and its backup not yet touched
    Written,   ///< "written": the in-place way's first piece of the new content written over the file
    Done,      ///< "done": the rename or the in-place way's last write made
};

/// Returns when the save may go on past `point`. Programs link the definition
/// that returns at once; the fault tests one that, asked by
/// SORBELT_FILE_PAUSE=NAME (or NAME:N, the N-th time the point is reached)
/// and SORBELT_FILE_PAUSE_FILE=PATH, makes the file PATH.reached there and
/// waits until PATH exists.
void PauseAt(SavePoint point);

/// How long a save waits for the lock another process holds on its file, in
/// milliseconds: `usual` in programs; in the fault tests the value of
/// SORBELT_FILE_LOCK_WAIT_MS where it is set, so that a test of the wait
/// does not take seconds.
long LockWaitMilliseconds(long usual);
