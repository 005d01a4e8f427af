#include "platform/spreadsheet/detail/calc_session.h"

#include "platform/spreadsheet/detail/sanitizer_options.h"
#include "platform/spreadsheet/detail/uno_properties.h"
#include "platform/winapi/stop_signal.h"

#include <QFileInfo>
#include <QThread>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <csignal>
#include <rtl/bootstrap.hxx>

namespace calc {

namespace {

constexpr int ConnectTimeoutMs = 60000;
constexpr int ConnectIntervalMs = 50;
constexpr int QuitTimeoutMs = 10000;

// The local UNO environment that the bridge to the office runs in, made once per process from
// the office's own bootstrap file (no environment variable is read).
const Reference<css::uno::XComponentContext>& LocalContext()
{
    static const Reference<css::uno::XComponentContext> context = [] {
        rtl::Bootstrap::set(
            rtl::OUString("URE_BOOTSTRAP"),
            rtl::OUString("vnd.sun.star.pathname:" LT_OFFICE_PROGRAM "/fundamentalrc"));
        return cppu::defaultBootstrap_InitialComponentContext();
    }();
    return context;
}

// Whether documents can be shown: a display, a desktop plug-in of the office, and a program not
// running off-screen (as the tests do).
bool CanShowWindows()
{
    const bool display =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const bool offscreen = qgetenv("QT_QPA_PLATFORM") == "offscreen";
    for (const char* plugin : {"gtk3", "kf5", "qt5", "qt6", "gen"})
        if (QFileInfo::exists(
                QStringLiteral(LT_OFFICE_PROGRAM "/libvclplug_%1lo.so").arg(QLatin1String(plugin))))
            return display && !offscreen;
    return false;
}

std::weak_ptr<TCalcSession>& Running()
{
    static std::weak_ptr<TCalcSession> session;
    return session;
}

} // namespace

const Reference<css::sheet::XSpreadsheets>& SheetsOf(TDocument& document)
{
    if (!document.Sheets.is())
        document.Sheets = document.Doc->getSheets();
    return document.Sheets;
}

const Reference<css::container::XIndexAccess>& IndexedSheetsOf(TDocument& document)
{
    if (!document.IndexedSheets.is())
        document.IndexedSheets.set(SheetsOf(document), css::uno::UNO_QUERY_THROW);
    return document.IndexedSheets;
}

const Reference<css::sheet::XNamedRanges>& NamedRangesOf(TDocument& document)
{
    if (!document.NamedRanges.is())
        document.NamedRanges =
            GetProperty<Reference<css::sheet::XNamedRanges>>(document.Doc, "NamedRanges");
    return document.NamedRanges;
}

const Reference<css::sheet::XSpreadsheetView>& ViewOf(TDocument& document)
{
    if (!document.View.is())
        document.View = Query<css::sheet::XSpreadsheetView>(
            Query<css::frame::XModel>(document.Doc)->getCurrentController());
    return document.View;
}

TCalcSession::TCalcSession()
    : FProcess(CanShowWindows()), FCallWatch([pid = FProcess.ProcessId()] { kill(-pid, SIGKILL); })
{
    try {
        const auto resolver = css::bridge::UnoUrlResolver::create(LocalContext());
        const auto url = ToOUString(FProcess.ConnectionString());
        for (int waited = 0; !FContext.is(); waited += ConnectIntervalMs) {
            try {
                FContext.set(resolver->resolve(url), css::uno::UNO_QUERY_THROW);
            } catch (const css::connection::NoConnectException&) {
                if (!FProcess.IsRunning() || waited >= ConnectTimeoutMs || StopSignalNoted())
                    throw ESpreadsheetError(QString::fromUtf8(SOfficeNotStarted));
                QThread::msleep(ConnectIntervalMs);
            }
        }
        FDesktop = css::frame::Desktop::create(FContext);
    } catch (const css::uno::Exception& error) {
        throw ESpreadsheetError(QString::fromUtf8(SOfficeNotReached).arg(ToQString(error.Message)));
    }
}

TCalcSession::~TCalcSession()
{
    // A hidden office serves nobody once the program lets go of it; a shown one keeps the
    // documents the user is looking at.
    if (!FGone && FProcess.Shown() && Switches.Visible && !FDocuments.isEmpty())
        FProcess.LeaveRunning();
    else if (!IsGone())
        EndOffice(); // a kill would leave the documents' lock files beside them
    // The remote references die with the bridge; releasing them is all that is left.
    FDocuments.clear();
    CopiedRange.clear();
    CopiedDocument.reset();
    CopiedSheet.reset();
    FDesktop.clear();
    FContext.clear();
}

bool TCalcSession::IsGone()
{
    if (FGone)
        return true;
    bool alive = FProcess.IsRunning();
    if (alive) {
        try {
            FContext->getServiceManager(); // a round trip over the bridge
        } catch (const css::uno::RuntimeException&) {
            alive = false;
        }
    }
    if (!alive) {
        FGone = true;
        FProcess.Kill(); // a hung office is ended, so that a new one starts clean
    }
    return FGone;
}

bool TCalcSession::HasEnded()
{
    if (!FGone && !FProcess.IsRunning()) {
        FGone = true;
        FProcess.Kill();
    }
    return FGone;
}

const QList<TDocumentPtr>& TCalcSession::Documents()
{
    FDocuments.removeIf([this](const TDocumentPtr& document) {
        try {
            Reference<css::frame::XModel>(document->Doc, css::uno::UNO_QUERY_THROW)->getURL();
            return false;
        } catch (const css::uno::RuntimeException&) {
            if (IsGone())
                throw ESpreadsheetDisconnected(OfficeGoneMessage());
            document->Open = false; // closed in the office by the user
            return true;
        }
    });
    return FDocuments;
}

TDocumentPtr TCalcSession::AddDocument(Reference<css::sheet::XSpreadsheetDocument> doc,
                                       QString name, QString path)
{
    // The office calls a document made from a template "Untitled 1"; its window is titled by
    // the workbook's name instead, so that a shown protocol reads as the protocol it is.
    const Reference<css::frame::XTitle> title(doc, css::uno::UNO_QUERY);
    if (title.is())
        title->setTitle(ToOUString(name));
    auto document = std::make_shared<TDocument>();
    document->Doc = std::move(doc);
    document->Shown = CanShow() && Switches.Visible;
    document->Name = std::move(name);
    document->Path = std::move(path);
    FDocuments.append(document);
    FActive = document;
    return document;
}

void TCalcSession::SheetsMayHaveMoved()
{
    for (const TDocumentPtr& document : FDocuments) {
        ++document->SheetMoves;
        ++document->CellMoves;
    }
}

void TCalcSession::Forget(const TDocumentPtr& document)
{
    document->Open = false;
    FDocuments.removeAll(document);
}

TDocumentPtr TCalcSession::ActiveDocument()
{
    const auto& documents = Documents();
    if (FActive && documents.contains(FActive))
        return FActive;
    FActive = documents.isEmpty() ? nullptr : documents.back();
    return FActive;
}

QString TCalcSession::NewName(const QString& templatePath)
{
    const QString base = QFileInfo(templatePath).completeBaseName();
    return base + QString::number(++FNewNames[base]);
}

void TCalcSession::Quit()
{
    if (IsGone())
        throw ESpreadsheetDisconnected(OfficeGoneMessage());
    EndOffice();
}

void TCalcSession::EndOffice()
{
    try {
        // A hung office must not hold a stopping program at its end either.
        FCallWatch.Enter();
        const auto left = qScopeGuard([this] { FCallWatch.Leave(); });
        for (const auto& document : QList(FDocuments)) {
            Reference<css::util::XCloseable>(document->Doc, css::uno::UNO_QUERY_THROW)->close(true);
            Forget(document);
        }
        FDesktop->terminate();
    } catch (const css::uno::Exception&) {
        // The bridge may go down before terminate answers; the process is ended below anyway.
    }
    if (!FProcess.WaitForExit(QuitTimeoutMs))
        FProcess.Kill();
    FGone = true;
}

TCalcSessionPtr CurrentSession()
{
    LinkSanitizerOptions();
    auto session = Running().lock();
    if (session && !session->IsGone())
        return session;
    session = std::make_shared<TCalcSession>();
    Running() = session;
    return session;
}

} // namespace calc
