#pragma once

/// The whole of sorbelt-cli: parses the arguments, runs the command and
/// returns the exit status.
int RunSorbeltCli(int argc, char** argv);
