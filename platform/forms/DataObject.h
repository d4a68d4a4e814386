#pragma once
// The data object that drag-and-drop events hand to their handlers: it tells
// which clipboard formats it offers and keeps a list of file names (1-based,
// as the runtime counts). Made from a file drop of the window layer, it
// offers format 15 (files) and its list starts as the dropped names.

#include <memory>

#include <QString>
#include <QStringList>

#include "platform/win/DropFiles.h"

namespace plat::forms {

// The runtime's clipboard-format number of a file list.
constexpr int vbCFFiles = 15;

class DataObjectFiles {
public:
    int Count() const { return static_cast<int>(m_names.size()); }
    // Empty for an index outside 1..Count.
    QString Item(int index) const;
    void Clear() { m_names.clear(); }
    // Inserts at a 1-based position (0 or Count + 1: at the end); false for
    // an empty name or a position outside the list.
    bool Add(const QString& name, int index = 0);

private:
    QStringList m_names;
};

class DataObject {
public:
    DataObject() = default;
    // The names of a file drop (read with DragQueryFile; the drop handle
    // stays the caller's to finish). Null for a bad handle or an empty drop.
    static std::shared_ptr<DataObject> fromDrop(plat::HDROP drop);

    bool GetFormat(int format) const;
    DataObjectFiles& Files() { return m_files; }
    const DataObjectFiles& Files() const { return m_files; }
    // The file names the data itself holds (what the drop carried), apart
    // from the list handlers may change.
    const QStringList& droppedFiles() const { return m_dropped; }

private:
    DataObjectFiles m_files;
    QStringList m_dropped;
};

// What a drop or drag-over event hands its handler by reference besides the
// data: Effect 1 (copy) unless the handler changes it, the left button (the
// one that drags), the shift state and the point in the receiver's scale.
struct DropEventArgs {
    int16_t Shift = 0;
    float X = 0;
    float Y = 0;
    int32_t Effect = 1;
    int16_t Button = 1; // vbLeftButton
};

} // namespace plat::forms
