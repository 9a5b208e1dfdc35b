// korv_lapz_probe DEVICE SECONDS: opens a LapZ link on DEVICE (a receiver or lapz-sim), starts
// the race, counts for SECONDS what the link decodes and prints a summary.
#include "devices/ULapZ.h"
#include "devices/UQtSerialTransport.h"

#include <QCoreApplication>
#include <QMap>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Writes to stderr, so that stdout carries nothing but the summary.
class TPrintNotifier : public TNotifier
{
public:
    void Message(const QString& texte) override { Print(u"message"_s, texte); }
    void Erreur(const QString& texte) override { Print(u"error"_s, texte); }
    // Answers Non at once, since the probe runs without anyone to ask.
    TReponse Question(const QString& texte, TBoutons) override
    {
        Print(u"question"_s, texte);
        return TReponse::Non;
    }

private:
    static void Print(const QString& kind, const QString& texte)
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(kind), qPrintable(texte));
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The program name counts as the first argument. Exit code 2 means wrong usage, 1 a port that
    // did not open.
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: korv_lapz_probe DEVICE SECONDS\n");
        return 2;
    }
    TQtSerialTransport transport;
    TPrintNotifier notifier;
    TLapZ lapz(transport, notifier);
    lapz.SetDevice(arguments[1]);
    try {
        lapz.Open();
    } catch (const ESerialError& error) {
        std::fprintf(stderr, "%s: %s\n", error.what(), qPrintable(error.Raison()));
        return 1;
    }

    int passages = 0;
    int others = 0;
    // Starts below any time, so a first passage at 0 is not counted as out of order.
    int lastTime = -1;
    int outOfOrder = 0;
    QMap<int, int> perId;
    QObject::connect(&lapz, &TLapZ::Passage, [&](int id, int time) {
        ++passages;
        ++perId[id];
        // Compares with the passage just before, not with the highest time so far: 10, 30, 20, 25
        // counts once. Equal times are in order.
        if (time < lastTime)
            ++outOfOrder;
        lastTime = time;
    });
    QObject::connect(&lapz, &TLapZ::Valeur, [&](int) { ++others; });
    QObject::connect(&lapz, &TLapZ::IdLu, [&](int) { ++others; });
    QObject::connect(&lapz, &TLapZ::IdEcrit, [&](int) { ++others; });
    // Sent after the listeners are connected, so the first passages are counted too.
    lapz.StartRace();

    // Fires inside exec() below; the stop command goes out before the loop is told to end.
    QTimer::singleShot(arguments[2].toInt() * 1000, &application, [&] {
        lapz.StopRace();
        QCoreApplication::quit();
    });
    application.exec();

    std::printf("%d passages decoded, %d other frames, %d out of time order, %lld bytes left "
                "in the buffer\n",
                passages, others, outOfOrder, static_cast<long long>(lapz.Buffer().size()));
    // QMap iterates in key order, so the ids are listed in ascending order.
    for (auto it = perId.cbegin(); it != perId.cend(); ++it)
        std::printf("  id %d: %d\n", it.key(), it.value());
    return 0;
}
