#pragma once
// The data object that drag-and-drop events hand to their handlers: it tells
// which clipboard formats it offers and keeps a list of file names (1-based,
// as the runtime counts). Made from a file drop of the window layer, it
// offers format 15 (files) and its list starts as the dropped names. Text
// dragged between boxes travels as format 1: the source sets it (or only
// declares the format and gives the text when a target first asks for it).

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/win/DropFiles.h"

namespace plat::forms {

// The runtime's clipboard-format numbers of text and of a file list.
constexpr int vbCFText = 1;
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
    // Text only (format 1; 0 stands for it too). GetData of a declared
    // format without data asks the source once (OLESetData) before it
    // answers; an offered format without data reads as the empty text.
    QString GetData(int format = vbCFText);
    // With a value: offers it. Without: declares the format, the data to
    // come when a target asks. False for a format other than text.
    bool SetData(const QString& value, int format = vbCFText);
    bool SetData(int format);
    // Takes every format and file away.
    void Clear();
    // Who answers a target asking for a declared format (the drag's source).
    void onSetData(std::function<void(DataObject&, int16_t)> handler) { m_setData = std::move(handler); }
    DataObjectFiles& Files() { return m_files; }
    const DataObjectFiles& Files() const { return m_files; }
    // The file names the data itself holds (what the drop carried), apart
    // from the list handlers may change.
    const QStringList& droppedFiles() const { return m_dropped; }

private:
    DataObjectFiles m_files;
    QStringList m_dropped;
    bool m_textDeclared = false;
    bool m_hasText = false;
    bool m_asking = false;
    QString m_text;
    std::function<void(DataObject&, int16_t)> m_setData;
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
