#pragma once
// QV_PARAMETER_FIELDS as data: ParameterFieldList, one entry a parameter,
// for the code that walks them all (the defaults, the parameter block's
// writer and reader, the listing, the reader's fuzz seeds).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>
#include <type_traits>

#include "sim/parameters.h"

namespace qv {

// The values a field's rule tells apart, both ends included.
struct ValueRange {
    int64_t Min = 0;
    int64_t Max = 0;
};

// A value, or none (a Kept default, a field of both block versions).
struct MaybeValue {
    bool Given = false;
    int64_t Value = 0;
};

// Where a field lies in the parameter block, and the values it takes.
struct BlockField {
    const char* Name;
    int Bytes;    // 4 or 1
    bool Signed;  // int32_t: read back sign-extended
    int Offset;   // of its first byte
    ValueRange Range;
};

struct ParameterField {
    BlockField Block;
    MaybeValue Default;
    MaybeValue Version1;  // Given: version-1 blocks lack the field and give it this value
    int64_t (*Get)(const Parameters&);
    void (*Set)(Parameters&, int64_t);  // the value converted to the field's type
};

// The words the table's rows are written in, kept out of namespace qv.
namespace parameter_rows {

struct KeptValue {};
struct BothVersions {};
struct AnyValue {};
inline constexpr KeptValue Kept;
inline constexpr BothVersions Both;
inline constexpr AnyValue Any;
inline constexpr ValueRange Flag{0, 1};
constexpr ValueRange Span(int64_t min, int64_t max) { return {min, max}; }

constexpr MaybeValue ValueOrNone(int64_t v) { return {true, v}; }
constexpr MaybeValue ValueOrNone(KeptValue) { return {}; }
constexpr MaybeValue ValueOrNone(BothVersions) { return {}; }

template <typename T>
constexpr ValueRange RangeOf(ValueRange range) {
    return range;
}
template <typename T>
constexpr ValueRange RangeOf(AnyValue) {
    return {int64_t(std::numeric_limits<T>::min()), int64_t(std::numeric_limits<T>::max())};
}

// The BlockField of a table row (of QV_PARAMETER_FIELDS or the store's
// QV_BLOCK_SETTINGS).
#define QV_BLOCK_FIELD(name, type, offset, range) \
    BlockField { #name, int(sizeof(type)), std::is_signed_v<type>, offset, RangeOf<type>(range) }

inline constexpr ParameterField List[] = {
#define QV_PARAMETER_ROW(name, type, offset, fallback, version1, range)                                     \
    {QV_BLOCK_FIELD(name, type, offset, range), ValueOrNone(fallback), ValueOrNone(version1),             \
     [](const Parameters& p) { return int64_t(p.name); }, [](Parameters& p, int64_t v) { p.name = type(v); }},
    QV_PARAMETER_FIELDS(QV_PARAMETER_ROW)
#undef QV_PARAMETER_ROW
};

}  // namespace parameter_rows

// Every parameter, in the order of QV_PARAMETER_FIELDS.
inline constexpr auto& ParameterFieldList = parameter_rows::List;

// The entry of that name in a list of entries with a BlockField Block: the
// parameters, the store's block settings. A name not in the list does not
// compile.
template <typename Entry, size_t N>
consteval const Entry& EntryNamed(const Entry (&list)[N], std::string_view name) {
    for (const Entry& entry : list)
        if (entry.Block.Name == name) return entry;
    throw "no field of that name";
}

consteval const ParameterField& ParameterFieldNamed(std::string_view name) {
    return EntryNamed(ParameterFieldList, name);
}

}  // namespace qv
