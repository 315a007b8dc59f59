#pragma once

#include <string>

#include "FileFacts.h"

/// Why a file could not be opened for reading, in plain English, from what
/// the open found: what it is when it is no file (`kind`: "it is a folder,
/// not a file"), or what the errno value `error` of the refusal means
/// ("there is no such file", "no permission to read it", "another program
/// is using it").
std::string OpeningErrorCause(int error, FileKind kind);

/// The same for the file at `path`, asked of the system once more.
std::string ReadingCause(const char* path);

/// The system's own words for the errno value `error`: "Input/output error".
std::string SystemErrorWords(int error);

/// What the errno value `error` of a read the system refused means, in the
/// system's words: "reading it failed: Input/output error".
std::string ReadErrorCause(int error);

/// What the errno value `error` of a failed save means, in plain English;
/// empty for 0.
std::string WritingErrorCause(int error);
