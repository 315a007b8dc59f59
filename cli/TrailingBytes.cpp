#include "TrailingBytes.h"

std::string TrailingBytesText(int64_t count, bool saved)
{
    if (count <= 0)
        return "";
    const std::string bytes = std::to_string(count) + (count == 1 ? " byte" : " bytes");
    if (saved)
        return bytes + " after the last section, not part of the construction, " + (count == 1 ? "was" : "were") +
               " not kept";
    return bytes + " after the last section " + (count == 1 ? "is" : "are") +
           " not part of the construction; a save does not keep " + (count == 1 ? "it" : "them");
}
