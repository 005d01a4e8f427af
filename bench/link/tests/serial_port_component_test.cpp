/*
 * Drives a TMyComm component against a pseudo-terminal pair, so opening, line settings and
 * transfers are checked without hardware. The fixture maps the pair to Com2, the component's
 * default port, and appends a word to FEvents for each activation or deactivation, so that one
 * string shows both their number and their order. The tests act through the component and judge
 * the outcome from outside it: by the termios flags of the line, by the bytes at the pair's other
 * end, or by comm API calls on the component's handle. A test that opens another port sets that
 * port's device itself.
 */
#include "bench/link/serial_port_component.h"

#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "testing/pseudo_terminal_pair.h"

#include <gtest/gtest.h>
#include <memory>

namespace bench {
namespace {

class MyCommTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FLine.IsOpen());
        // FComm starts on Com2 and is still closed here, so the mapping is in place before a test
        // first opens it.
        FLine.MapPort("Com2");
        FComm->SetOnActivate([this](TObject*) { FEvents += "activate "; });
        FComm->SetOnDeActivate([this](TObject*) { FEvents += "deactivate "; });
    }

    // What a pseudo-terminal keeps of the line settings: it always runs 8 bits without parity.
    tcflag_t LineFlags() const
    {
        // A rate without a B constant of its own shows in CBAUD as CBAUDEX alone. Mark parity is
        // PARODD with CMSPAR, space parity CMSPAR without PARODD. The byte size is not in the
        // mask, so tests that care read it from the DCB.
        return FLine.SlaveSettings().c_cflag & (CBAUD | PARODD | CMSPAR | CSTOPB);
    }
    DWORD InputCount() const
    {
        // A result of 0 stands both for an empty queue and for a failed query.
        COMSTAT stat;
        return ClearCommError(FComm->GetHandle(), nullptr, &stat) ? stat.cbInQue : 0;
    }

    // Declared before FComm and so destroyed after it: the line outlives the component that has it
    // open.
    PseudoTerminalPair FLine;
    QString FEvents; // before FComm: its destructor still reports
    std::unique_ptr<TMyComm> FComm = std::make_unique<TMyComm>(nullptr);
};

TEST_F(MyCommTest, PublishesItsPropertiesWithTheirDefaults)
{
    const std::pair<const char*, Variant> defaults[] = {{"BaudRate", int(BR___9600)},
                                                        {"StopBits", int(SB_ONESTOPBIT)},
                                                        {"ComNo", int(Com2)},
                                                        {"Parity", int(paNone)},
                                                        {"ByteSize", 8},
                                                        {"BufferLen", 300},
                                                        {"ReadTimeout", 1000},
                                                        {"WriteTimeout", 1000}};
    const TClass* comm = GetClass("TMyComm");
    ASSERT_EQ(comm, TMyComm::StaticClass());
    for (const auto& [name, value] : defaults) {
        SCOPED_TRACE(name);
        const TPropInfo* prop = GetPropInfo(comm, name);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(GetPropValue(FComm.get(), prop).AsInt64(), value.AsInt64());
        // The declared default is checked apart from the value: the two are stated separately and
        // have to agree for a property that a form resource leaves out.
        EXPECT_TRUE(IsDefaultPropValue(FComm.get(), prop));
    }
    EXPECT_NE(GetPropInfo(comm, "OnActivate"), nullptr);
    EXPECT_NE(GetPropInfo(comm, "OnDeActivate"), nullptr);
    EXPECT_FALSE(FComm->Connected());
}

TEST_F(MyCommTest, LoadsFromAFormResourceAndOpensWithItsSettings)
{
    const QString form = QStringLiteral("object Comm1: TMyComm\n"
                                        "  BaudRate = BR_128000\n"
                                        "  StopBits = SB_TWOSTOPBITS\n"
                                        "  ComNo = Com1\n"
                                        "  Parity = paMark\n"
                                        "  ByteSize = 7\n"
                                        "  ReadTimeout = 500\n"
                                        "end\n");
    // The form asks for Com1, while SetUp mapped Com2 only. FComm stays closed in this test, so
    // nothing else holds the device.
    FLine.MapPort("Com1");
    std::unique_ptr<TMyComm> comm(
        ObjectAs<TMyComm>(ReadFormResource(form, QStringLiteral("comm.form"))));
    ASSERT_NE(comm, nullptr);
    EXPECT_EQ(comm->GetName(), "Comm1");
    EXPECT_EQ(comm->GetComNo(), Com1);
    EXPECT_EQ(comm->GetByteSize(), 7);
    EXPECT_EQ(comm->GetReadTimeout(), 500);
    // Loading only stores the settings; the port is opened by the explicit call below.
    EXPECT_FALSE(comm->Connected());
    comm->Open();
    ASSERT_TRUE(comm->Connected());
    // 128000 baud gives CBAUDEX alone, paMark gives PARODD with CMSPAR, and two stop bits give
    // CSTOPB.
    EXPECT_EQ(LineFlags(), CBAUDEX | PARODD | CMSPAR | CSTOPB);
}

TEST_F(MyCommTest, LineValuesOfTheProperties)
{
    // The last row of each table is past the list: the one value more that the enumeration can
    // hold (nothing else can be set; a form resource names a listed value).
    const std::pair<TBaudRate, int> rates[] = {
        {BR____110, 110},    {BR____300, 300},    {BR____600, 600},    {BR___1200, 1200},
        {BR___2400, 2400},   {BR___4800, 4800},   {BR___9600, 9600},   {BR__14400, 14400},
        {BR__19200, 19200},  {BR__38400, 38400},  {BR__56000, 56000},  {BR__57600, 57600},
        {BR_115200, 115200}, {BR_128000, 128000}, {BR_256000, 256000}, {TBaudRate(15), 9600}};
    // The port stays closed throughout, so this checks the translation alone. TBaudRate(15) comes
    // after the 15 listed rates, numbered 0 to 14, and falls back to 9600.
    for (const auto& [rate, value] : rates) {
        FComm->SetBaudRate(rate);
        EXPECT_EQ(FComm->BaudRateValue(), value);
    }
    const std::pair<TStopBits, int> stopBits[] = {{SB_ONESTOPBIT, ONESTOPBIT},
                                                  {SB_ONE5STOPBITS, ONE5STOPBITS},
                                                  {SB_TWOSTOPBITS, TWOSTOPBITS},
                                                  {TStopBits(3), ONESTOPBIT}};
    for (const auto& [bits, value] : stopBits) {
        FComm->SetStopBits(bits);
        EXPECT_EQ(FComm->StopBitsValue(), value);
    }
}

TEST_F(MyCommTest, OpenAppliesAllFourLineSettings)
{
    // A component made in code, its byte size and parity never set: the line gets all four
    // settings all the same, whatever the device had before.
    termios before = FLine.SlaveSettings();
    // Rate, parity and stop bits are all made to differ from the component's defaults, so a
    // setting that Open failed to apply would still show in the flags.
    before.c_cflag = (before.c_cflag & ~CBAUD) | PARODD | CMSPAR | CSTOPB | B300;
    FLine.SetSlaveSettings(before);

    FComm->Open();
    ASSERT_TRUE(FComm->Connected());
    // B9600 alone also proves that the parity and stop bits left on the line were cleared.
    EXPECT_EQ(LineFlags(), B9600);
    DCB dcb;
    ASSERT_TRUE(GetCommState(FComm->GetHandle(), &dcb));
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(FEvents, "activate ");

    FComm->Close();
    // Changed while the port is closed, these values reach the line only with the next Open.
    FComm->SetBaudRate(BR_256000);
    FComm->SetParity(paSpace);
    FComm->SetByteSize(7);
    FComm->SetStopBits(SB_TWOSTOPBITS);
    FComm->Open();
    EXPECT_EQ(LineFlags(), CBAUDEX | CMSPAR | CSTOPB);
    ASSERT_TRUE(GetCommState(FComm->GetHandle(), &dcb));
    // The flags say only that the rate has no constant of its own; the number itself has to come
    // from the DCB.
    EXPECT_EQ(dcb.BaudRate, 256000u);
}

TEST_F(MyCommTest, SettersApplyToTheOpenPort)
{
    FComm->Open();
    ASSERT_TRUE(FComm->Connected());
    // No reopening is needed: on an open port each setter takes effect at once, and 14400 again
    // shows as CBAUDEX.
    FComm->SetBaudRate(BR__14400);
    FComm->SetParity(paMark);
    EXPECT_EQ(LineFlags(), CBAUDEX | PARODD | CMSPAR);
    FComm->SetStopBits(SB_TWOSTOPBITS);
    FComm->SetByteSize(6);
    EXPECT_EQ(LineFlags(), CBAUDEX | PARODD | CMSPAR | CSTOPB);

    // Settings the port refuses leave it as it was, and open.
    FComm->SetByteSize(0);
    FComm->SetStopBits(SB_ONE5STOPBITS);
    // Read directly after the refused setter, since a later API call could overwrite the last
    // error.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(LineFlags(), CBAUDEX | PARODD | CMSPAR | CSTOPB);
    EXPECT_TRUE(FComm->Connected());
}

TEST_F(MyCommTest, BytesTravelBothWays)
{
    FComm->Open();
    ASSERT_TRUE(FComm->Connected());
    EXPECT_EQ(FComm->Write("=T", 2), 2);
    EXPECT_EQ(FComm->WriteByte(0), 1);
    // The explicit length keeps the zero byte, which a plain C string would end at. It shows that
    // WriteByte(0) sends a real byte.
    EXPECT_EQ(FLine.Receive(3), QByteArray("=T\0", 3));

    FLine.Send(QByteArray("8C1 \xCF\0", 6));
    // Delivery through the terminal takes time. Without waiting for all 6 bytes, the count and the
    // reads below would depend on timing.
    ASSERT_TRUE(PseudoTerminalPair::WaitForInput(CommDescriptor(FComm->GetHandle()), 6));
    EXPECT_EQ(InputCount(), 6u);
    EXPECT_EQ(FComm->ReadByte(), '8');
    char rest[8];
    // ReadByte took one of the 6 bytes, so 5 remain. Read returns what is there although 8 were
    // asked for, and 0 once the queue is empty.
    EXPECT_EQ(FComm->Read(rest, sizeof rest), 5);
    EXPECT_EQ(QByteArray(rest, 5), QByteArray("C1 \xCF\0", 5));
    EXPECT_EQ(FComm->Read(rest, sizeof rest), 0);
}

TEST_F(MyCommTest, ClosedPortMovesNoBytes)
{
    char buffer[4];
    EXPECT_EQ(FComm->Write("abc", 3), 0);
    EXPECT_EQ(FComm->WriteByte('a'), 0);
    EXPECT_EQ(FComm->Read(buffer, 4), 0);
    // On a closed port the result is 0, the same as for a received zero byte; the return value
    // cannot tell them apart.
    EXPECT_EQ(FComm->ReadByte(), 0);
    FComm->Flush();
    FComm->Close();
    // Close reports the deactivation even though this port was never opened.
    EXPECT_EQ(FEvents, "deactivate ");
    EXPECT_TRUE(FLine.Receive(1, 100).isEmpty());
}

TEST_F(MyCommTest, FlushDiscardsWaitingInput)
{
    FComm->Open();
    FLine.Send("Y0");
    // The bytes must have arrived before the flush; otherwise there might be nothing to discard
    // and the test would prove nothing.
    ASSERT_TRUE(PseudoTerminalPair::WaitForInput(CommDescriptor(FComm->GetHandle()), 2));
    FComm->Flush();
    EXPECT_EQ(InputCount(), 0u);
}

TEST_F(MyCommTest, ChangingTheComNumberClosesThePort)
{
    FComm->Open();
    ASSERT_TRUE(FComm->Connected());
    FComm->SetComNo(Com2); // unchanged: nothing happens
    EXPECT_TRUE(FComm->Connected());
    // A new number closes the port and does not open the new one, so Com1 needs no device here.
    FComm->SetComNo(Com1);
    EXPECT_FALSE(FComm->Connected());
    EXPECT_EQ(FEvents, "activate deactivate ");
    FComm->SetComNo(Com2); // a closed port hears nothing of it
    EXPECT_EQ(FEvents, "activate deactivate ");
    FComm->Open();
    EXPECT_TRUE(FComm->Connected());
}

TEST_F(MyCommTest, PortInUseOrMissingLeavesItClosed)
{
    // A new component also starts on Com2, so both compete for the same device.
    TMyComm other(nullptr);
    FComm->Open();
    ASSERT_TRUE(FComm->Connected());
    other.Open();
    EXPECT_FALSE(other.Connected());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // The path is set directly to a device that does not exist, so that opening fails for a
    // different reason than a port in use.
    SetCommDevicePath("Com3", "/dev/no-such-port");
    other.SetComNo(Com3);
    other.Open();
    EXPECT_FALSE(other.Connected());
    EXPECT_EQ(GetLastErrorText(), "/dev/no-such-port: No such file or directory");
}

TEST_F(MyCommTest, OpeningAnOpenPortKeepsNoStaleHandle)
{
    FComm->Open();
    const HANDLE first = FComm->GetHandle();
    FComm->Open();
    EXPECT_TRUE(FComm->Connected());
    EXPECT_EQ(CommDescriptor(first), -1); // the first handle was closed, not lost
    // The second Open closes the port first, which is why a deactivation stands between the two
    // activations.
    EXPECT_EQ(FEvents, "activate deactivate activate ");
}

TEST_F(MyCommTest, DestroyingTheOwnerClosesThePortQuietly)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* comm = new TMyComm(owner.get()); // owned and freed by owner
    bool told = false;
    comm->SetOnDeActivate([&](TObject*) { told = true; });
    comm->Open();
    ASSERT_TRUE(comm->Connected());
    // Frees comm together with its owner while the port is open; the handler must not be called on
    // this path.
    owner.reset();
    EXPECT_FALSE(told);
    // A port still held would refuse this second component, as in
    // PortInUseOrMissingLeavesItClosed.
    FComm->Open(); // the device is free again
    EXPECT_TRUE(FComm->Connected());
}

} // namespace
} // namespace bench
