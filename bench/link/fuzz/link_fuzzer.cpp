// Feeds arbitrary line bytes to the frame receiver and the reply dispatcher. The first byte picks
// the work mode and the measurement mode, the second the item the link waits on; the rest is
// what the installation sends. Built only with clang (-DLT_FUZZ=ON), run by hand:
//   build-fuzz/bench/link/bench_link_fuzzer -max_total_time=180 bench/link/fuzz/corpus
#include "bench/link/link_engine.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/link/tests/link_fakes.h"
#include "platform/rtl/number_format.h"

#include <QApplication>
#include <cstddef>
#include <cstdint>

using namespace bench;
using namespace bench::test_support;

namespace {

// Reads the number after the place mark as the statistics do, so malformed numbers throw.
class ParsingHost : public RecordingHost {
public:
    void ParseResult(TResultParser, const QByteArray& Text) override
    {
        const QList<QByteArray> words = Text.split(' ');
        StrToFloat(QString::fromLatin1(words.value(words.size() - 1)));
    }
};

const TTrans Awaited[] = {{},
                          {"=", "T"},
                          {"C", "0"},
                          {"mode", "CE"},
                          {"mode", "\xD7"
                                   "C1"},
                          {"A", "go"},
                          {"5=", "IP"}};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv); // lives as long as the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    SteppingClock clock;
    FakePort port;
    ParsingHost host;
    host.Mode = TWorkMode(1 + data[0] % 3);
    host.Running = data[0] & 0x80;
    TLinkEngine engine(host);
    TReplyDispatcher dispatcher(engine, host);
    dispatcher.SetCurMode(TMeasureMode((data[0] >> 2) % 10));
    engine.SetPort(&port);
    if (const TTrans& item = Awaited[data[1] % std::size(Awaited)]; !item.Command.isEmpty())
        engine.QueueCommand(item);
    port.Feed(QByteArray(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)));
    while (port.InputCount() > 0)
        engine.InputArrived();
    return 0;
}
