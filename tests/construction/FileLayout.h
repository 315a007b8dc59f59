#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "KonBuilder.h"

/// Where each framing word and record of a file built by KonFile stands, so
/// that a test can break exactly one of them or cut the file inside it.
enum class Section { File, Points, Index, Formats, DashedLines, Lines, Zero, DimensionLines };

enum class Item {
    FileHeader,  ///< the four header words
    Count,       ///< a section's count word
    NewClass,    ///< the 0xFFFF word of a class header
    Schema,      ///< the schema word 0 of a class header
    ClassName,   ///< the name length word and the name bytes
    Record,      ///< one record
    Tag,         ///< the class tag in front of record `index`
    ZeroWord,    ///< the word 0 before the dimension lines
};

struct LayoutItem {
    Section section;
    Item item;
    int index;       ///< record number within the section (Record and Tag)
    size_t offset;
    size_t size;
    uint16_t tag;    ///< the section's class tag
};

/// The items of KonFile::Build(), in file order.
std::vector<LayoutItem> LayoutOf(const KonFile& file);

/// The item of that kind; fails the test when there is none.
const LayoutItem& Find(const std::vector<LayoutItem>& layout, Section section, Item item, int index = 0);

/// The item the byte at `offset` belongs to.
const LayoutItem& ItemAt(const std::vector<LayoutItem>& layout, size_t offset);

void PatchWord(Bytes& bytes, size_t offset, uint16_t word);
uint16_t WordAt(const Bytes& bytes, size_t offset);

const char* SectionName(Section section);
std::string Describe(const LayoutItem& item);
