#pragma once

#include <cstdio>
#include <string>

class CConstruction;

/// Loads `file` for a command: the loader's diagnostics and their prompts go
/// to `shown` (standard output, or standard error where standard output holds
/// the command's own report), and a file that does not load is named with its
/// cause, "FILE: not loaded: CAUSE" and `notDone` after it. Returns whether
/// the file loaded; `lastMessage`, when given, gets the load's last
/// diagnostic (empty for none).
bool LoadForCommand(CConstruction& construction, const std::string& file, std::FILE* shown,
                    const std::string& notDone = "", std::string* lastMessage = nullptr);
