/*
 * Keeps the wording of the data-access errors in one place as inline constexpr character arrays,
 * so any number of sources can include the header and share one definition of each. The texts with
 * markers are meant for DatabaseErrorFmt, which decodes them as UTF-8 and puts in the arguments.
 */
#pragma once
// The texts of the data-access errors, with %1, %2... where the classic texts had %s.
// Raise them with DatabaseError (db_error.h).

inline constexpr const char SFieldNotFound[] = "Field '%1' not found";
inline constexpr const char SNotEditing[] = "Dataset not in edit or insert mode";
inline constexpr const char SDataSetReadOnly[] = "Cannot modify a read-only dataset";
inline constexpr const char SDataSetClosed[] = "Cannot perform this operation on a closed dataset";
inline constexpr const char SDataSetOpen[] = "Cannot perform this operation on an open dataset";
inline constexpr const char SDataSetEmpty[] = "Cannot perform this operation on an empty dataset";
inline constexpr const char SFieldReadOnly[] = "Field '%1' cannot be modified";
// Takes the field name, the expected type and the actual type, in that order: "Age", "Integer" and
// "String" give "Type mismatch for field 'Age', expecting: Integer actual: String".
inline constexpr const char SFieldTypeMismatch[] =
    "Type mismatch for field '%1', expecting: %2 actual: %3";
inline constexpr const char SFieldUnknownType[] = "Field '%1' is of an unknown type";
// The field name comes first, the type second.
inline constexpr const char SFieldAccessError[] = "Cannot access field '%1' as type %2";
inline constexpr const char SDuplicateFieldName[] = "Duplicate field name '%1'";
inline constexpr const char SFieldNameMissing[] = "Field name missing";
inline constexpr const char SFieldIndexError[] = "Field index out of range";
inline constexpr const char SLookupInfoError[] = "Lookup information for field '%1' is incomplete";
inline constexpr const char SCircularDataLink[] = "Circular datalinks are not allowed";
inline constexpr const char SRecordNotFound[] = "Record not found";
inline constexpr const char SNoDataFound[] = "No data found";
inline constexpr const char SDataSourceChange[] = "DataSource cannot be changed";
inline constexpr const char SDataSetMissing[] = "Field '%1' has no dataset";
