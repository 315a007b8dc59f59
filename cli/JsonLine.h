#pragma once

#include <nlohmann/json.hpp>

/// Writes `json` on standard output as one line, whatever bytes its texts
/// hold: bytes that are not UTF-8 become U+FFFD.
void WriteJsonLine(const nlohmann::ordered_json& json);
