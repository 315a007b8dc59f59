#pragma once
// What the saver's tests share: content to save, a save that captures what
// it shows, and the names in a folder.

#include <string>
#include <vector>

#include "Construction.h"

/// A construction with some of everything, to have content to save.
void FillSample(CConstruction& doc, int points);

/// Saves to `path` and returns what the console would have shown; the last
/// message reported goes to `lastMessage` when one is given.
std::string Save(const CConstruction& doc, const std::string& path, int& result, std::string* lastMessage = nullptr);
