/*
 * Builds sentences from a count, fitting noun, verb and pronoun to it and the tense to `saved`; a
 * count of zero or less gives an empty string.
 */
#include "TrailingBytes.h"

#include "ConstructionInfo.h"
#include "MapTextureCoordinates.h"

std::string TrailingBytesText(int64_t count, bool saved)
{
    if (count <= 0)
        return "";
    const std::string bytes = std::to_string(count) + (count == 1 ? " byte" : " bytes");
    if (saved)
        return bytes + " after the last section, not part of the construction, " + (count == 1 ? "was" : "were") +
               " not kept";
    // With a count of 1 this reads "1 byte after the last section is not part of the construction;
    // a save does not keep it".
    return bytes + " after the last section " + (count == 1 ? "is" : "are") +
           " not part of the construction; a save does not keep " + (count == 1 ? "it" : "them");
}

std::string SaturatedValuesText(int count, bool saved)
{
    if (count <= 0)
        return "";
    // The limit in the digits a range of texture values shows it in.
    return std::to_string(count) + (count == 1 ? " texture value lies" : " texture values lie") + " beyond +-" +
           FloatText(LargestTextureValue()) + ", the most a file holds, and " + (saved ? (count == 1 ? "was" : "were") : "would be") +
           " saved as that limit";
}
