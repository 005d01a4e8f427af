#pragma once
// The fields of a ';'-separated list of field names, and writing a key value into them.
#include "platform/rtl/variant.h"

#include <QList>
#include <QString>
#include <vector>

class TComponent;
class TDataSet;
class TField;

using TFieldsArrEh = std::vector<TField*>;

// Adds the named fields to List (when given; without it the names are only checked). A name
// without a field raises "Field '<name>' not found" for Component.
void FieldsToListEh(QList<TField*>* List, TDataSet* DataSet, TComponent* Component,
                    const QString& FieldNames);
// Appends to List the fields of the names in order until a name has none; answers that name, or
// an empty text when every name has a field. Never raises.
QString FindFieldsEh(TDataSet* DataSet, const QString& FieldNames, QList<TField*>& List);
void FieldsToArrayEh(TDataSet* DataSet, TComponent* Component, const QString& FieldNames,
                     TFieldsArrEh& Fields);
// Null clears every field of the list; otherwise one field takes Value and several fields take
// the elements of the array in order.
void SetFieldsValueEh(TDataSet* DataSet, const QString& FieldNames, const Variant& Value);
