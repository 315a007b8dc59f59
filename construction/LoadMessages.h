#pragma once

// Messages of the load that more than one of its steps reports.
inline constexpr const char* kTruncatedMessage = "Unerwartetes Dateiende in %s!\n";
inline constexpr const char* kNoMemoryMessage = "Kein Speicher fuer %s!\n";
