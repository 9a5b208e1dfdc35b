/*
 * Checks the helpers behind the live page without starting a server: the choice of language, the
 * captions, the paths that lead to built-in files, the script's handling of text, the addresses
 * and the QR code. Most checks are tables of inputs with the expected answer, and each failure
 * prints the input that caused it. The tests share no fixture; the one that reads the language
 * files resets the globals itself before asking for the program's folder.
 */
#include "fakes/TestGlobals.h"
#include "live/ULivePage.h"
#include "live/ULiveReseau.h"
#include "support/UChemin.h"
#include "support/USettings.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One Accept-Language value and the language the page should then speak.
struct TCasLangue
{
    const char* entete;
    const char* langue;
};

// What phones send, and what a forged header could hold.
TEST(LivePage, PageSpeaksThePhonesLanguage)
{
    // The highest weight among French, Spanish and English wins, wherever it stands: "fr;q=0.2,
    // es;q=0.7" gives Spanish. A language with no page is passed over, a weight of 0 rules a
    // language out, an unreadable weight loses even to 0.1, and English is the answer when nothing
    // is left.
    const TCasLangue cas[] = {
        {"fr-FR,fr;q=0.9,en-US;q=0.8,en;q=0.7", "fr"},
        {"es-ES,es;q=0.9", "es"},
        {"en-GB,en;q=0.9", "en"},
        {"de-DE,de;q=0.9,es;q=0.5,fr;q=0.4", "es"},
        {"de-DE,de;q=0.9", "en"},
        {"", "en"},
        {"ES", "es"},
        {"fr;q=0.2, es;q=0.7", "es"},
        {"fr;q=abc,es;q=0.1", "es"},
        {"fr;q=0", "en"},
        {"*", "en"},
        {",,;;q=,", "en"},
    };
    for (const TCasLangue& c : cas)
        EXPECT_EQ(LanguePage(c.entete), QString::fromLatin1(c.langue)) << c.entete;
}

TEST(LivePage, TextsComeFromTheLanguageFilesWithFrenchBuiltIn)
{
    ResetGlobals();
    const QString dossier = Join(Chemin().DossierProgramme(), u"Language\\"_s);
    const QJsonObject fr = TextesPage(u"fr"_s, dossier);
    const QJsonObject en = TextesPage(u"en"_s, dossier);
    const QJsonObject es = TextesPage(u"es"_s, dossier);
    EXPECT_EQ(fr[u"lang"_s].toString(), u"fr"_s);
    EXPECT_EQ(fr[u"texts"_s][u"lastLap"_s].toString(), u"Dernier tour"_s);
    EXPECT_EQ(en[u"texts"_s][u"lastLap"_s].toString(), u"Last lap"_s);
    EXPECT_EQ(es[u"texts"_s][u"lastLap"_s].toString(), u"Última vuelta"_s);
    // Keys come sorted, so this compares the two sets of captions: one missing from either
    // language fails here.
    EXPECT_EQ(en[u"texts"_s].toObject().keys(), fr[u"texts"_s].toObject().keys());
    // Without the files the page still has every caption, in French.
    const QJsonObject sansFichier = TextesPage(u"es"_s, u"/nowhere/"_s);
    EXPECT_EQ(sansFichier[u"texts"_s][u"lastLap"_s].toString(), u"Dernier tour"_s);
}

TEST(LivePage, OnlyThePagesOwnFilesAreNamed)
{
    for (const QString& chemin : {u"/"_s, u"/overlay"_s, u"/live.js"_s, u"/live.css"_s}) {
        const std::optional<TFichierPage> fichier = FichierPage(chemin);
        // Stops before the optional is dereferenced when a path is not known.
        ASSERT_TRUE(fichier) << chemin.toStdString();
        QFile ressource(fichier->ressource);
        EXPECT_TRUE(ressource.open(QIODevice::ReadOnly) && ressource.size() > 0)
            << "compiled in: " << fichier->ressource.toStdString();
    }
    // Paths match exactly as written: another case, a trailing or doubled slash, an encoded dot
    // and the resource's own path are all refused.
    for (const QString& chemin :
         {u""_s, u"/index.html"_s, u"/live.js/"_s, u"//live.js"_s, u"/LIVE.JS"_s, u"/../live.js"_s,
          u"/overlay/"_s, u"/%2e%2e/live.js"_s, u"/live%2Ejs"_s, u"/:/live/live.js"_s})
        EXPECT_FALSE(FichierPage(chemin)) << chemin.toStdString();
}

// Nothing in the page or its script builds markup from text: every text is set as text.
TEST(LivePage, ScriptSetsTextsAsText)
{
    // Read from the compiled resources, so the check covers the script that is really served.
    QFile script(u":/live/live.js"_s);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray code = script.readAll();
    for (const char* interdit : {"innerHTML", "outerHTML", "insertAdjacentHTML", "document.write",
                                 "eval(", "http://", "https://"})
        EXPECT_FALSE(code.contains(interdit)) << interdit;
    // Without this an empty script would pass the checks above.
    EXPECT_TRUE(code.contains("textContent"));
}

struct TCasEcoute
{
    QString adresse;
    bool valide;
    QString page; // for port 8080; empty when it depends on the machine
};

TEST(LivePage, ListenAddressAndPageAddress)
{
    // Blank means no fixed address, and spaces around one are ignored. An IPv6 address needs
    // brackets in a URL, or its colons would run into the port. Host names are refused, as is 300,
    // which is above the 255 an IPv4 part can hold.
    const TCasEcoute cas[] = {
        {u""_s, true, QString()},
        {u"  "_s, true, QString()},
        {u"127.0.0.1"_s, true, u"http://127.0.0.1:8080/"_s},
        {u" 192.168.1.20 "_s, true, u"http://192.168.1.20:8080/"_s},
        {u"::1"_s, true, u"http://[::1]:8080/"_s},
        {u"hall.local"_s, false, QString()},
        {u"300.1.1.1"_s, false, QString()},
    };
    for (const TCasEcoute& c : cas) {
        TLiveParam param;
        param.Adresse = c.adresse;
        EXPECT_EQ(AdresseEcoute(param).has_value(), c.valide) << c.adresse.toStdString();
        // Called for the refused addresses too: the result must still be a complete URL with the
        // port.
        const QString page = AdressePage(param, 8080);
        EXPECT_TRUE(page.startsWith(u"http://"_s) && page.endsWith(u":8080/"_s))
            << page.toStdString();
        if (!c.page.isEmpty())
            EXPECT_EQ(page, c.page);
        else
            EXPECT_FALSE(page.contains(u"0.0.0.0"_s))
                << "a phone cannot open " << page.toStdString();
    }
}

TEST(LivePage, QrCodeHasItsQuietZoneAndFinderPattern)
{
    constexpr int Module = 5;
    const QImage qr = QrCode(u"http://192.168.1.20:8080/"_s, Module);
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(qr.width(), qr.height());
    // The side in modules, the small squares of the code, each 5 pixels wide here.
    const int modules = qr.width() / Module;
    EXPECT_EQ(qr.width() % Module, 0);
    // The smallest code is 21 modules wide with a margin of 4 on each side, 29 in all or 145
    // pixels.
    EXPECT_GE(modules, 21 + 8) << "the smallest code and its margin";
    EXPECT_EQ(qr.pixel(0, 0), qRgb(255, 255, 255));
    // Module 3 is the last of the margin, which covers modules 0 to 3; the code starts at module
    // 4.
    EXPECT_EQ(qr.pixel(3 * Module, 3 * Module), qRgb(255, 255, 255)) << "quiet zone";
    // The finder pattern of the top left corner: a black ring, a white ring, a black square.
    const auto noir = [&](int x, int y) {
        // Reads the middle of a module, so module 4 is sampled at pixel 22 and not on an edge.
        return qr.pixel(x * Module + Module / 2, y * Module + Module / 2) == qRgb(0, 0, 0);
    };
    // The pattern is 7 modules wide, from 4 to 10, so these are the four corners of its black
    // ring. Modules 5 and 9 lie on the white ring, and 7 is the centre of the black square.
    EXPECT_TRUE(noir(4, 4) && noir(10, 4) && noir(4, 10) && noir(10, 10));
    EXPECT_FALSE(noir(5, 5) || noir(9, 9));
    EXPECT_TRUE(noir(7, 7));
    // The largest QR code holds fewer than 3000 bytes, so 8000 letters must give a null image and
    // not a cut-off code.
    EXPECT_TRUE(QrCode(QString(8000, u'x'), Module).isNull()) << "too long for any code";
}

} // namespace
