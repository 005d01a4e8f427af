#pragma once
// Finding a record of any dataset by the values of its key fields, walking the records from the
// first with the dataset's controls disabled.
#include "platform/db/dataset.h"

#include <QList>

// Moves to the first record whose KeyFields (a ';' list) equal KeyValues (one value, or a variant
// array with one element per key field) and answers true; else leaves the cursor where it was and
// answers false. A pending edit is ended first.
bool LocateRecord(TDataSet* DataSet, const QString& KeyFields, const Variant& KeyValues,
                  TLocateOptions Options);
// Whether the current record's Fields match KeyValues.
bool CompareKeyFields(const QList<TField*>& Fields, const Variant& KeyValues,
                      TLocateOptions Options);
// Texts compare by the locale's collation, ignoring case with loCaseInsensitive; with
// loPartialKey the field's text needs only to begin with the value. Other values must be equal.
bool CompareKeyField(TField* Field, const Variant& Value, TLocateOptions Options);
