#pragma once
// Column types of record sets, numbered as the callers' saved code knows
// them (the type codes of the data-access component the programs were
// written against). Dump writers and grids choose a value's written form
// from these.

namespace plat::data {

enum class FieldType : int {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    Boolean = 11,
    TinyInt = 16,
    UnsignedTinyInt = 17,
    UnsignedSmallInt = 18,
    UnsignedInt = 19,
    BigInt = 20,
    UnsignedBigInt = 21,
    Binary = 128,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    DBDate = 133,
    DBTime = 134,
    DBTimeStamp = 135,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
    VarBinary = 204,
    LongVarBinary = 205,
};

// True for the types whose values are bytes, not text.
constexpr bool isBinaryType(FieldType type)
{
    return type == FieldType::Binary || type == FieldType::VarBinary || type == FieldType::LongVarBinary;
}

} // namespace plat::data
