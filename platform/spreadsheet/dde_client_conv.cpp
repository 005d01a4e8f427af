/*
 * Stands in for a DDE conversation by holding a worksheet of the running spreadsheet application:
 * a non-null FSheet is the open link. OpenLink looks the topic up among the active workbook's
 * sheets, and PokeData decodes a table and writes it to that sheet. A link must therefore be
 * opened before a poke, and failures come back as False rather than as ESpreadsheetError.
 */
#include "platform/spreadsheet/dde_client_conv.h"

#include "platform/spreadsheet/detail/cell_reference.h"
#include "platform/spreadsheet/detail/xltable_reader.h"
#include "platform/spreadsheet/spreadsheet_application.h"

LT_DEFINE_CLASS(TDdeClientConv, TComponent)

namespace {

const QString SpreadsheetService = QStringLiteral("EXCEL");
const QString TableFormat = QStringLiteral("XLTABLE");

} // namespace

TDdeClientConv::TDdeClientConv(TComponent* AOwner) : TComponent(AOwner) {}

TDdeClientConv::~TDdeClientConv() = default;

bool TDdeClientConv::SetLink(const QString& Service, const QString& Topic)
{
    CloseLink();
    FService = Service;
    FTopic = Topic;
    return OpenLink();
}

bool TDdeClientConv::OpenLink()
{
    // Dropped first, so that an early return or a failed lookup leaves no link to the former
    // sheet.
    CloseLink();
    const auto application = RunningSpreadsheetApplication();
    if (!application || FService.compare(SpreadsheetService, Qt::CaseInsensitive) != 0)
        return false;
    try {
        // An application that ignores remote requests answers no conversation.
        if (application->IgnoreRemoteRequests())
            return false;
        // Without an active workbook FSheet stays null, and the result is False.
        if (const auto workbook = application->ActiveWorkbook())
            FSheet = workbook->Worksheets()->Item(FTopic);
    } catch (const ESpreadsheetError&) {
        // No such sheet, or the application is gone: no conversation, as with no server.
    }
    return Conversing();
}

void TDdeClientConv::CloseLink()
{
    FSheet.reset();
}

bool TDdeClientConv::PokeData(const QString& Item, const QString& Format, const QByteArray& Data)
{
    // A later successful poke does not clear the message kept here.
    auto fail = [this](const QString& message) {
        FLastError = message;
        return false;
    };
    if (!Conversing())
        return fail(QStringLiteral("No DDE conversation is open."));
    if (Format.compare(TableFormat, Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("The server does not take the format '%1'.").arg(Format));
    // The topic already names the sheet, so an item with a sheet of its own is refused.
    const auto area = ParseR1C1Reference(Item);
    if (!area || !area->Sheet.isEmpty())
        return fail(QStringLiteral("'%1' is not an area of the topic's sheet.").arg(Item));
    const auto block = ReadXlTable(Data);
    if (const auto* message = std::get_if<QString>(&block))
        return fail(*message);
    const TCellBlock& cells = std::get<TCellBlock>(block);
    // R2C3:R5C6 takes exactly 4 x 4 cells; a 4 x 3 table is refused, not padded.
    if (cells.Rows != area->Rows() || cells.Columns != area->Columns())
        return fail(QStringLiteral("A table of %1 x %2 cells does not fit the area %3.")
                        .arg(cells.Rows)
                        .arg(cells.Columns)
                        .arg(Item));
    try {
        FSheet->Cells(area->Top, area->Left)->SetValues(cells);
    } catch (const ESpreadsheetError& error) {
        return fail(error.Message());
    }
    return true;
}
