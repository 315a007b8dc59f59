#pragma once

#include <string>

/// The manual-page style text that --help prints.
std::string UsageText();
