#pragma once
// TADOCommand: runs statements that return no rows on a connection (Jet SQL, with parameters).
#include "platform/db/ado_parameters.h"
#include "platform/rtl/component.h"

class TADOConnection;

class TADOCommand : public TComponent {
    LT_DECLARE_CLASS(TADOCommand)
public:
    explicit TADOCommand(TComponent* AOwner);
    ~TADOCommand() override;

    TADOConnection* GetConnection() const { return FConnection; }
    void SetConnection(TADOConnection* Value);
    const QString& GetCommandText() const { return FCommandText; }
    // Remakes the parameters.
    void SetCommandText(const QString& Value);
    TParameters* GetParameters() { return &FParameters; }

    // Runs CommandText and answers the rows it changed.
    int Execute();
    int GetRowsAffected() const { return FRowsAffected; }

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TADOConnection* FConnection = nullptr;
    QString FCommandText;
    TParameters FParameters;
    int FRowsAffected = -1;
};
