#include "JsonLine.h"

#include <cstdio>
#include <string>

#include "CliMessage.h"
#include "OutputFailure.h"

void WriteJsonLine(const nlohmann::ordered_json& json)
{
    const std::string line = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    StartOnFreshLine(stdout);
    WriteOutput(line, stdout);
}
