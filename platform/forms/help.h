#pragma once
// The program's help, shown in a help window of our own. The help file names an HTML folder: the
// file's name without its extension, beside it ("help/Manual.HLP" is the folder "help/Manual/"),
// holding index.html (the contents) and <context>.html for the help contexts of the windows.
// Backslashes in the name count as folder separators.
#include "platform/rtl/exceptions.h"
#include "platform/winapi/types.h"

#include <QUrl>
#include <memory>

class QTextBrowser;

enum : UINT {
    HELP_CONTEXT = 1,
    HELP_QUIT = 2,
    HELP_CONTENTS = 3,
    HELP_CONTEXTPOPUP = 8,
    HELP_FINDER = 11,
};

class THelpViewer {
public:
    THelpViewer();
    ~THelpViewer();

    QString GetHelpFile() const { return FHelpFile; }
    void SetHelpFile(const QString& Value) { FHelpFile = Value; }

    // HELP_CONTENTS and HELP_FINDER show the contents; HELP_CONTEXT and HELP_CONTEXTPOPUP the
    // page of context Data, or the contents when it has none; HELP_QUIT closes the window. False
    // for any other command. Raises Exception when there is no help to show.
    bool HelpCommand(UINT Command, intptr_t Data);
    bool HelpContext(int Context) { return HelpCommand(HELP_CONTEXT, Context); }

    // The window, once help was shown.
    QTextBrowser* Window() const { return FWindow.get(); }

private:
    QString HelpFolder() const;
    void Show(const QString& Page);

    QString FHelpFile;
    std::unique_ptr<QTextBrowser> FWindow;
};

// The process's help viewer.
THelpViewer* HelpViewer();
