#pragma once

#include <cstdint>

/// Why a save failed: the refusal it reported, kept beside its message, so
/// that a front end can name the cause without reading the message.
enum class SaveCause : uint8_t {
    None,          ///< the file was written
    TooManyFaces,  ///< the faces need more index records than a count word holds; nothing was touched
    CantOpen,      ///< what stands at the path could not be opened as a file to write
    CantBackUp,    ///< the backup could not be made; the file was not touched
    CantWrite,     ///< a write, the flush or the replacement failed, or another program changed the file
};

struct SaveFailure {
    SaveCause cause = SaveCause::None;
    /// The errno value of the call that failed (or the file layer's own, as
    /// kChangedSinceRead); 0 when none is known.
    int error = 0;
};
