#pragma once

#include <string>

/// Writes one message of sorbelt-cli's own to standard error, as
/// "sorbelt-cli: FILE: reason", or "sorbelt-cli: reason" without a file.
void ReportCliMessage(const std::string& file, const std::string& reason);
void ReportCliMessage(const std::string& reason);
