#pragma once
// The interface through which a collection of the library exposes its data
// by a numeric data name (and an optional item id), and the root of the
// library objects that such collections hand out by reference; callers test
// an object's kind with dynamic_cast.

#include <cstdint>
#include <memory>

#include <QString>

namespace vellumark {

class IObject {
public:
    virtual ~IObject() = default;
};
using ObjectRef = std::shared_ptr<IObject>;

// The data names; members with blanks in the type library ("Data Key") are
// written with underscores.
enum class ENUM_DATA_NAMES : int32_t {
    Data_Key = 0,
    Data_Index = 1,
    Data_Width = 2,
    Data_Height = 3,
    Data_Tag = 4,
    Data_GDI_Token = 5,
    Data_Max_Image_Count = 6,
    Data_Reset = 7,
    Data_Next = 8,
    Data_Item = 9,
};

// The bodies here do nothing; implementers give them meaning. To be walked
// by modIEnum, a collection answers
//   setClassDataLong(Data_Reset, 0, any): move before the first item;
//   ClassDataLong(Data_Next, 0): advance, -1 (True) when an item is there, 0 past the end;
//   ClassDataObject(Data_Item, 0): the item at the position.
// The position belongs to the collection, so enumerators over one
// collection share it.
class IItemData : public IObject {
public:
    virtual int32_t ClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID)
    {
        (void)DataName;
        (void)oID;
        return 0;
    }
    virtual void setClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID, int32_t value)
    {
        (void)DataName;
        (void)oID;
        (void)value;
    }
    virtual QString ClassDataString(ENUM_DATA_NAMES DataName, int32_t oID)
    {
        (void)DataName;
        (void)oID;
        return {};
    }
    virtual void setClassDataString(ENUM_DATA_NAMES DataName, int32_t oID, const QString& value)
    {
        (void)DataName;
        (void)oID;
        (void)value;
    }
    virtual ObjectRef ClassDataObject(ENUM_DATA_NAMES DataName, int32_t oID)
    {
        (void)DataName;
        (void)oID;
        return nullptr;
    }
};

} // namespace vellumark
