#include <string>
#include <vector>

#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "Construction.h"
#include "DocumentChecks.h"
#include "FuzzChecks.h"
#include "KeptDiagnostics.h"

// Input: a 16-bit point count (its top bit ignored), then the records of a
// face index section, 8 bytes each; a short last record stays short. The
// check frames them as the section stands in a file, with the class tag
// between each two records.

namespace {

constexpr uint16_t kTag = 0x800A;

std::vector<unsigned char> FrameRecords(const uint8_t* records, size_t size, int recordCount)
{
    std::vector<unsigned char> section;
    for (int i = 0; i < recordCount; ++i) {
        if (i > 0) {
            section.push_back(kTag & 0xFF);
            section.push_back(kTag >> 8);
        }
        const size_t begin = static_cast<size_t>(i) * 8;
        const size_t end = begin + 8 < size ? begin + 8 : size;
        section.insert(section.end(), records + begin, records + end);
    }
    return section;
}

// The section as the encoder writes it back when the input was canonical:
// each vertex value sign-extended from its low 16 bits.
std::vector<unsigned char> Canonical(std::vector<unsigned char> section)
{
    for (size_t at = 0; at + 8 <= section.size(); at += 10) {
        const bool vertex = section[at + 4] == 0 && section[at + 5] == 0 && section[at + 6] == 0 && section[at + 7] == 0;
        if (vertex) {
            const unsigned char extension = (section[at + 1] & 0x80) ? 0xFF : 0x00;
            section[at + 2] = section[at + 3] = extension;
        }
    }
    return section;
}

int Decode(CConstruction& document, const unsigned char* section, size_t size, int16_t recordCount,
           KeptDiagnostics& diagnostics)
{
    BinaryInput input;
    input.OpenMemory(section, size, "index");
    return document.DecodeFaceIndex(input, recordCount, kTag, diagnostics);
}

}  // namespace

void CheckFaceIndex(const uint8_t* data, size_t size)
{
    if (size < 2 + 1)
        return;
    const int16_t pointCount = static_cast<int16_t>((data[0] | (data[1] << 8)) & 0x7FFF);
    const uint8_t* records = data + 2;
    const size_t recordBytes = size - 2;
    if (recordBytes > 32767u * 8)
        return;
    const int16_t recordCount = static_cast<int16_t>((recordBytes + 7) / 8);
    const std::vector<unsigned char> section = FrameRecords(records, recordBytes, recordCount);

    CConstruction first;
    first.points.count = pointCount;  // the decoder reads only the count
    KeptDiagnostics firstDiagnostics;
    const std::string& firstMessage = firstDiagnostics.LastMessage();
    if (!Decode(first, section.data(), section.size(), recordCount, firstDiagnostics)) {
        if (firstMessage.empty())
            FuzzFault("a failed decode reported nothing");
        // Only the point index test fails with the faces built.
        if (firstMessage.rfind("Falscher Punkt: ", 0) != 0 && (first.faces.count != 0 || first.faces.items))
            FuzzFault("a failed decode left faces behind");
        return;
    }
    if (!firstMessage.empty())
        FuzzFault("a successful decode reported something");
    const std::string fault = FaceListFault(first);
    if (!fault.empty())
        FuzzFault(fault.c_str());

    const int16_t count = first.CountFaceIndexRecords();
    if (count < 6 || count > recordCount || count != first.CountFaceIndexRecordsWide())
        FuzzFault("the record count is out of range");
    BinaryOutput encoded;
    first.EncodeFaceIndex(encoded, kTag);
    if (encoded.Size() != static_cast<size_t>(count) * 10 - 2)
        FuzzFault("the encoder wrote another number of records than counted");
    // A canonical section, and only that, has as many records as it decodes to.
    if (count == recordCount && encoded.Bytes() != Canonical(section))
        FuzzFault("a canonical section is not written back as it was");

    CConstruction second;
    second.points.count = pointCount;
    KeptDiagnostics secondDiagnostics;
    if (!Decode(second, encoded.Data(), encoded.Size(), count, secondDiagnostics) ||
        !secondDiagnostics.LastMessage().empty())
        FuzzFault("the encoded faces do not decode");
    const std::string difference = FaceDifferenceAfterEncoding(first, second);
    if (!difference.empty())
        FuzzFault(("the encoded faces decode to others: " + difference).c_str());
    if (second.CountFaceIndexRecords() != count)
        FuzzFault("the record count changed");

    BinaryOutput reencoded;
    second.EncodeFaceIndex(reencoded, kTag);
    if (reencoded.Bytes() != encoded.Bytes())
        FuzzFault("encoding is not canonical");
}
