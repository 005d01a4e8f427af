/*
 * Passes the class objects of the data source, the field types and the ADO-style classes to
 * RegisterClasses in a single list. It keeps no state of its own.
 */
#include "platform/db/db_registration.h"

#include "platform/db/ado_command.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/rtl/type_registry.h"

void RegisterDbClasses()
{
    // The list is explicit: a new field or dataset class that form resources should create needs
    // its own entry here and its header included above. Leaving it out still compiles, so the
    // omission shows only when something looks the class up by name.
    RegisterClasses({TDataSource::StaticClass(),      TStringField::StaticClass(),
                     TWideStringField::StaticClass(), TIntegerField::StaticClass(),
                     TSmallintField::StaticClass(),   TWordField::StaticClass(),
                     TAutoIncField::StaticClass(),    TLargeintField::StaticClass(),
                     TFloatField::StaticClass(),      TBooleanField::StaticClass(),
                     TDateTimeField::StaticClass(),   TCurrencyField::StaticClass(),
                     TBCDField::StaticClass(),        TDateField::StaticClass(),
                     TTimeField::StaticClass(),       TBytesField::StaticClass(),
                     TVarBytesField::StaticClass(),   TBlobField::StaticClass(),
                     TMemoField::StaticClass(),       TGraphicField::StaticClass(),
                     TVariantField::StaticClass(),    TGuidField::StaticClass(),
                     TAggregateField::StaticClass(),  TADOConnection::StaticClass(),
                     TADODataSet::StaticClass(),      TADOTable::StaticClass(),
                     TADOQuery::StaticClass(),        TADOCommand::StaticClass()});
}
