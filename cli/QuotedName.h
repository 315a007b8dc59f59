#pragma once

#include <string>
#include <string_view>

/// `name` in the shell-escape quoting of GNU coreutils (`ls
/// --quoting-style=shell-escape`): in single quotes, a quote as '\'', and
/// each control character (C0, DEL, C1) and each byte that is not part of
/// well-formed UTF-8 as a $'...' escape ($'\r', $'\033', $'\377'), as in
/// 'a'$'\033''b.kon'. The shell reads it back as the very bytes.
std::string ShellQuoted(std::string_view name);

/// `name` as sorbelt-cli shows it in its own lines: unchanged when it holds
/// only printable UTF-8, else ShellQuoted, so that a terminal never gets a
/// control character of a name raw and a trailing CR shows.
std::string QuotedName(std::string_view name);
