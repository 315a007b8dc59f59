#pragma once

#include <string>

#include <nlohmann/json.hpp>

/// `json` as one line of text, compact, every byte of its texts kept: UTF-8
/// as it is, and each byte that is not part of well-formed UTF-8, 0xXY, as
/// the escape of U+DCXY ("\udcff"), which no UTF-8 text can hold, so that a
/// reader gets the name's very bytes back (Python's "surrogateescape").
std::string JsonText(const nlohmann::ordered_json& json);

/// Writes JsonText(`json`) on standard output as one line.
void WriteJsonLine(const nlohmann::ordered_json& json);
