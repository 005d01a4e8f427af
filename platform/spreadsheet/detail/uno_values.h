#pragma once
// Conversions between the system's types and UNO's, and the guard that turns UNO's exceptions
// into the spreadsheet's own.
#include "platform/rtl/variant.h"
#include "platform/spreadsheet/message_texts.h"
#include "platform/spreadsheet/spreadsheet_errors.h"

#include <QString>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Exception.hpp>
#include <rtl/ustring.hxx>

inline rtl::OUString ToOUString(const QString& text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                         sal_Int32(text.size()));
}

inline QString ToQString(const rtl::OUString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

// A cell value: numbers (booleans, dates and currency as the numbers they stand for) and texts;
// Unassigned and Null are void.
css::uno::Any ToAny(const Variant& value);
Variant ToVariant(const css::uno::Any& value);

// What the user is told when the office died: the bridge's own text means nothing to them.
inline QString OfficeGoneMessage()
{
    return QString::fromUtf8(SOfficeGone);
}

// Runs Call and maps what UNO throws: a disposed bridge or a dead office to
// ESpreadsheetDisconnected (IsGone is asked after a DisposedException, as a closed document
// throws one too), every other UNO exception to ESpreadsheetError with the office's message.
template <typename Call, typename IsGone>
auto UnoGuard(Call call, IsGone isGone) -> decltype(call())
{
    try {
        return call();
    } catch (const css::lang::DisposedException&) {
        if (isGone())
            throw ESpreadsheetDisconnected(OfficeGoneMessage());
        throw ESpreadsheetError(QString::fromUtf8(SOfficeDocumentClosed));
    } catch (const css::uno::RuntimeException& error) {
        if (isGone())
            throw ESpreadsheetDisconnected(OfficeGoneMessage());
        throw ESpreadsheetError(ToQString(error.Message));
    } catch (const css::uno::Exception& error) {
        throw ESpreadsheetError(error.Message.isEmpty() ? QString::fromUtf8(SOfficeRefusedCall)
                                                        : ToQString(error.Message));
    }
}
