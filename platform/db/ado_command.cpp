/*
 * Runs a parameterised Jet SQL text on a connection it does not own. Setting the text translates
 * it and rebuilds the parameter list; Execute translates it again, borrows a statement from the
 * connection's cache, binds the values by position and stores the number of changed rows. A free
 * notification clears the connection pointer when the connection is destroyed first.
 */
#include "platform/db/ado_command.h"

#include "platform/db/ado_connection.h"
#include "platform/db/db_error.h"
#include "platform/db/jet_sql.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TADOCommand, TComponent)
    LT_PROPERTY(Connection, GetConnection, SetConnection)
    LT_PROPERTY(CommandText, GetCommandText, SetCommandText)
LT_END_CLASS

TADOCommand::TADOCommand(TComponent* AOwner) : TComponent(AOwner), FParameters(this)
{
    FParameters.SetPropName(QStringLiteral("Parameters"));
}

TADOCommand::~TADOCommand()
{
    // Withdraws the free notification, so the connection does not notify a destroyed command.
    SetConnection(nullptr);
}

void TADOCommand::SetConnection(TADOConnection* Value)
{
    if (Value == FConnection)
        return;
    if (FConnection)
        FConnection->RemoveFreeNotification(this);
    FConnection = Value;
    if (FConnection)
        FConnection->FreeNotification(this);
}

void TADOCommand::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FConnection)
        FConnection = nullptr;
}

void TADOCommand::SetCommandText(const QString& Value)
{
    FCommandText = Value;
    try {
        // Here true remakes the list; Execute passes false, so values set in between are kept for
        // binding.
        FParameters.ParseSQL(TranslateJetSql(Value), true);
    } catch (const EDatabaseError&) {
        // The fault is reported when the command runs.
        FParameters.Clear();
    }
}

int TADOCommand::Execute()
{
    if (!FConnection)
        DatabaseError(QStringLiteral("Missing Connection or ConnectionString"), this);
    // A command is run again and again with other parameters: its statement is prepared once.
    TCachedStatement statement(FConnection,
                               FParameters.ParseSQL(TranslateJetSql(FCommandText), false));
    // SQLite numbers parameters from 1 and the list from 0, so Items(0) is bound as parameter 1.
    for (int i = 0; i < FParameters.Count(); ++i)
        statement->Bind(i + 1, FParameters.Items(i)->GetValue());
    // If the run raises, FRowsAffected keeps its earlier value, -1 before the first success.
    FRowsAffected = statement->Execute();
    return FRowsAffected;
}
