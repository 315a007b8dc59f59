#include "ConstructionDiff.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "Construction.h"

namespace {

FieldValue Signed(int64_t v) { return {FieldValue::Kind::Signed, v, 0}; }
FieldValue Unsigned(uint64_t v) { return {FieldValue::Kind::Unsigned, static_cast<int64_t>(v), 0}; }
FieldValue Hex(uint32_t v) { return {FieldValue::Kind::Hex, v, 0}; }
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

void VisitFields(const CObPunkt& a, const CObPunkt& b, bool ignoreTexture, const FieldVisitor& visit)
{
    visit("x", Signed(a.x), Signed(b.x));
    visit("y", Signed(a.y), Signed(b.y));
    visit("i2", Signed(a.i2), Signed(b.i2));
    visit("i3", Signed(a.i3), Signed(b.i3));
    static const char* const kBlock[4] = {"block[0]", "block[1]", "block[2]", "block[3]"};
    for (int k = 0; k < 4; ++k)
        visit(kBlock[k], Hex(a.block[k]), Hex(b.block[k]));
    visit("b0", Unsigned(a.b0), Unsigned(b.b0));
    visit("b1", Unsigned(a.b1), Unsigned(b.b1));
    visit("b2", Unsigned(a.b2), Unsigned(b.b2));
    visit("b3", Unsigned(a.b3), Unsigned(b.b3));
    if (!ignoreTexture) {
        visit("texX", Float(a.texX), Float(b.texX));
        visit("texY", Float(a.texY), Float(b.texY));
    }
    static const char* const kTail[4] = {"tail[0]", "tail[1]", "tail[2]", "tail[3]"};
    for (int k = 0; k < 4; ++k)
        visit(kTail[k], Unsigned(a.tail[k]), Unsigned(b.tail[k]));
}

void VisitFields(const CObFormat& a, const CObFormat& b, bool, const FieldVisitor& visit)
{
    visit("i0", Hex(a.i0), Hex(b.i0));
    visit("i1", Hex(a.i1), Hex(b.i1));
    visit("i2", Hex(a.i2), Hex(b.i2));
    visit("d0", Double(a.d0), Double(b.d0));
    visit("d1", Double(a.d1), Double(b.d1));
    visit("d2", Double(a.d2), Double(b.d2));
    visit("f0", Float(a.f0), Float(b.f0));
    visit("f1", Float(a.f1), Float(b.f1));
    visit("f2", Float(a.f2), Float(b.f2));
}

void VisitFields(const LineRecord& a, const LineRecord& b, bool, const FieldVisitor& visit)
{
    visit("i0", Signed(a.i0), Signed(b.i0));
    visit("i1", Signed(a.i1), Signed(b.i1));
    visit("i2", Signed(a.i2), Signed(b.i2));
    visit("i3", Signed(a.i3), Signed(b.i3));
    visit("d", Double(a.d), Double(b.d));
}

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
        const size_t start = diff_.differences.size();
        const int countA = a.items != nullptr ? std::max<int>(a.count, 0) : 0;
        const int countB = b.items != nullptr ? std::max<int>(b.count, 0) : 0;
        // A list is bit for bit the same as itself.
        const int compared = &a == &b ? 0 : std::min(countA, countB);
        if (countA != countB)
            diff_.differences.push_back({name, Signed(countA), Signed(countB)});
        for (int i = 0; i < compared; ++i) {
            std::string prefix;  // made only when a field differs
            VisitFields(a[i], b[i], ignoreTexture_, [&](const char* field, FieldValue before, FieldValue after) {
                if (before == after)
                    return;
                if (prefix.empty())
                    prefix = std::string(name) + "[" + std::to_string(i) + "].";
                diff_.differences.push_back({prefix + field, before, after});
            });
        }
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
