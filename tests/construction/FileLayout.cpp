/*
 * Works out from the record counts of a KonFile where each word and record stands in the built
 * bytes, without reading those bytes. LayoutOf goes through the sections in file order while
 * LayoutWriter carries the byte offset along and each section hands the next class tag on. Find
 * and ItemAt search the resulting list, and its offsets serve PatchWord and WordAt. The widths and
 * class names must agree with what KonFile::Build writes, or a patch lands on the wrong bytes.
 */
#include "FileLayout.h"

#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

struct LayoutWriter {
    std::vector<LayoutItem> items;
    size_t offset = 0;

    void Add(Section section, Item item, int index, size_t size, uint16_t tag)
    {
        items.push_back(LayoutItem{section, item, index, offset, size, tag});
        offset += size;
    }

    // Count, class header and records with their tags; returns the next tag.
    uint16_t WriteSection(Section section, size_t records, const char* name, size_t recordSize, uint16_t tag,
                      bool headerWhenEmpty)
    {
        Add(section, Item::Count, 0, 2, tag);
        // Such a section is its count word alone and takes no class index, so the next section
        // keeps the same tag.
        if (records == 0 && !headerWhenEmpty)
            return tag;
        Add(section, Item::NewClass, 0, 2, tag);
        Add(section, Item::Schema, 0, 2, tag);
        Add(section, Item::ClassName, 0, 2 + std::strlen(name), tag);
        // Record 0 stands right behind the class header, so n records have n - 1 tags between
        // them.
        for (size_t i = 0; i < records; ++i) {
            if (i > 0)
                Add(section, Item::Tag, static_cast<int>(i), 2, tag);
            Add(section, Item::Record, static_cast<int>(i), recordSize, tag);
        }
        // The class header takes one number and each record another: 2 points from 0x8001 give
        // 0x8004. Past 0xFFFF the cast wraps to 0.
        return static_cast<uint16_t>(tag + records + 1);
    }
};

}  // namespace

std::vector<LayoutItem> LayoutOf(const KonFile& file)
{
    LayoutWriter w;
    w.Add(Section::File, Item::FileHeader, 0, 8, 0);
    uint16_t tag = 0x8001;
    tag = w.WriteSection(Section::Points, file.points.size(), "CObPunkt", 48, tag, false);
    tag = w.WriteSection(Section::Index, file.index.size(), "CObIndex", 8, tag, false);
    tag = w.WriteSection(Section::Formats, file.formats.size(), "CObFormat", 48, tag, file.formatHeaderWhenEmpty);
    tag = w.WriteSection(Section::DashedLines, file.dashedLines.size(), "CObStrichLinie", 24, tag, false);
    tag = w.WriteSection(Section::Lines, file.lines.size(), "CObLinie", 24, tag, false);
    w.Add(Section::Zero, Item::ZeroWord, 0, 2, tag);
    w.WriteSection(Section::DimensionLines, file.dimensionLines.size(), "CObMassLinie", 24, tag, false);
    return w.items;
}

// The reference points into `layout`, which must outlive it. With no match there is nothing to
// refer to, hence the exception after the noted failure.
const LayoutItem& Find(const std::vector<LayoutItem>& layout, Section section, Item item, int index)
{
    for (const LayoutItem& it : layout)
        if (it.section == section && it.item == item && it.index == index)
            return it;
    ADD_FAILURE() << "no such item in the layout: " << SectionName(section) << " " << static_cast<int>(item)
                  << " " << index;
    throw std::logic_error("layout item missing");
}

const LayoutItem& ItemAt(const std::vector<LayoutItem>& layout, size_t offset)
{
    for (const LayoutItem& it : layout)
        if (offset >= it.offset && offset < it.offset + it.size)
            return it;
    throw std::logic_error("offset beyond the layout");
}

// Low byte first: 0x8001 is stored as 01 80. at() throws beyond the end.
void PatchWord(Bytes& bytes, size_t offset, uint16_t word)
{
    bytes.at(offset) = static_cast<unsigned char>(word & 0xFF);
    bytes.at(offset + 1) = static_cast<unsigned char>(word >> 8);
}

uint16_t WordAt(const Bytes& bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

const char* SectionName(Section section)
{
    switch (section) {
    case Section::File: return "file";
    case Section::Points: return "points";
    case Section::Index: return "index";
    case Section::Formats: return "formats";
    case Section::DashedLines: return "dashed lines";
    case Section::Lines: return "lines";
    case Section::Zero: return "zero";
    case Section::DimensionLines: return "dimension lines";
    }
    return "?";
}

std::string Describe(const LayoutItem& item)
{
    // Indexed by the value of Item, so the texts must keep the order of its enumerators.
    static const char* const kItems[] = {"file header", "count", "new-class mark", "schema",
                                         "class name", "record", "tag", "zero word"};
    return std::string(SectionName(item.section)) + " " + kItems[static_cast<int>(item.item)] + " " +
           std::to_string(item.index) + " at " + std::to_string(item.offset);
}
