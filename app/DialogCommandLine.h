#pragma once

#include <string>

/// What the dialog's command line asks for. Only the first argument is
/// read: "--help" and "--version" are answered on standard output without a
/// window; "--" makes the argument after it the path, whatever it begins
/// with (a file named "--help"); any other first argument is the path as it
/// stands, a name beginning with a dash among them.
enum class DialogRequest { Dialog, Help, Version };

DialogRequest DialogRequestOf(int argc, char** argv);

/// The path the command line names for the path field; null when none.
const char* DialogPathArgument(int argc, char** argv);

/// What `sorbelt --help` prints.
std::string DialogUsageText();
