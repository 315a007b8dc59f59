#pragma once

#include <string>
#include <string_view>

/// `name` in the shell-escape quoting of GNU coreutils (`ls
/// --quoting-style=shell-escape`): in single quotes, a quote as '\'', and
/// each control character (C0, DEL, C1) and each byte that is not part of
/// well-formed UTF-8 as a $'...' escape ($'\r', $'\033', $'\377'), as in
/// 'a'$'\033''b.kon'. The shell reads it back as the very bytes.
std::string ShellQuoted(std::string_view name);

/// `name` as the programs show it on a terminal: unchanged when it holds
/// only printable UTF-8, else ShellQuoted, so that a terminal never gets a
/// control character of a name raw and a trailing CR shows.
std::string QuotedName(std::string_view name);

/// A diagnostic's `text` with each `name` in it as QuotedName shows it; a
/// text cut short within the name, which still holds part of it, is quoted
/// whole before its line end. A plain name leaves the text as it is.
std::string WithNameQuoted(const std::string& text, const std::string& name);

/// `text` with each run of control characters and bytes that are not UTF-8
/// closed off as a $'...' escape, '$'\033'', so that within the quotes of a
/// message ('x'$'\033''y') it reads as ShellQuoted does; a text without any
/// as it is. For sorbelt-cli's lines that show words it did not make, such
/// as the parser's messages.
std::string WithControlsEscaped(std::string_view text);
