#include "platform/spreadsheet/dde_client_conv.h"

#include "platform/spreadsheet/spreadsheet_errors.h"
#include "platform/spreadsheet/worksheet.h"

LT_DEFINE_CLASS(TDdeClientConv, TComponent)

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
    throw ESpreadsheetError(QStringLiteral("DDE links are not supported yet."));
}

void TDdeClientConv::CloseLink()
{
    FSheet.reset();
}

bool TDdeClientConv::PokeData(const QString&, const QString&, const QByteArray&)
{
    throw ESpreadsheetError(QStringLiteral("DDE pokes are not supported yet."));
}
