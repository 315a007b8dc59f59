#pragma once

#include <string>
#include <vector>

#include "ExitStatus.h"

/// `check FILE...`: loads each file and writes nothing. Success when every
/// file loaded, NotLoaded otherwise.
ExitStatus RunCheckCommand(const std::vector<std::string>& files);
