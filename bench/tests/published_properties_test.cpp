#include "bench/link/delay.h"
#include "bench/link/serial_port_component.h"
#include "bench/link/tests/link_fakes.h"
#include "bench/threaded_timer.h"
#include "platform/rtl/type_registry.h"
#include "testing/published_properties.h"
#include "testing/qstring_print.h"

#include <gtest/gtest.h>

// The owner of the bench components in the resource, with a published handler that writes down
// who raised it.
class TPublishedBenchOwner : public TComponent {
    LT_DECLARE_CLASS(TPublishedBenchOwner)
public:
    using TComponent::TComponent;
    // The components' last events (a port closing) still reach the log.
    ~TPublishedBenchOwner() override { DestroyComponents(); }

    void ItemNotify(TObject* Sender)
    {
        auto* component = ObjectAs<TComponent>(Sender);
        Log.append(component ? component->GetName() : QString());
    }

    QStringList Log;
};

// clang-format off
LT_BEGIN_CLASS(TPublishedBenchOwner, TComponent)
    LT_METHOD(ItemNotify)
LT_END_CLASS
// clang-format on

namespace {

// Every published property and event of the serial port and the threaded timer, each set to a
// value other than its default, so that the writer gives it back.
const char* const BenchResource = R"(object FMain: TPublishedBenchOwner
  object Comm1: TMyComm
    BaudRate = BR___4800
    StopBits = SB_TWOSTOPBITS
    ComNo = Com1
    Parity = paEven
    ByteSize = 7
    BufferLen = 512
    ReadTimeout = 250
    WriteTimeout = 750
    OnActivate = ItemNotify
    OnDeActivate = ItemNotify
  end
  object TTime: TThreadedTimer
    AllowZero = True
    Enabled = True
    Interval = 250
    ThreadPriority = tpHigher
    OnTimer = ItemNotify
  end
end
)";

TEST(BenchPublishedTest, ThePortAndTheTimerLoadWithEachPublishedPropertySet)
{
    bench::test_support::SteppingClock clock;
    RegisterClasses({bench::TMyComm::StaticClass(), bench::TThreadedTimer::StaticClass(),
                     TPublishedBenchOwner::StaticClass()});
    TPublishedBenchOwner owner(nullptr);
    EXPECT_EQ(LostPublishedProperties(QString::fromUtf8(BenchResource), &owner), "");
    // The bound handlers are the components' own events: the timer ticks into the owner's log,
    // and the port tells it that it closes.
    bench::Delay(300);
    EXPECT_EQ(owner.Log, QStringList{QStringLiteral("TTime")});
    ObjectAs<bench::TThreadedTimer>(owner.FindComponent(QStringLiteral("TTime")))
        ->SetEnabled(false);
    ObjectAs<bench::TMyComm>(owner.FindComponent(QStringLiteral("Comm1")))->Close();
    EXPECT_EQ(owner.Log, (QStringList{QStringLiteral("TTime"), QStringLiteral("Comm1")}));
}

} // namespace
