// The settings in the registry of the current user, as Korv keeps them on Windows: written and
// read back, values of the wrong type or damaged read as missing, as the file store does.
#include "support/RegWindows_.h"
#include "support/Reg_.h"
#include "support/USettings.h"

#include "fakes/TestGlobals.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <qt_windows.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

// A key of its own under Software, removed with everything below it at the end.
class WindowsRegistry : public testing::Test
{
protected:
    WindowsRegistry()
        : base_(u"Software\\KorvTest%1"_s.arg(QCoreApplication::applicationPid()))
    {
        ResetGlobals();
    }
    ~WindowsRegistry() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide(base_).c_str());
        ResetGlobals();
    }

    static std::wstring Wide(const QString& text) { return text.toStdWString(); }

    TRegKey Key() const { return TRegKey(base_ + u"\\"_s, std::make_unique<TRegWindowsStore>()); }

    // Stores raw bytes of any registry type, as another program or a damaged hive could.
    void SetRaw(const QString& key, const QString& name, DWORD type, const QByteArray& bytes)
    {
        HKEY handle = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Wide(base_ + u"\\"_s + key).c_str(), 0,
                                  nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(handle, Wide(name).c_str(), 0, type,
                                 reinterpret_cast<const BYTE*>(bytes.constData()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
        RegCloseKey(handle);
    }

    QString base_;
};

TEST_F(WindowsRegistry, ValuesAreWrittenAsStringsAndDwordsAndReadBack)
{
    TRegKey reg = Key();
    reg.WriteStrValue(u"Options"_s, u"Langage"_s, u"Español — €"_s);
    reg.WriteIntValue(u"Options\\Live"_s, u"Port"_s, 8080);
    reg.WriteBoolValue(u"Options"_s, u"LapZ"_s, true);

    QString texte;
    int nombre = 0;
    bool oui = false;
    EXPECT_TRUE(reg.ReadStrValue(u"Options"_s, u"Langage"_s, texte));
    EXPECT_EQ(texte, u"Español — €"_s);
    EXPECT_TRUE(reg.ReadIntValue(u"Options\\Live"_s, u"Port"_s, nombre));
    EXPECT_EQ(nombre, 8080);
    EXPECT_TRUE(reg.ReadBoolValue(u"Options"_s, u"LapZ"_s, oui));
    EXPECT_TRUE(oui);

    // What the registry holds, read with the system's own calls.
    DWORD type = 0;
    DWORD valeur = 0;
    DWORD taille = sizeof(valeur);
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, Wide(base_ + u"\\Options\\Live"_s).c_str(), L"Port",
                           RRF_RT_ANY, &type, &valeur, &taille),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(valeur, 8080u);

    reg.DeleteValue(u"Options"_s, u"Langage"_s);
    EXPECT_FALSE(reg.ReadStrValue(u"Options"_s, u"Langage"_s, texte));
}

TEST_F(WindowsRegistry, FaultValuesOfAnotherTypeOrDamagedReadAsMissing)
{
    const QByteArray sansFin("a\0b\0c\0", 6); // "abc" in UTF-16 without its ending null
    SetRaw(u"Options"_s, u"Texte"_s, REG_SZ, sansFin);
    SetRaw(u"Options"_s, u"DwordEnTexte"_s, REG_SZ, QByteArray("7\0\0\0", 4));
    SetRaw(u"Options"_s, u"DwordCourt"_s, REG_DWORD, QByteArray("\x07\x00", 2));
    SetRaw(u"Options"_s, u"Binaire"_s, REG_BINARY, QByteArray("\x01\x02\x03\x04", 4));
    SetRaw(u"Options"_s, u"Qword"_s, REG_QWORD, QByteArray(8, '\x01'));
    SetRaw(u"Options"_s, u"TexteEnDword"_s, REG_DWORD, QByteArray("\x05\x00\x00\x00", 4));

    const TRegKey reg = Key();
    QString texte = u"avant"_s;
    EXPECT_TRUE(reg.ReadStrValue(u"Options"_s, u"Texte"_s, texte));
    EXPECT_EQ(texte, u"abc"_s) << "a string without its null ends with its bytes";
    texte = u"avant"_s;
    EXPECT_FALSE(reg.ReadStrValue(u"Options"_s, u"TexteEnDword"_s, texte));
    EXPECT_FALSE(reg.ReadStrValue(u"Options"_s, u"Binaire"_s, texte));
    EXPECT_EQ(texte, u"avant"_s);
    for (const QString& nom : {u"DwordEnTexte"_s, u"DwordCourt"_s, u"Binaire"_s, u"Qword"_s}) {
        int nombre = 42;
        EXPECT_FALSE(reg.ReadIntValue(u"Options"_s, nom, nombre)) << nom.toStdString();
        EXPECT_EQ(nombre, 42);
    }
}

// The settings record kept in the registry: a value of the wrong type falls back to its default
// as on Linux, and a save writes every value back with its own type.
TEST_F(WindowsRegistry, SettingsOfTheWrongTypeTakeTheirDefaultAndASaveRepairsThem)
{
    SetRaw(u"Options"_s, u"TempsMiniParTour"_s, REG_SZ, QByteArray("9\0\0\0", 4));
    SetRaw(u"Options\\Live"_s, u"Port"_s, REG_BINARY, QByteArray("\x01\x02", 2));
    const TSettings defaut;
    {
        const TRegKey reg = Key();
        LoadSettings(reg, u"français"_s, {});
        EXPECT_EQ(Settings().TempsMiniParTour, defaut.TempsMiniParTour);
        EXPECT_EQ(Settings().Live.Port, defaut.Live.Port);
    }
    Settings().SetTempsMiniParTour(4);
    {
        TRegKey reg = Key();
        SaveSettings(reg);
    }
    int nombre = 0;
    EXPECT_TRUE(Key().ReadIntValue(u"Options"_s, u"TempsMiniParTour"_s, nombre));
    EXPECT_EQ(nombre, 4);
    EXPECT_TRUE(Key().ReadIntValue(u"Options\\Live"_s, u"Port"_s, nombre));
    EXPECT_EQ(nombre, defaut.Live.Port);
}

} // namespace
