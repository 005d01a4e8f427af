#pragma once
// A demo database file made by the database tool in a folder of the test's, and a connection to
// it owned by Owner.
#include "platform/db/ado_connection.h"
#include "tools/dbtool/database_file.h"

#include <QString>

inline TADOConnection* ConnectDemoDatabase(const QString& Folder, TComponent* Owner)
{
    const QString file = dbtool::CreateDatabaseFile(Folder, dbtool::DatabaseContent::Demo);
    auto* connection = new TADOConnection(Owner);
    connection->SetLoginPrompt(false);
    connection->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(file));
    return connection;
}
