// A strip of toolbars as the archive's windows have it: a tool window aligned to the top with two
// toolbars of 12 action entries each, read from a form resource, against the same strip made of
// speed buttons on panels. One case loads the form, shows it and frees it (with the heap held per
// entry while it lives); the other resizes a shown form 100 times, each time letting the layouts
// and paints run. Run by hand; the ratios of the medians (ours / peer) follow the table.
#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/standard_controls.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "testing/benchmark_main.h"
#include "toolbars/tb_item.h"
#include "toolbars/toolbars_registration.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QStringList>

namespace {

// Compares the two strips by generating a form resource as text for each and running both through
// the same timed code. The texts share their action list and the layout of their two bars, and
// differ in the class of the strip, the class of the bars and the entries. Each case builds its
// text first, registers the classes the text names, then loads the form and lets its messages run.
// The benchmark names and the counter name tie these cases to the ratios at the end.
constexpr int EntriesPerBar = 12;
constexpr int Resizes = 100;

// Callers take the difference of two readings, one before and one after the load.
size_t StripHeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The actions A0 to A23 stand ahead of the strip, and the entries refer to them by these names.
QString ActionsText()
{
    QStringList lines{"  object Actions: TActionList"};
    for (int i = 0; i < 2 * EntriesPerBar; ++i)
        lines << QStringLiteral("    object A%1: TAction\n"
                                "      Caption = 'Action %1'\n"
                                "      Hint = 'Action %1|Runs action %1'\n"
                                "    end")
                     .arg(i);
    lines << "  end";
    return lines.join('\n');
}

// Bar 0 is aligned left, bar 1 right; Entry(Bar, I) gives one entry's text.
template <class F> QString BarsText(const QString& BarClass, F Entry)
{
    QStringList lines;
    for (int bar = 0; bar < 2; ++bar) {
        lines << QStringLiteral("    object Bar%1: %2\n"
                                "      Align = %3")
                     .arg(bar)
                     .arg(BarClass, bar == 0 ? "alLeft" : "alRight");
        // The number runs on across the bars: entry 0 of bar 1 is 1 * 12 + 0 = 12, so it takes
        // action A12 and no component name occurs twice.
        for (int i = 0; i < EntriesPerBar; ++i)
            lines << Entry(bar, bar * EntriesPerBar + i);
        lines << "    end";
    }
    return lines.join('\n');
}

QString OurStripText()
{
    const QString bars = BarsText("TTBToolbar", [](int, int I) {
        return QStringLiteral("      object Item%1: TTBItem\n"
                              "        Action = A%1\n"
                              "      end")
            .arg(I);
    });
    // The bars' text has no newline at its end, so the last piece starts with one; its two ends
    // close the strip and then the form.
    return QStringLiteral("object StripForm: TForm\n"
                          "  Width = 640\n"
                          "  Height = 200\n") +
           ActionsText() +
           QStringLiteral("\n  object Strip: TTBToolWindow\n"
                          "    Align = alTop\n"
                          "    Height = 24\n"
                          "    ClientAreaHeight = 24\n") +
           bars + QStringLiteral("\n  end\nend\n");
}

QString PeerStripText()
{
    // Both places marked %1 get the same number, so Button12 runs A12. Here every entry carries
    // its own alignment, following the side of its bar.
    const QString bars = BarsText("TPanel", [](int Bar, int I) {
        return QStringLiteral("      object Button%1: TSpeedButton\n"
                              "        Align = %2\n"
                              "        Width = 60\n"
                              "        Flat = True\n"
                              "        Action = A%1\n"
                              "      end")
            .arg(I)
            .arg(Bar == 0 ? "alLeft" : "alRight");
    });
    return QStringLiteral("object StripForm: TForm\n"
                          "  Width = 640\n"
                          "  Height = 200\n") +
           ActionsText() +
           QStringLiteral("\n  object Strip: TPanel\n"
                          "    Align = alTop\n"
                          "    Height = 24\n") +
           bars + QStringLiteral("\n  end\nend\n");
}

void RegisterStripClasses()
{
    // The initializer of a static local runs once, so later cases reuse the first registration.
    static const bool registered = [] {
        RegisterFormsClasses();
        RegisterStandardControls();
        RegisterToolbarClasses();
        RegisterClasses({TTBItem::StaticClass()});
        return true;
    }();
    (void)registered;
}

// The form has no owner: the caller must release it with FreeForm. Handling the messages before
// returning puts the first layout and paint inside the load.
TForm* LoadStrip(const QString& Text)
{
    auto* form = new TForm(nullptr);
    ReadFormResource(Text, QStringLiteral("strip.form"), form);
    form->Show();
    Application->ProcessMessages();
    return form;
}

void LoadAndShow(benchmark::State& State, const QString& Text)
{
    RegisterStripClasses();
    for (auto _ : State) {
        const size_t before = StripHeapInUse();
        TForm* form = LoadStrip(Text);
        // The whole form's heap, actions included, is divided by the 24 entries. Each iteration
        // overwrites the counter.
        State.counters["bytes/entry"] = double(StripHeapInUse() - before) / (2 * EntriesPerBar);
        form->FreeForm();
        // What freeing left in the queue is handled before the next iteration takes its starting
        // heap reading.
        Application->ProcessMessages();
    }
}

void Resize(benchmark::State& State, const QString& Text)
{
    RegisterStripClasses();
    TForm* form = LoadStrip(Text);
    // One iteration is a full round of 100 resizes, so the time reported is per round; loading
    // stays outside it.
    for (auto _ : State) {
        for (int i = 0; i < Resizes; ++i) {
            // Widths run from 560 to 740 in steps of 20, then start over: i = 9 gives 740, i = 10
            // gives 560. Each call therefore changes the width, even from one round to the next.
            form->SetBounds(0, 0, 560 + (i % 10) * 20, 200);
            Application->ProcessMessages();
        }
    }
    form->FreeForm();
    Application->ProcessMessages();
}

void OurStripLoad(benchmark::State& State)
{
    LoadAndShow(State, OurStripText());
}
void PeerStripLoad(benchmark::State& State)
{
    LoadAndShow(State, PeerStripText());
}
void OurStripResize(benchmark::State& State)
{
    Resize(State, OurStripText());
}
void PeerStripResize(benchmark::State& State)
{
    Resize(State, PeerStripText());
}

} // namespace

// The function names serve as benchmark names, which the ratios below repeat as strings; rename
// both together.
BENCHMARK(OurStripLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerStripLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(OurStripResize)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerStripResize)->Unit(benchmark::kMillisecond);

LT_MEDIAN_RATIO("strip of two 12-entry toolbars: load and show", "OurStripLoad", "PeerStripLoad");
LT_MEDIAN_RATIO("strip of two 12-entry toolbars: 100 resizes", "OurStripResize", "PeerStripResize");
// Compares the counter that LoadAndShow sets instead of the time, so the key must match there.
LT_MEDIAN_RATIO("strip of two 12-entry toolbars: heap per entry", "OurStripLoad", "PeerStripLoad",
                "bytes/entry");
