/*
 * Turns the program's arguments into SimulatorOptions. ParseSimulatorOptions lets
 * QCommandLineParser split them by the table in Options, then three readers fill the
 * installation's settings and the rest is copied directly. Each value is checked where it is read,
 * and a bad one throws EConvertError with a text that can be shown to the user. Options that are
 * not given keep either the default in the table or the one the settings already hold.
 */
#include "tools/simulator/command_line.h"

#include "platform/rtl/exceptions.h"

#include <QCommandLineParser>

namespace simulator {
namespace {

const QList<QCommandLineOption>& Options()
{
    // The fourth item, where there is one, is a default that value() returns when the option is
    // absent. Options without it are read only after isSet or give an empty text, so the defaults
    // their descriptions mention have to agree with the settings' own.
    static const QList<QCommandLineOption> options = {
        {"link", "Create a symbolic link <path> to the pseudo-terminal.", "path"},
        {"script", "Play the script <file> instead of the installation.", "file"},
        {"wiring", "three, four or new-reactive (default four).", "wiring", "four"},
        {"energy", "active or reactive (default active).", "energy", "active"},
        {"meters", "Places that carry a meter, e.g. 1,3 (default 1,2,3).", "places", "1,2,3"},
        {"error", "Meter errors of a place, cycled: <place>=<v1>,<v2>... (repeatable).",
         "place=values"},
        {"value", "Values of the single-place kinds, cycled: <v1>,<v2>...", "values"},
        {"verdicts", "Sensitivity and creep verdicts of places 1 to 3 (0 to 3 each).", "codes"},
        {"interval", "Milliseconds between result rounds (default 1000).", "ms"},
        {"mode-delay", "Milliseconds from a measurement's set-up to its mode reply.", "ms"},
        {"settle", "Milliseconds from a source change to the mode reply.", "ms"},
        {"frequency-settle", "The same after a frequency or synchronisation change.", "ms"},
        {"silent", "Answer nothing."},
        {"late", "Answers that contain <text> come <ms> late.", "text:ms"},
        {"dashes", "Results carry dashes instead of numbers."},
        {"results-during-setup", "Results keep flowing while keys arrive."},
        {"quiet", "Do not print the decoded commands."},
        {"help", "Show this help."}};
    return options;
}

int Milliseconds(const QString& text, const QString& option)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Zero is accepted. The option's name comes without its dashes, which the message adds.
    if (!ok || value < 0)
        throw EConvertError(
            QStringLiteral("--%1 takes milliseconds, not \"%2\"").arg(option, text));
    return value;
}

int Place(const QString& text)
{
    bool ok = false;
    const int place = text.toInt(&ok);
    // Places count from 1 as the user writes them; callers subtract 1 to index the settings.
    if (!ok || place < 1 || place > 3)
        throw EConvertError(QStringLiteral("\"%1\" is no place (1 to 3)").arg(text));
    return place;
}

QStringList Values(const QString& text)
{
    QStringList values = text.split(u',', Qt::SkipEmptyParts);
    for (const QString& value : values) {
        bool ok = false;
        value.toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("\"%1\" is not a number").arg(value));
    }
    return values;
}

void ReadInstallation(const QCommandLineParser& parser, InstallationSettings& settings)
{
    const QString wiring = parser.value("wiring");
    if (wiring == "three")
        settings.Connection = Wiring::ThreeWire;
    else if (wiring == "four")
        settings.Connection = Wiring::FourWire;
    else if (wiring == "new-reactive")
        settings.Connection = Wiring::NewReactiveThreeWire;
    else
        throw EConvertError(QStringLiteral("--wiring is three, four or new-reactive"));
    const QString energy = parser.value("energy");
    if (energy != "active" && energy != "reactive")
        throw EConvertError(QStringLiteral("--energy is active or reactive"));
    settings.ActiveEnergy = energy == "active";
    // Cleared first, so that only the places listed carry a meter: "1,3" gives true, false, true.
    // An empty list leaves no meter at all.
    settings.Meters = {false, false, false};
    for (const QString& place : parser.value("meters").split(u',', Qt::SkipEmptyParts))
        settings.Meters[Place(place) - 1] = true;
}

void ReadValues(const QCommandLineParser& parser, InstallationSettings& settings)
{
    // values() returns every occurrence of the option, where value() gives only the last.
    // "2=0.5,-0.3" sets two errors at index 1; naming the same place again replaces its list.
    for (const QString& error : parser.values("error")) {
        const qsizetype equals = error.indexOf(u'=');
        if (equals < 0)
            throw EConvertError(QStringLiteral("--error takes <place>=<values>"));
        settings.MeterErrors[Place(error.left(equals)) - 1] = Values(error.mid(equals + 1));
    }
    if (parser.isSet("value"))
        settings.MeasuredValues = Values(parser.value("value"));
    if (parser.isSet("verdicts")) {
        const QStringList codes = parser.value("verdicts").split(u',');
        // Fewer than three codes leave the remaining places as they were, and codes after the
        // third are not looked at.
        for (int p = 0; p < 3 && p < codes.size(); ++p) {
            const int code = codes[p].toInt();
            // toInt gives 0 for a text that is no number, so the code is written back and
            // compared: "x" and "01" are refused although their numbers would be in range.
            if (code < 0 || code > 3 || codes[p] != QString::number(code))
                throw EConvertError(QStringLiteral("a verdict is 0, 1, 2 or 3"));
            settings.Verdicts[p] = code;
        }
    }
}

void ReadTimes(const QCommandLineParser& parser, InstallationSettings& settings)
{
    // Pointers into the settings let one loop serve all four times; a time not given is left
    // untouched.
    const std::pair<const char*, int*> times[] = {
        {"interval", &settings.ResultIntervalMs},
        {"mode-delay", &settings.ModeReplyDelayMs},
        {"settle", &settings.SettleMs},
        {"frequency-settle", &settings.FrequencySettleMs}};
    for (const auto& [name, field] : times)
        if (parser.isSet(name))
            *field = Milliseconds(parser.value(name), name);
}

} // namespace

SimulatorOptions ParseSimulatorOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Plays the meter test installation on a pseudo-terminal and prints its path.");
    parser.addOptions(Options());
    // parse() only reports a fault, where process() would print it and end the program itself.
    if (!parser.parse(arguments))
        throw EConvertError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        throw EConvertError(
            QStringLiteral("Unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
    SimulatorOptions options;
    // Help comes before the readers, so it is shown even beside a bad value such as "--wiring
    // five". An unknown option has already thrown by then.
    if (parser.isSet("help")) {
        options.HelpText = parser.helpText();
        return options;
    }
    ReadInstallation(parser, options.Settings);
    ReadValues(parser, options.Settings);
    ReadTimes(parser, options.Settings);
    options.LinkPath = parser.value("link");
    options.ScriptPath = parser.value("script");
    options.Silent = parser.isSet("silent");
    options.Dashes = parser.isSet("dashes");
    options.ResultsDuringSetup = parser.isSet("results-during-setup");
    options.Quiet = parser.isSet("quiet");
    if (parser.isSet("late")) {
        const QString late = parser.value("late");
        // The last colon separates the time, so the text may hold colons itself: "a:b:50" gives
        // "a:b" and 50 ms. Position 0 is refused too, since the text would be empty.
        const qsizetype colon = late.lastIndexOf(u':');
        if (colon <= 0)
            throw EConvertError(QStringLiteral("--late takes <text>:<ms>"));
        options.LateText = late.left(colon);
        options.LateMs = Milliseconds(late.mid(colon + 1), "late");
    }
    return options;
}

} // namespace simulator
