/*
 * Checks and writes the words and class names that frame the object stream. The checks answer 1 or
 * 0 and consume what they read, a mismatching word included, so a caller cannot try a second value
 * at the same place.
 */
#include "ObjectStream.h"

#include <cstring>

#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "Diagnostics.h"

int CheckWord(BinaryInput& file, uint16_t expected, DiagnosticSink& diagnostics)
{
    uint16_t word;
    if (!file.ReadWord(word))
        return 0;
    if (word == expected)
        return 1;
    // Words from 0x8000 up are shown as negative numbers: the class tag 0x8001 appears as -32767.
    diagnostics.WordMismatch(static_cast<int16_t>(word), static_cast<int16_t>(expected));
    return 0;
}

int CheckClassName(BinaryInput& file, const char* name)
{
    uint16_t storedLength;
    if (!file.ReadWord(storedLength))
        return 0;
    const size_t length = std::strlen(name);
    if (storedLength != static_cast<uint16_t>(length))
        return 0;
    // All stored bytes are consumed, also after the first one that differs.
    int same = 1;
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte;
        if (!file.ReadByte(byte))
            return 0;
        if (byte != static_cast<unsigned char>(name[i]))
            same = 0;
    }
    return same;
}

void WriteClassName(BinaryOutput& file, const char* name)
{
    const size_t length = std::strlen(name);
    file.WriteWord(static_cast<uint16_t>(length));
    file.WriteBytes(name, length);
}

// For "CObLinie" this makes 14 bytes: three words of 2 bytes each and the 8 of the name.
void WriteClassHeader(BinaryOutput& file, const char* name)
{
    file.WriteWord(kNewClassMark);
    file.WriteWord(0);
    WriteClassName(file, name);
}
