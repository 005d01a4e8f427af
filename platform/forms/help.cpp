/*
 * Shows HTML help pages in a text browser window that is created when the first page is shown. A
 * help command is turned into a page name, the page is looked up in the folder derived from the
 * help file's name, and the window then loads it. One shared viewer serves the process.
 */
#include "platform/forms/help.h"

#include "platform/forms/message_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>

namespace {

const QString ContentsPage = QStringLiteral("index.html");

} // namespace

THelpViewer::THelpViewer() = default;

THelpViewer::~THelpViewer() = default;

bool THelpViewer::HelpCommand(UINT Command, intptr_t Data)
{
    switch (Command) {
    case HELP_CONTENTS:
    case HELP_FINDER:
        Show(ContentsPage);
        return true;
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP: {
        const QString page = QStringLiteral("%1.html").arg(Data);
        // Context 12 asks for "12.html"; if that page is missing the contents page is shown, and
        // Show raises if that is missing too.
        Show(QFileInfo::exists(QDir(HelpFolder()).filePath(page)) ? page : ContentsPage);
        return true;
    }
    case HELP_QUIT:
        if (FWindow)
            FWindow->close();
        return true;
    default:
        return false;
    }
}

QString THelpViewer::HelpFolder() const
{
    // "help\Manual.HLP" yields "help/Manual". Only the last extension is cut, so "a.b.hlp" yields
    // "a.b".
    const QFileInfo file(QString(FHelpFile).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return QDir(file.path()).filePath(file.completeBaseName());
}

void THelpViewer::Show(const QString& Page)
{
    if (FHelpFile.isEmpty())
        throw Exception(QString::fromUtf8(SHelpFileNotSet));
    const QString path = QDir(HelpFolder()).filePath(Page);
    if (!QFileInfo::exists(path))
        throw Exception(QString::fromUtf8(SHelpPageNotFound).arg(path));
    if (!FWindow) {
        FWindow = std::make_unique<QTextBrowser>();
        FWindow->setOpenExternalLinks(true);
        FWindow->resize(640, 480);
    }
    FWindow->setSource(QUrl::fromLocalFile(path));
    FWindow->setWindowTitle(FWindow->documentTitle());
    FWindow->show();
    FWindow->raise();
}

namespace {

std::unique_ptr<THelpViewer>& OwnViewer()
{
    static std::unique_ptr<THelpViewer> viewer;
    return viewer;
}

// The window goes before the application does.
void FreeViewer()
{
    OwnViewer().reset();
}

} // namespace

THelpViewer* HelpViewer()
{
    if (!OwnViewer()) {
        OwnViewer() = std::make_unique<THelpViewer>();
        // A static's destructor could run after the application object is gone, too late for a
        // widget; Qt runs post routines while that object is being destroyed.
        qAddPostRoutine(FreeViewer);
    }
    return OwnViewer().get();
}
