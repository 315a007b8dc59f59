/*
 * Compares two constructions field by field and renders the result as text or JSON values.
 * DiffConstructions runs one Differ over six lists in a fixed order: Section pairs records by
 * index, VisitFields turns a pair into named FieldValues, and unequal ones are appended to the
 * ConstructionDiff that Take moves out at the end. Floating point travels as bit patterns and
 * becomes a number again only for display.
 */
#include "ConstructionDiff.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Construction.h"
#include "RecordIo.h"

namespace {

FieldValue Signed(int64_t v) { return {FieldValue::Kind::Signed, v, 0}; }
FieldValue Unsigned(uint64_t v) { return {FieldValue::Kind::Unsigned, static_cast<int64_t>(v), 0}; }
FieldValue Hex(uint32_t v) { return {FieldValue::Kind::Hex, v, 0}; }
// memcpy takes the bit pattern without breaking the aliasing rules; the 32 bits are zero-extended
// into the 64-bit field, so 1.0f is held as 0x3f800000.
FieldValue Float(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return {FieldValue::Kind::Float, 0, bits};
}
FieldValue Double(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return {FieldValue::Kind::Double, 0, bits};
}

// Undoes Float and Double. A float's pattern fills only the low 32 bits, so it is narrowed before
// it is copied back, then widened exactly. Meant for these two kinds only: the others leave their
// value in `whole`, which is not read here.
double FloatingValue(const FieldValue& v)
{
    if (v.kind == FieldValue::Kind::Float) {
        const auto bits = static_cast<uint32_t>(v.bits);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double d;
    std::memcpy(&d, &v.bits, sizeof d);
    return d;
}

/// Calls visit(name, before, after) for every field of a record pair, in
/// the order of the record's layout.
using FieldVisitor = std::function<void(const char* name, FieldValue before, FieldValue after)>;

/// A field's value by its type: whole numbers signed or unsigned, 32-bit
/// words of no known meaning in hex, floating point as its bits.
template <class F>
FieldValue ValueOf(const F& field)
{
    // The order of the tests matters: uint32_t is unsigned as well, so it has to be caught before
    // the general unsigned branch or it would be shown in decimal.
    if constexpr (std::is_same_v<F, float>)
        return Float(field);
    else if constexpr (std::is_same_v<F, double>)
        return Double(field);
    else if constexpr (std::is_same_v<F, uint32_t>)
        return Hex(field);
    else if constexpr (std::is_unsigned_v<F>)
        return Unsigned(field);
    else
        return Signed(field);
}

/// The fields of a record as the layout lists them, arrays element by
/// element ("block[2]").
template <class T>
std::vector<std::pair<std::string, FieldValue>> FieldsOf(const T& record)
{
    std::vector<std::pair<std::string, FieldValue>> fields;
    ForEachField(record, [&](const char* name, const auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_array_v<F>) {
            for (size_t k = 0; k < std::extent_v<F>; ++k)
                fields.emplace_back(std::string(name) + "[" + std::to_string(k) + "]", ValueOf(field[k]));
        } else {
            fields.emplace_back(name, ValueOf(field));
        }
    });
    return fields;
}

template <class T>
void VisitFields(const T& a, const T& b, bool ignoreTexture, const FieldVisitor& visit)
{
    if (SameRecordBytes(a, b))
        return;  // the common case, without naming a field
    const auto before = FieldsOf(a);
    const auto after = FieldsOf(b);
    // Both lists come from the layout of the same type, so entry k is the same field in each.
    for (size_t k = 0; k < before.size(); ++k) {
        const std::string& name = before[k].first;
        // Only points lose these fields; a field named texX in another record type would still be
        // compared.
        if (ignoreTexture && std::is_same_v<T, CObPunkt> && (name == "texX" || name == "texY"))
            continue;
        visit(name.c_str(), before[k].second, after[k].second);
    }
}

// Overload for faces, whose vertex number varies; as a plain function it is preferred to the
// template. With counts 4 and 3 it visits the count and vertices[0] to vertices[2], so the fourth
// vertex shows only through the count.
void VisitFields(const Face& a, const Face& b, bool, const FieldVisitor& visit)
{
    visit("count", Signed(a.count), Signed(b.count));
    const int32_t common = std::min(a.count, b.count);
    for (int32_t k = 0; k < common; ++k) {
        const std::string name = "vertices[" + std::to_string(k) + "]";
        visit(name.c_str(), Signed(a.Vertex(k)), Signed(b.Vertex(k)));
    }
}

class Differ {
public:
    explicit Differ(bool ignoreTexture) : ignoreTexture_(ignoreTexture) {}

    template <class T>
    void Section(const char* name, const CountedList<T>& a, const CountedList<T>& b)
    {
        // Earlier sections have already left entries in the shared list; the size on entry lets
        // the subtraction at the end give this section's share, count difference included.
        const size_t start = diff_.differences.size();
        // A list without items counts as empty and a negative count as zero, so the loop below
        // never indexes a null array.
        const int countA = a.items != nullptr ? std::max<int>(a.count, 0) : 0;
        const int countB = b.items != nullptr ? std::max<int>(b.count, 0) : 0;
        // A list is bit for bit the same as itself.
        const int compared = &a == &b ? 0 : std::min(countA, countB);
        // Counts of 5 and 3 points give "points: 5 -> 3"; records 0 to 2 are then compared, and 3
        // and 4 are not listed singly.
        if (countA != countB)
            diff_.differences.push_back({name, Signed(countA), Signed(countB)});
        for (int i = 0; i < compared; ++i) {
            std::string prefix;  // made only when a field differs
            VisitFields(a[i], b[i], ignoreTexture_, [&](const char* field, FieldValue before, FieldValue after) {
                // VisitFields also passes the equal fields of a differing record. They are dropped
                // here by their bits: 0.0 and -0.0 are a difference, two NaNs with the same bits
                // are not.
                if (before == after)
                    return;
                if (prefix.empty())
                    prefix = std::string(name) + "[" + std::to_string(i) + "].";
                diff_.differences.push_back({prefix + field, before, after});
            });
        }
        // Added even when zero, so every section compared has its entry.
        diff_.perSection.emplace_back(name, static_cast<int>(diff_.differences.size() - start));
    }

    ConstructionDiff Take() { return std::move(diff_); }

private:
    bool ignoreTexture_;
    ConstructionDiff diff_;
};

}  // namespace

std::string FieldValue::Text() const
{
    char buffer[64];
    switch (kind) {
    case Kind::Signed:
    case Kind::Unsigned:
        return std::to_string(whole);
    case Kind::Hex:
        std::snprintf(buffer, sizeof buffer, "0x%08llx", static_cast<unsigned long long>(whole));
        return buffer;
    case Kind::Float:
    case Kind::Double:
        break;
    }
    const double value = FloatingValue(*this);
    if (std::isnan(value)) {
        // Two NaNs differ only in their bits; show them.
        std::snprintf(buffer, sizeof buffer, kind == Kind::Float ? "nan(0x%08llx)" : "nan(0x%016llx)",
                      static_cast<unsigned long long>(bits));
        return buffer;
    }
    // The float is formatted as a float, since the shortest text depends on the type: 0.1f gives
    // "0.1", but widened to double it would give "0.10000000149011612".
    const auto result = kind == Kind::Float
                            ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                            : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

nlohmann::ordered_json FieldValue::Json() const
{
    switch (kind) {
    case Kind::Signed:
    case Kind::Unsigned:
        return whole;
    case Kind::Hex:
        return Text();
    case Kind::Float:
    case Kind::Double:
        break;
    }
    const double value = FloatingValue(*this);
    // NaN and the infinities have no JSON number and would make the parse below throw, so they go
    // out as strings.
    if (!std::isfinite(value))
        return Text();
    // The shortest text that reads back as the same value, as a JSON number.
    return nlohmann::ordered_json::parse(Text());
}

ConstructionDiff DiffConstructions(const CConstruction& before, const CConstruction& after, bool ignoreTexture)
{
    Differ differ(ignoreTexture);
    differ.Section("points", before.points, after.points);
    differ.Section("faces", before.faces, after.faces);
    differ.Section("formats", before.formats, after.formats);
    differ.Section("dashedLines", before.dashedLines, after.dashedLines);
    differ.Section("lines", before.lines, after.lines);
    differ.Section("dimensionLines", before.dimensionLines, after.dimensionLines);
    return differ.Take();
}

std::string DiffText(const ConstructionDiff& diff)
{
    std::string text;
    for (const FieldDifference& d : diff.differences)
        text += d.field + ": " + d.before.Text() + " -> " + d.after.Text() + "\n";
    return text;
}

std::string DiffSummary(const ConstructionDiff& diff)
{
    const size_t total = diff.differences.size();
    if (total == 0)
        return "no differences";
    std::string text = std::to_string(total) + (total == 1 ? " difference: " : " differences: ");
    bool first = true;
    for (const auto& [section, count] : diff.perSection) {
        if (count == 0)
            continue;
        text += (first ? "" : ", ") + section + " " + std::to_string(count);
        first = false;
    }
    return text;
}
