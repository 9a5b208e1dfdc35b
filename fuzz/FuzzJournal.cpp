// The passage journal of a heat: a journal that reads writes again, line by line, to a journal
// that reads the same.
#include "FuzzSupport.h"

#include "heat/UJournal.h"

namespace {

QByteArray Reecrit(const TJournal& journal)
{
    QByteArray texte = FormatEntete(journal.entete);
    // The flags where they came among the passages.
    auto drapeau = journal.drapeaux.begin();
    for (std::size_t i = 0; i <= journal.passages.size(); ++i) {
        for (; drapeau != journal.drapeaux.end() && drapeau->apres <= i; ++drapeau)
            texte += FormatDrapeau(*drapeau);
        if (i < journal.passages.size())
            texte += FormatPassage(journal.passages[i]);
    }
    if (journal.ferme)
        texte += FormatFin(journal.fin);
    return texte;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TJournal journal;
    try {
        journal = ParseJournal(InputBytes(data, size));
    } catch (const EJournal&) {
        return 0;
    }
    TJournal relu;
    try {
        relu = ParseJournal(Reecrit(journal));
    } catch (const EJournal&) {
        Require(false, "a journal written again does not read");
    }
    Require(relu.entete == journal.entete, "the heat reads differently");
    Require(relu.passages == journal.passages, "the passages read differently");
    Require(relu.drapeaux == journal.drapeaux, "the flags read differently");
    Require(relu.ferme == journal.ferme && relu.fin == journal.fin,
            "the closing reads differently");
    return 0;
}
