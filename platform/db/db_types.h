#pragma once
// The enumerations and the record buffer shared by the dataset, its fields and its links.
#include "platform/rtl/set.h"
#include "platform/rtl/type_info.h"
#include "platform/rtl/variant.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
};

LT_REGISTER_ENUM(TFieldType, ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat,
                 ftCurrency, ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc,
                 ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary,
                 ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference,
                 ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid);

// The classic name of a field type ("String", "Integer"...), as error texts show it.
QString FieldTypeName(TFieldType Type);
// Types held as byte strings through blob streams.
bool IsBlobType(TFieldType Type);

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };
LT_REGISTER_ENUM(TFieldKind, fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate);

enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc,
    dsOpening,
};

// The states in which a field may be written.
inline constexpr TSet<TDataSetState> dsWriteModes{dsEdit,   dsInsert,   dsSetKey,      dsCalcFields,
                                                  dsFilter, dsNewValue, dsInternalCalc};
// The states in which a data link is editing.
inline constexpr TSet<TDataSetState> dsEditModes{dsEdit, dsInsert, dsSetKey};

enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    dePropertyChange,
    deFieldListChange,
    deFocusControl,
    deParentScroll,
    deConnectChange,
    deReconcileError,
    deDisabledStateChange,
};

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };

enum TResyncModeItem { rmExact, rmCenter };
using TResyncMode = TSet<TResyncModeItem>;

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

enum TDataAction { daFail, daAbort, daRetry };
enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// A bookmark is an opaque byte string that only its dataset interprets; empty means none.
using TBookmark = QByteArray;

// One record as the dataset's buffers hold it: typed value slots instead of a byte image. The
// dataset lays out Slots (and Blobs) as it likes; CalcSlots belong to the calculated and lookup
// fields, one per field at the field's Offset. A descendant may derive from it to keep more.
struct TRecordBuffer {
    virtual ~TRecordBuffer() = default;

    std::vector<Variant> Slots;
    std::vector<Variant> CalcSlots;
    std::vector<QByteArray> Blobs;
    TBookmark Bookmark;
    TBookmarkFlag BookmarkFlag = bfCurrent;
};
