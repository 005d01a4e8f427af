// How soon the bench program shows the installation's mode after it was started, against how
// soon the forms demo shows its first picture. Both run as real processes in real windows on a
// virtual X server; the bench program works in a folder prepared as tools/run.sh prepares it,
// over the simulator's pseudo-terminal. What the windows show is read from the X server, from
// outside the programs: a picture counts as shown from the first moment the window holds the
// pixels it keeps from then on.
#include "testing/benchmark_main.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

using Steady = std::chrono::steady_clock;

namespace {

// Xvfb on a free display, and a connection to it.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        FServer.start(QStringLiteral("Xvfb"),
                      {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        // The server writes its display number once it takes clients.
        if (!FServer.waitForReadyRead(10000))
            return;
        FName = ":" + QString::fromLatin1(FServer.readLine().trimmed());
        FConnection = xcb_connect(FName.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(FConnection))
            FName.clear();
    }
    ~VirtualDisplay()
    {
        if (FConnection)
            xcb_disconnect(FConnection);
        FServer.terminate();
        FServer.waitForFinished();
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ready() const { return !FName.isEmpty(); }
    QString Name() const { return FName; }

    // The mapped top-level window of a program, by its window class.
    std::optional<xcb_window_t> FindWindow(const QByteArray& Class)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, root), nullptr);
        if (!tree)
            return std::nullopt;
        std::optional<xcb_window_t> found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
            if (Viewable(children[i]) && WindowClass(children[i]).split('\0').contains(Class))
                found = children[i];
        std::free(tree);
        return found;
    }

    // The window's bottom `Rows` rows of pixels (all of it for 0); empty when it cannot be read.
    QByteArray Pixels(xcb_window_t Window, int Rows)
    {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, Window), nullptr);
        if (!geometry)
            return {};
        const int height = Rows > 0 && Rows < geometry->height ? Rows : geometry->height;
        const auto cookie = xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, Window, 0,
                                          int16_t(geometry->height - height), geometry->width,
                                          uint16_t(height), ~0u);
        std::free(geometry);
        xcb_get_image_reply_t* image = xcb_get_image_reply(FConnection, cookie, nullptr);
        if (!image)
            return {};
        QByteArray pixels(reinterpret_cast<const char*>(xcb_get_image_data(image)),
                          xcb_get_image_data_length(image));
        std::free(image);
        return pixels;
    }

private:
    bool Viewable(xcb_window_t Window)
    {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            FConnection, xcb_get_window_attributes(FConnection, Window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }
    // "instance\0class\0", lower case.
    QByteArray WindowClass(xcb_window_t Window)
    {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            FConnection,
            xcb_get_property(FConnection, 0, Window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            nullptr);
        if (!property)
            return {};
        QByteArray text(static_cast<const char*>(xcb_get_property_value(property)),
                        xcb_get_property_value_length(property));
        std::free(property);
        return text.toLower();
    }

    QProcess FServer;
    QString FName;
    xcb_connection_t* FConnection = nullptr;
};

std::unique_ptr<VirtualDisplay>& DisplayInstance()
{
    static std::unique_ptr<VirtualDisplay> display;
    return display;
}

// Started at its first use; ended with the application, while a process can still be waited for.
VirtualDisplay& Display()
{
    if (!DisplayInstance()) {
        DisplayInstance() = std::make_unique<VirtualDisplay>();
        qAddPostRoutine([] { DisplayInstance().reset(); });
    }
    return *DisplayInstance();
}

// The pictures a program's window showed, read as fast as the server gives them, until the
// program is settled (`Settled` holds) and its picture has not changed for half a second.
// Returns the time from `Start` to the first reading of that last picture.
std::optional<double> SecondsToFinalPicture(Steady::time_point Start, const QByteArray& Class,
                                            int Rows, const std::function<bool()>& Settled)
{
    VirtualDisplay& display = Display();
    const QDeadlineTimer deadline(60000);
    std::optional<xcb_window_t> window;
    QByteArray picture;
    Steady::time_point shownAt;
    while (!deadline.hasExpired()) {
        const Steady::time_point now = Steady::now();
        if (!window)
            window = display.FindWindow(Class);
        const QByteArray pixels = window ? display.Pixels(*window, Rows) : QByteArray();
        if (!pixels.isEmpty() && pixels != picture) {
            picture = pixels;
            shownAt = now;
        } else if (!picture.isEmpty() && now - shownAt > std::chrono::milliseconds(500) &&
                   Settled()) {
            return std::chrono::duration<double>(shownAt - Start).count();
        }
        QThread::usleep(500);
    }
    return std::nullopt;
}

void Stop(QProcess& Process)
{
    Process.terminate();
    if (!Process.waitForFinished(5000)) {
        Process.kill();
        Process.waitForFinished();
    }
}

// A working folder as tools/run.sh makes it: the demo database, a settings folder of its own
// with "Com1" pointed at the simulator's link, and the folder for the single-instance lock.
struct BenchFolder {
    BenchFolder()
    {
        Environment.insert("XDG_CONFIG_HOME", Dir.filePath("config"));
        Environment.insert("XDG_RUNTIME_DIR", Dir.filePath("runtime"));
        QDir(Dir.path()).mkpath("config");
        QDir(Dir.path()).mkpath("runtime");
        // Qt refuses a runtime folder others may read and falls back to one shared by every
        // program of the user, where a copy started meanwhile (another benchmark, a test) holds
        // the single-copy lock.
        QFile::setPermissions(Dir.filePath("runtime"), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
        Ok = Run(DBTOOL_PROGRAM, {"demo", Dir.path()}) &&
             Run(DEVICEMAP_PROGRAM, {"Com1", Dir.filePath("link")});
    }
    bool Run(const QString& Program, const QStringList& Arguments)
    {
        QProcess process;
        process.setProcessEnvironment(Environment);
        process.start(Program, Arguments);
        return process.waitForFinished(20000) && process.exitCode() == 0;
    }

    QTemporaryDir Dir;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    bool Ok = false;
};

// Starts a program on the virtual display and measures it; false when it cannot be measured.
bool MeasureStart(benchmark::State& State, QProcess& Program, const QString& Path,
                  const QByteArray& Class, int Rows, const std::function<bool()>& Settled)
{
    QProcessEnvironment environment = Program.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", Display().Name());
    Program.setProcessEnvironment(environment);
    const Steady::time_point start = Steady::now();
    Program.start(Path, {});
    const std::optional<double> seconds = SecondsToFinalPicture(start, Class, Rows, Settled);
    Stop(Program);
    if (!seconds) {
        State.SkipWithError("the window showed no settled picture");
        return false;
    }
    State.SetIterationTime(*seconds);
    return true;
}

void BenchProgramStartToModeShown(benchmark::State& state)
{
    static BenchFolder folder;
    if (!Display().Ready() || !folder.Ok) {
        state.SkipWithError("no virtual display or working folder");
        return;
    }
    for (auto _ : state) {
        const QString log = folder.Dir.filePath("simulator.log");
        QFile::remove(log);
        QFile::remove(folder.Dir.filePath("link"));
        QProcess simulator;
        simulator.setProcessEnvironment(folder.Environment);
        simulator.setStandardOutputFile(log);
        simulator.start(SIMULATOR_PROGRAM, {"--link", folder.Dir.filePath("link")});
        const QDeadlineTimer linked(10000);
        while (!QFile::exists(folder.Dir.filePath("link")) && !linked.hasExpired())
            QThread::msleep(5);

        QProcess program;
        program.setProcessEnvironment(folder.Environment);
        program.setWorkingDirectory(folder.Dir.path());
        // The mode label sits on the bottom line of the main window; it is settled once the
        // simulator has answered the status request.
        const auto statusAsked = [&] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) && file.readAll().split('\n').contains(">");
        };
        const bool measured =
            MeasureStart(state, program, LT5192_PROGRAM, "lt5192", 24, statusAsked);
        Stop(simulator);
        if (!measured)
            return;
    }
}
BENCHMARK(BenchProgramStartToModeShown)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void FormsDemoStartToFirstPaint(benchmark::State& state)
{
    if (!Display().Ready()) {
        state.SkipWithError("no virtual display");
        return;
    }
    for (auto _ : state) {
        QProcess demo;
        if (!MeasureStart(state, demo, FORMS_DEMO_PROGRAM, "lt5192-forms-demo", 0,
                          [] { return true; }))
            return;
    }
}
BENCHMARK(FormsDemoStartToFirstPaint)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

LT_MEDIAN_RATIO("Start to the mode shown, over the forms demo's first paint",
                "BenchProgramStartToModeShown", "FormsDemoStartToFirstPaint");

} // namespace
