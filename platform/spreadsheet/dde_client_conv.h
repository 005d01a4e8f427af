#pragma once
// The client side of a DDE conversation, as far as the programs use one: a link to a service and
// topic and pokes of data in a named clipboard format to an item. The one service on this system
// is "EXCEL", the spreadsheet application the process started (CreateSpreadsheetApplication):
// its topics are the sheets of its active workbook, its items areas in R1C1 notation
// ("R2C3:R5C6"), and it takes the table format "XLTABLE" (xltable_reader.h). Pokes are synchronous,
// so no transaction is ever left pending.
#include "platform/rtl/component.h"

#include <QByteArray>
#include <QString>
#include <memory>

class IWorksheet;

class TDdeClientConv : public TComponent {
    LT_DECLARE_CLASS(TDdeClientConv)
public:
    explicit TDdeClientConv(TComponent* AOwner);
    ~TDdeClientConv() override;

    // Closes a link that is open, keeps Service and Topic and opens the link to them; False
    // (and no link) when the service is not running, ignores remote requests or has no such
    // topic.
    bool SetLink(const QString& Service, const QString& Topic);
    // Opens the link to the current service and topic; True when it is open.
    bool OpenLink();
    void CloseLink();
    // True while a link is open (the conversation exists).
    bool Conversing() const { return FSheet != nullptr; }
    // True while a transaction waits for the server's answer.
    bool WaitStat() const { return false; }

    // Pokes Data in the clipboard format named Format to Item of the open link; True when the
    // server took it. False without a link, for an unknown format or item, and for data the
    // server cannot write there (a table that is malformed or does not fit the item's area).
    bool PokeData(const QString& Item, const QString& Format, const QByteArray& Data);
    // The server's message for the last poke that failed.
    const QString& LastError() const { return FLastError; }

private:
    QString FService;
    QString FTopic;
    std::shared_ptr<IWorksheet> FSheet;
    QString FLastError;
};
