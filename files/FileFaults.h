#pragma once

/// The steps of a load or a save that can go wrong on their own.
enum class FileStep {
    Read,     ///< one read of a file being loaded
    Write,    ///< one write of a piece of the new content
    Flush,    ///< the new content flushed to the disk
    Close,    ///< a written file closed
    Replace,  ///< the written file put in the place of the old one
};

/// 0 when this step may go ahead; otherwise the `errno` value (EIO, ENOSPC,
/// EFBIG, ...) of the refusal the step is to fail with, as if the system had
/// refused it. The file layer asks before each step; programs link the
/// definition that never fails, the fault tests one that fails the N-th step
/// of a kind.
int FileStepFails(FileStep step);
