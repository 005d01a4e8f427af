#include "platform/spreadsheet/spreadsheet_application.h"

#include "platform/spreadsheet/detail/calc_application.h"

#include <QRegularExpression>

namespace {

// The automation value of an optional parameter left out.
constexpr int ParamNotFound = int(0x80020004);

TSpreadsheetFactory& Factory()
{
    static TSpreadsheetFactory factory;
    return factory;
}

std::weak_ptr<ISpreadsheetApplication>& Running()
{
    static std::weak_ptr<ISpreadsheetApplication> running;
    return running;
}

} // namespace

Variant OmittedArgument()
{
    return Variant::FromError(ParamNotFound);
}

bool IsOmittedArgument(const Variant& value)
{
    return value.VarType() == varError && value.ErrorCode() == ParamNotFound;
}

bool IsPlainName(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}_][\\p{L}0-9_]*$"));
    // The application reads a name from its start: column letters and a row ("A1", "Rx1"), an
    // R1C1 part with its trailing text ("R1_x", "R2D2"), or R1C1's bare relative parts.
    static const QRegularExpression reference(
        QStringLiteral("^([A-Za-z]+[0-9]|([Rr][Cc]?|[Cc])$)"));
    return plain.match(text).hasMatch() && !reference.match(text).hasMatch();
}

ISpreadsheetApplicationPtr CreateSpreadsheetApplication()
{
    auto application = Factory() ? Factory()() : calc::StartApplication();
    Running() = application;
    return application;
}

ISpreadsheetApplicationPtr RunningSpreadsheetApplication()
{
    return Running().lock();
}

TSpreadsheetFactory SetSpreadsheetFactory(TSpreadsheetFactory factory)
{
    return std::exchange(Factory(), std::move(factory));
}
