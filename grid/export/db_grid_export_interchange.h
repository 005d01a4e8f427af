#pragma once
// TDBGridEhExportAsVCLDBIF: a grid's selection in the grids' own interchange format, so that a
// paste into another grid (or the same one) receives typed values instead of display texts.
//
// The stream, integers little-endian: the 7 characters "VCLDBIF", the version byte 1, the column
// count N (32-bit), N column descriptors (a visibility byte and a name ended by a zero byte; the
// name is always empty), then the cells of every record, N per record without a separator, and the
// end tag. A cell is a tag byte and its payload (see TInterchangeTag). Texts are UTF-8: only the
// grids read this format.
#include "grid/export/db_grid_export.h"

#include <cstdint>

// The tag of an interchange cell.
enum TInterchangeTag : uint8_t {
    itEnd = 0,
    // The column has no field, or the field's type does not travel.
    itNoValue = 1,
    itNull = 2,
    // A signed 32-bit integer.
    itInteger = 3,
    // A 64-bit IEEE double; dates and times as days since 30 December 1899.
    itFloat = 4,
    // A signed 32-bit length and that many bytes.
    itText = 5,
    itBinary = 6,
};

inline constexpr char InterchangeSignature[] = "VCLDBIF";
// Signature, version byte and column count.
inline constexpr int InterchangeHeaderSize = 12;

class TDBGridEhExportAsVCLDBIF : public TDBGridEhExport {
protected:
    void EmitPrefix() override;
    void EmitSuffix() override;
    // The cells carry the fields' values: neither the display texts nor the cell handlers are
    // asked for them.
    void EmitRecord(const TColumnsEhList& Columns) override;

private:
    // What a column's cells carry, resolved once for the walk.
    struct TInterchangeColumn {
        TField* Field;
        TInterchangeTag Tag;
        // The field's accessors only convert its value, null as no value: one read of the value
        // serves both the null test and the cell.
        bool ReadsValueOnce;
    };

    void PutCell(const TInterchangeColumn& Column);
    void PutValueCell(TField* Field, TInterchangeTag Tag);
    void PutInt32(int32_t Value);
    void PutDouble(double Value);
    // Tag, the length of Text in UTF-8 and its bytes.
    void PutText(TInterchangeTag Tag, const QString& Text);

    std::vector<TInterchangeColumn> FColumns;
};

// The field whose value a column's cell carries: for a lookup field the key field of its dataset,
// so the key travels and not the shown text; nullptr when there is none.
TField* InterchangeValueField(TColumnEh* Column);
