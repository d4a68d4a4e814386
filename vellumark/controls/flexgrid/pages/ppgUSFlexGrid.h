#pragma once
// The grid's page "General": nineteen of the grid's switches, its caption,
// and an editor of its column set, one column of HeaderFormatString at a
// time (insert, remove, previous, next). Insert and Remove change the grid
// at once; the switches, the caption and the shown column reach it on Apply.
// Only the first selected grid is read and changed.

#include <cstdint>

#include <QString>

#include "platform/forms/PropertyPage.h"

namespace plat::forms {
class CheckBox;
class ComboBox;
class Frame;
class Label;
class TextBox;
} // namespace plat::forms

namespace vellumark {

class USFlexGrid;

class ppgUSFlexGrid : public plat::forms::PropertyPage {
public:
    ppgUSFlexGrid();

    plat::forms::CheckBox* check(const QString& property) const;
    plat::forms::TextBox* textBox(const char* name) const;
    plat::forms::ComboBox* comboBox(const char* name) const;
    plat::forms::Frame* columnsFrame() const;
    // The shown column and the last one (-1: none).
    int32_t shownColumn() const;
    int32_t lastColumn() const;

    // Index 0 Insert, 1 Remove, 2 previous column, 3 next column.
    void ButtonAction_Click(int index);

    // The switches the page edits, in the order Apply writes them ("Caption"
    // marks where the grid's caption goes).
    static const char* const kApplyOrder[20];

protected:
    void connectEvents() override;
    void PropertyPage_Initialize() override;
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;

private:
    USFlexGrid* grid() const;
    void ShowColumn(int32_t n);
    void fillColumn(int32_t n);
    void StoreColumn();
    // The editor's column as text; `inputFilter` goes in its sixth field.
    QString columnText(const QString& inputFilter) const;
    void setIndexes(int32_t shown, int32_t last);
    static int32_t lastIndexOf(const QString& header);

    // The page fills its own controls: their events mark nothing changed.
    bool m_filling = false;
};

} // namespace vellumark
