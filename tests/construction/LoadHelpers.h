#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Construction.h"
#include "KonBuilder.h"

// Each returns what the console would have shown, and stores the last
// message reported in `lastMessage` when one is given.

/// Loads `bytes` as the file `name`.
std::string LoadBytes(CConstruction& doc, const Bytes& bytes, const char* name = "mem.kon",
                      std::string* lastMessage = nullptr);

/// Loads the file at `path`.
std::string LoadPath(CConstruction& doc, const std::string& path, std::string* lastMessage = nullptr);

/// The records of a face index section with `tag` between each two.
Bytes IndexSection(const std::vector<CObIndex>& records, uint16_t tag);

/// Runs DecodeFaceIndex over `records` for a document with `pointCount`
/// points and stores its result.
std::string DecodeRecords(CConstruction& doc, const std::vector<CObIndex>& records, uint16_t tag,
                          int16_t pointCount, int& result, std::string* lastMessage = nullptr);

/// The faces of a document as vertex lists.
using FaceList = std::vector<std::vector<int16_t>>;
FaceList FacesOf(const CConstruction& doc);
void SetFaces(CConstruction& doc, const FaceList& faces);

/// Gives a list of the document the elements of `items`.
template <class T>
void SetList(CountedList<T>& list, const std::vector<T>& items)
{
    ASSERT_EQ(list.Create(static_cast<int16_t>(items.size())), 1);
    for (size_t i = 0; i < items.size(); ++i)
        list.items[i] = items[i];
}

/// The bytes the encoder writes for the document's faces.
Bytes EncodedFaces(const CConstruction& doc, uint16_t tag);
/// The whole file the saver composes for the document.
Bytes ComposedFile(const CConstruction& doc);

/// Bit-for-bit comparison of records, NaN payloads and signed zeros included.
testing::AssertionResult SameBits(const CObPunkt& a, const CObPunkt& b);
testing::AssertionResult SameBits(const CObFormat& a, const CObFormat& b);
testing::AssertionResult SameBits(const LineRecord& a, const LineRecord& b);

/// Every element of the list holds the record of `expected` bit for bit, and
/// the count is the number of records.
template <class T>
testing::AssertionResult ListHolds(const CountedList<T>& list, const std::vector<T>& expected)
{
    if (list.count != static_cast<int16_t>(expected.size()))
        return testing::AssertionFailure() << "count " << list.count << ", expected " << expected.size();
    if (!expected.empty() && list.items == nullptr)
        return testing::AssertionFailure() << "no array";
    for (size_t i = 0; i < expected.size(); ++i)
        if (!SameBits(list.items[i], expected[i]))
            return testing::AssertionFailure() << "element " << i << ": " << SameBits(list.items[i], expected[i]).message();
    return testing::AssertionSuccess();
}

/// A class tag as "%x" shows it after sign extension from 16 to 32 bits.
std::string SignExtendedHex(uint16_t tag);

/// A reference file: 2 points, one single-vertex face (7 index records),
/// 2 formats, 1 dashed line, no lines, 2 dimension lines; 441 bytes.
KonFile SampleFile441();

/// A small file in which every section holds records: 2 points, one face,
/// 2 formats, 2 dashed lines, 2 lines, 2 dimension lines.
KonFile EverySectionFile();
