/*
 * Words two notices from a count, with verbs and pronouns in the singular for exactly 1; a count
 * of zero or less gives an empty text.
 */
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

std::string SaturatedValuesText(int count, bool saved)
{
    if (count <= 0)
        return "";
    // "would be" fits one value and several alike, so only the saved form has to choose between
    // "was" and "were".
    return std::to_string(count) + (count == 1 ? " texture value lies" : " texture values lie") +
           " beyond +-2147.483647, the most a file holds, and " + (saved ? (count == 1 ? "was" : "were") : "would be") +
           " saved as that limit";
}
