#include "devices/ULapZ.h"

#include "support/Str_.h"

using namespace Qt::StringLiterals;

namespace {

template <typename... Args> void Call(const std::function<void(Args...)>& handler, Args... args)
{
    // A copy: the handler may replace or clear itself while it runs.
    const auto copy = handler;
    if (copy)
        copy(args...);
}

// Length of a frame of this type, "#" and "$" included; 0 for a type the receiver never sends.
qsizetype FrameLength(char type)
{
    switch (type) {
    case 'P':
        return 11;
    case 'U':
        return 9;
    case 'H':
    case 'O':
        return 5;
    case 'J':
    case 'N':
        return 3;
    default:
        return 0;
    }
}

} // namespace

int HexField(const QByteArray& field)
{
    return HexToInt(QString::fromLatin1(field));
}

QByteArray WriteIdCommand(int id)
{
    return "#I" + IntToHexText(id).toLatin1() + "$";
}

TLapZ::TLapZ(TSerialTransport& transport, TNotifier& notifier)
    : transport_(transport)
    , notifier_(notifier)
    , portEntries_(transport.PresentPorts())
{
    transport_.OnDataArrived = [this] { DataArrived(); };
    transport_.OnLost = [this](const QString& raison) { Lost(raison); };
}

TLapZ::~TLapZ()
{
    Close();
    transport_.OnDataArrived = nullptr;
    transport_.OnLost = nullptr;
}

QString TLapZ::PortName() const
{
    return device_.isEmpty() ? u"COM"_s + QString::number(port_) : device_;
}

void TLapZ::Open()
{
    if (open_)
        return;
    const QString device =
        device_.isEmpty() ? DeviceOfPort(transport_.PresentPorts(), port_) : device_;
    QString message = u"Cannot open port '"_s + PortName() + u"'"_s;
    if (device.isEmpty())
        throw ESerialError(message, u"no such port"_s);
    if (device != PortName())
        message += u" ("_s + device + u")"_s;

    buffer_.clear();
    try {
        transport_.Open(device, BaudRate);
    } catch (const ESerialError& error) {
        throw ESerialError(message, error.Raison());
    }
    open_ = true;
}

void TLapZ::Close()
{
    transport_.Close();
    open_ = false;
}

void TLapZ::Lost(const QString& raison)
{
    if (!open_)
        return;
    open_ = false;
    notifier_.Message(u"Récepteur LapZ déconnecté ("_s + PortName() + u") : "_s + raison);
}

void TLapZ::StartRace()
{
    if (!open_)
        return;
    if (!transport_.Purge() || !transport_.Write("#S$"))
        notifier_.Message(u"Com Port Error"_s);
}

void TLapZ::Send(const QByteArray& command)
{
    if (open_)
        transport_.Write(command);
}

void TLapZ::StopRace()
{
    Send("#F$");
}

void TLapZ::RequestId()
{
    Send("#G$");
}

void TLapZ::WriteId(int id)
{
    if (id >= 0)
        Send(WriteIdCommand(id));
}

void TLapZ::DataArrived()
{
    if (open_)
        Receive(transport_.ReadAll());
}

void TLapZ::Receive(const QByteArray& bytes)
{
    buffer_ += bytes;
    Parse();
}

void TLapZ::Parse()
{
    // Text without both marks waits, stray characters included, for the next arrival.
    if (!buffer_.contains('#') || !buffer_.contains('$'))
        return;
    while (buffer_.size() >= 2) {
        if (buffer_[0] != '#') {
            buffer_.remove(0, 1);
            continue;
        }
        const qsizetype end = buffer_.indexOf('$', 1);
        if (end < 0)
            return;
        // Type letter, fields and the closing "$".
        const QByteArray body = buffer_.mid(1, end);
        const qsizetype length = FrameLength(body[0]);
        if (length == 0) {
            // Other types and the empty frame "#$".
            buffer_.remove(0, end + 1);
            continue;
        }
        // The frame leaves the buffer before its handler runs: a handler that fails never gets
        // the same frame twice, and the frames after it are still handled.
        buffer_.remove(0, length);
        try {
            Deliver(body);
        } catch (...) {
        }
    }
}

void TLapZ::Deliver(const QByteArray& body)
{
    // The fields sit at fixed places: in a frame cut short a field takes the "$" (worth 0) and
    // ends there.
    switch (body[0]) {
    case 'P':
        Call(OnPassage, HexField(body.mid(1, 2)), HexField(body.mid(3, 6)));
        break;
    case 'U':
        Call(OnValue, HexField(body.mid(1, 6)));
        break;
    case 'H':
        Call(OnIdRead, HexField(body.mid(1, 2)));
        break;
    case 'J':
        Call(OnIdRead, -1);
        break;
    case 'O':
        Call(OnIdWritten, HexField(body.mid(1, 2)));
        break;
    case 'N':
        Call(OnIdWritten, -1);
        break;
    default:
        break;
    }
}
