#pragma once

/// The steps of a save that can go wrong on their own.
enum class FileStep {
    Create,   ///< a new file made beside the one it is to replace (or take the name of)
    Write,    ///< one write of a piece of the new content
    Flush,    ///< the new content flushed to the disk
    Close,    ///< a written file closed
    Replace,  ///< the written file put in the place of the old one
};

/// 0 when this step may go ahead; otherwise the `errno` value (EIO, ENOSPC,
/// EFBIG, EMFILE, ...) of the refusal the step is to fail with, as if the system had
/// refused it. The file layer asks before each step; programs link the
/// definition that never fails, the fault tests one that fails the N-th step
/// of a kind.
int FileStepFails(FileStep step);
