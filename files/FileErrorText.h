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

/// What the errno value `error` of a failed read means, in plain English;
/// empty for 0.
std::string ReadingErrorCause(int error);

/// The same for a read the system refused while a file was being loaded:
/// "reading it failed: the disk reported an input/output error".
std::string ReadErrorCause(int error);

/// The system's own words for the errno value `error` ("Input/output
/// error"), for a front end that speaks another language than these causes.
std::string SystemErrorWords(int error);

/// What the errno value `error` of a failed save means, in plain English;
/// empty for 0.
std::string WritingErrorCause(int error);

/// The same for a file that is being made: its name not being there means a
/// folder on its path is not.
std::string CreatingErrorCause(int error);
