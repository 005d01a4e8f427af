#include "platform/spreadsheet/spreadsheet_application.h"

#include "platform/spreadsheet/detail/calc_application.h"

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
