#include "devices/ULapZ.h"

#include "devices/UDeviceAccess.h"
#include "support/Log_.h"
#include "support/Str_.h"
#include "support/ULang.h"

#include <cctype>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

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

// The longest frame the receiver sends: a "#" with no "$" this close behind it starts no frame.
constexpr qsizetype LongestFrame = 11;

// A frame as the receiver sends it: its type's length exactly, hexadecimal digits between the
// type letter and the "$". Line noise inside a frame must not become a passage or an id.
bool WellFormed(const QByteArray& body, qsizetype length)
{
    if (body.size() != length - 1)
        return false;
    for (qsizetype i = 1; i < body.size() - 1; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(body[i])))
            return false;
    return true;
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
    : TDevice(u"LapZ"_s)
    , transport_(transport)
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
    if (device.isEmpty()) {
        const QString raison = u"no such port"_s;
        Fail(message + u" : "_s + raison);
        throw ESerialError(message, raison);
    }
    if (device != PortName())
        message += u" ("_s + device + u")"_s;

    buffer_.clear();
    try {
        transport_.Open(device, BaudRate);
    } catch (const ESerialError& error) {
        if (error.Refus() == TRefusPort::Droits)
            message = SerialPermissionMessage(device);
        else if (error.Refus() == TRefusPort::Occupe)
            message = SerialBusyMessage(device);
        Fail(message + u" : "_s + error.Raison());
        throw ESerialError(message, error.Raison(), error.Refus());
    }
    open_ = true;
    SetState(TDeviceState::Ready);
}

void TLapZ::Close()
{
    transport_.Close();
    open_ = false;
    SetState(TDeviceState::Closed);
}

void TLapZ::Lost(const QString& raison)
{
    if (!open_)
        return;
    open_ = false;
    Fail(Lang().Texte(13711, u"récepteur déconnecté (%1) : %2"_s).arg(PortName(), raison));
    notifier_.Message(
        Lang().Texte(13700, u"Récepteur LapZ déconnecté (%1) : %2"_s).arg(PortName(), raison));
}

bool TLapZ::Rouvre()
{
    if (!open_) {
        try {
            Open();
        } catch (const ESerialError&) {
            return false;
        }
    }
    SetState(TDeviceState::Running);
    return true;
}

void TLapZ::StartRace()
{
    if (!open_) {
        // Nothing is sent and nothing shown: the state tells whoever needs the race started.
        Fail(Lang()
                 .Texte(13712, u"départ impossible, le port %1 n'est pas ouvert"_s)
                 .arg(PortName()));
        return;
    }
    if (!transport_.Purge() || !transport_.Write("#S$")) {
        Fail(Lang()
                 .Texte(13713, u"commande de départ #S$ refusée par le port %1"_s)
                 .arg(PortName()));
        notifier_.Message(u"Com Port Error"_s);
        return;
    }
    SetState(TDeviceState::Running);
}

bool TLapZ::Send(const QByteArray& command)
{
    if (!open_)
        return false;
    if (transport_.Write(command))
        return true;
    Fail(Lang()
             .Texte(13714, u"commande %1 refusée par le port %2"_s)
             .arg(QString::fromLatin1(command), PortName()));
    return false;
}

void TLapZ::StopRace()
{
    if (Send("#F$"))
        SetState(TDeviceState::Ready);
}

bool TLapZ::RequestId()
{
    return Send("#G$");
}

bool TLapZ::WriteId(int id)
{
    return id >= 0 && Send(WriteIdCommand(id));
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
    // Bytes before `debut` can never become part of a frame; they leave the buffer together.
    qsizetype debut = 0;
    for (;;) {
        debut = buffer_.indexOf('#', debut);
        if (debut < 0) {
            buffer_.clear();
            return;
        }
        const qsizetype end = buffer_.mid(debut, LongestFrame).indexOf('$', 1);
        if (end < 0) {
            // A frame start still short of the longest frame waits for the next arrival.
            if (buffer_.size() - debut < LongestFrame) {
                buffer_.remove(0, debut);
                return;
            }
            ++debut;
            continue;
        }
        // Type letter, fields and the closing "$".
        const QByteArray body = buffer_.mid(debut + 1, end);
        const qsizetype length = FrameLength(body[0]);
        if (length == 0 || !WellFormed(body, length)) {
            // Other types, the empty frame "#$" and damaged frames go up to their "$".
            debut += end + 1;
            continue;
        }
        // The frame leaves the buffer before its listeners run: a listener that fails never gets
        // the same frame twice, and the frames after it are still handled.
        buffer_.remove(0, debut + length);
        debut = 0;
        try {
            Deliver(body);
        } catch (const std::exception& error) {
            LogListenerFailure(body, QString::fromUtf8(error.what()));
        } catch (...) {
            LogListenerFailure(body, u"erreur inconnue"_s);
        }
    }
}

void TLapZ::LogListenerFailure(const QByteArray& body, const QString& erreur)
{
    Log().Add(u"LapZ : le traitement de la trame #"_s + QString::fromLatin1(body) +
              u" a échoué : "_s + erreur);
}

void TLapZ::Deliver(const QByteArray& body)
{
    // The fields sit at fixed places: in a frame cut short a field takes the "$" (worth 0) and
    // ends there.
    switch (body[0]) {
    case 'P':
        emit Passage(HexField(body.mid(1, 2)), HexField(body.mid(3, 6)));
        break;
    case 'U':
        emit Valeur(HexField(body.mid(1, 6)));
        break;
    case 'H':
        emit IdLu(HexField(body.mid(1, 2)));
        break;
    case 'J':
        emit IdLu(-1);
        break;
    case 'O':
        emit IdEcrit(HexField(body.mid(1, 2)));
        break;
    case 'N':
        emit IdEcrit(-1);
        break;
    default:
        break;
    }
}
