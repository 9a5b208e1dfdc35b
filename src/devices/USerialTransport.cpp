/*
 * Turns the port names given by the system into numbered entries that the user can pick from, and
 * defines the error raised when opening fails. PresentSerialPorts collects the names,
 * NumberSerialPorts sorts and numbers them, and DeviceOfPort and PortNumbers read the resulting
 * list. Outside Windows a number is only a position in one sorted list, so plugging in an adapter
 * can shift it; look a number up in the list it came from.
 */
#include "devices/USerialTransport.h"

#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool IsAdapter(const QString& name)
{
    return name.startsWith(u"ttyUSB"_s) || name.startsWith(u"ttyACM"_s);
}

// "ttyUSB2" before "ttyUSB10": runs of digits compare by their value.
bool NaturalLess(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            // For "ttyUSB2" and "ttyUSB10" the runs give 2 and 10, so 2 comes first; comparing
            // characters would put '1' before '2'.
            const qulonglong numberA = a.mid(startA, i - startA).toULongLong();
            const qulonglong numberB = b.mid(startB, j - startB).toULongLong();
            if (numberA != numberB)
                return numberA < numberB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name has run out: the one with less left comes first, so "ttyS" precedes "ttyS0".
    return a.size() - i < b.size() - j;
}

} // namespace

QList<TSerialPortEntry> NumberSerialPorts(const QStringList& portNames)
{
    static const QRegularExpression windowsName(u"^COM([1-9][0-9]*)$"_s);
    QList<TSerialPortEntry> ports;
    // A single name of another form sends the whole list to the sorted branch. An empty list
    // passes this test and comes back empty.
    const bool windows = std::all_of(portNames.begin(), portNames.end(), [](const QString& name) {
        return windowsName.match(name).hasMatch();
    });
    if (windows) {
        for (const QString& name : portNames)
            ports.append({windowsName.match(name).captured(1).toInt(), name});
        std::sort(ports.begin(), ports.end(),
                  [](const TSerialPortEntry& a, const TSerialPortEntry& b) {
                      return a.Numero < b.Numero;
                  });
        return ports;
    }

    QStringList names = portNames;
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Adapters form the first group whatever their names: ttyS0, ttyUSB10, ttyUSB2 become
        // ttyUSB2 = 1, ttyUSB10 = 2, ttyS0 = 3.
        if (IsAdapter(a) != IsAdapter(b))
            return IsAdapter(a);
        return NaturalLess(a, b);
    });
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString device = names[i].startsWith(u'/') ? names[i] : u"/dev/"_s + names[i];
        ports.append({static_cast<int>(i + 1), device});
    }
    return ports;
}

QList<TSerialPortEntry> PresentSerialPorts()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return NumberSerialPorts(names);
}

QString DeviceOfPort(const QList<TSerialPortEntry>& ports, int numero)
{
    for (const TSerialPortEntry& port : ports)
        if (port.Numero == numero)
            return port.Device;
    return {};
}

QStringList PortNumbers(const QList<TSerialPortEntry>& ports)
{
    QStringList numeros;
    for (const TSerialPortEntry& port : ports)
        numeros << QString::number(port.Numero);
    return numeros;
}

ESerialError::ESerialError(const QString& message, const QString& raison, TRefusPort refus)
    : std::runtime_error(message.toStdString())
    , raison_(raison)
    , refus_(refus)
{
}
