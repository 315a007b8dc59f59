#pragma once

#include <cstdio>
#include <string>

/// Writes `text` to `stream` as a console shows it and flushes it, noting a
/// failure. sorbelt-cli's own output goes through here, so that the cause of
/// a lost output is known when it is named.
void WriteOutput(const std::string& text, std::FILE* stream);

/// Notes that writing to `stream` failed with the errno value `error` (0:
/// none); the first failure is the one named.
void NoteOutputFailure(std::FILE* stream, int error);

/// Flushes `stream`; empty when everything written to it so far reached it,
/// else "WHAT could not be written: CAUSE" (without the cause when the
/// system named none).
std::string OutputFailureText(std::FILE* stream, const std::string& what);
